import { chromium } from "playwright-core";
import { spawn } from "node:child_process";
const server = spawn("python3", ["tools/serve-web.py", "--port", "8392", "build/web"], { cwd: "/work/wt/audits" });
await new Promise(r => setTimeout(r, 800));
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--headless", "--disable-gpu"] });
const context = await browser.newContext({ viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
const page = await context.newPage();
await page.addInitScript(() => {
  window.__long = [];
  new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__long.push([Math.round(e.startTime), Math.round(e.duration)]); }).observe({ type: "longtask", buffered: true });
});
await page.goto("http://127.0.0.1:8392/");
await page.waitForTimeout(6000);
const r = await page.evaluate(() => ({ long: window.__long, marks: performance.getEntriesByType("mark").map(m => [m.name, Math.round(m.startTime)]), stats: window.fivelanes.frameStats() }));
console.log(JSON.stringify(r, null, 0));
await browser.close(); server.kill();
