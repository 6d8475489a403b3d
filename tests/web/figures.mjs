// The web build's figures for docs/benchmarks.md, measured in one run (`make web-figures`):
// what a first visit transfers (gzipped), navigation to the first drawn frame over several
// first visits (FIVELANES_VISITS, default 7; each a new browser on an empty profile) with
// the steps of the module's start in the median one, the share of the main thread an idle
// menu takes over 10 s (FIVELANES_IDLE_MS), and the work of one frame on a busy level over
// 600 frames, read with performance.now(). FIVELANES_WEB=dir measures another build, to
// compare two.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const site = process.env.FIVELANES_WEB || path.join(root, "build/web");

// The service worker fetches every file of the site on the first visit.
let transfer = 0;
for (const name of fs.readdirSync(site))
  transfer += zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;

const server = spawn("python3", [path.join(root, "tools/serve-web.py"), "--port", "0", site]);
const address = await new Promise((resolve) => {
  let text = "";
  server.stdout.on("data", (d) => {
    text += d;
    const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
    if (m) resolve(m[0]);
  });
});
const browserOptions = {
  executablePath: "/usr/bin/chromium", headless: true, hasTouch: true,
  args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  viewport: { width: 1280, height: 720 },
};
const profiles = [];
function newProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fivelanes-figures-"));
  profiles.push(dir);
  return dir;
}

// One first visit: navigation to the first drawn frame, and the marks of the start's
// steps (ms from navigation): the module running, the sounds, the splash, its sprites.
async function firstVisit() {
  const context = await chromium.launchPersistentContext(newProfile(), browserOptions);
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(address);
    await page.waitForFunction(() => performance.getEntriesByName("fivelanes-first-frame").length > 0);
    return await page.evaluate(() => {
      const marks = {};
      for (const m of performance.getEntriesByType("mark"))
        if (m.name.startsWith("fivelanes-")) marks[m.name.slice(10)] = m.startTime;
      for (const r of performance.getEntriesByType("resource"))
        if (r.name.endsWith("/fivelanes.wasm")) marks["wasm fetched"] = r.responseEnd;
      return marks;
    });
  } finally {
    await context.close();
  }
}

const visits = [];
const count = Math.max(1, Number(process.env.FIVELANES_VISITS) || 7);
const loadBefore = os.loadavg()[0];
for (let i = 0; i < count; i++) visits.push(await firstVisit());
visits.sort((a, b) => a["first-frame"] - b["first-frame"]);
const median = visits[visits.length >> 1];
const steps = Object.entries(median).sort((a, b) => a[1] - b[1])
  .map(([name, at]) => `${name} ${at.toFixed(0)}`).join(", ");

const context = await chromium.launchPersistentContext(newProfile(), browserOptions);
try {
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(address);
  await page.evaluate(() => window.fivelanes.ready);

  // The last level, open from the start: the busiest.
  await page.evaluate(() => localStorage.setItem("fivelanes/settings.json",
    JSON.stringify({ format: 1, ints: { ShoweFirst: 1, OpenLevel10: 1 }, floats: {} })));
  await page.reload();
  await page.evaluate(() => window.fivelanes.ready);
  await page.waitForFunction(() => window.fivelanes.snapshot().scene === "Menu");
  await page.waitForTimeout(1000);

  // The idle menu: how much of the main thread the page's frames take (the DevTools
  // protocol's TaskDuration against the time that passed), and how many frames drew.
  const metrics = await context.newCDPSession(page);
  await metrics.send("Performance.enable");
  const busy = async () => {
    const { metrics: m } = await metrics.send("Performance.getMetrics");
    const get = (name) => m.find((x) => x.name === name).value;
    return { task: get("TaskDuration"), at: get("Timestamp") };
  };
  await page.evaluate(() => window.fivelanes.frameStats());
  const idleFrom = await busy();
  await page.waitForTimeout(Number(process.env.FIVELANES_IDLE_MS) || 10000);
  const idleTo = await busy();
  const idleStats = await page.evaluate(() => window.fivelanes.frameStats());
  const idleShare = (idleTo.task - idleFrom.task) / (idleTo.at - idleFrom.at);
  await metrics.detach();

  const list = await page.evaluate(() => window.fivelanes.draw());
  const entry = list.items.find((i) => i.object === "Levels/Level10Entry/Open");
  const [x, y, w, h] = entry.dest;
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x + w / 2, y: y + h / 2, id: 0 }] });
  await page.waitForTimeout(100);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForFunction(() => {
    const s = window.fivelanes.snapshot();
    return s.scene === "Level10" && s.levelTime > 2;
  }, null, { timeout: 30000 });
  await page.evaluate(() => window.fivelanes.frameStats());
  const start = await page.evaluate(() => window.fivelanes.snapshot().frame);
  await page.waitForFunction((from) => window.fivelanes.snapshot().frame >= from + 600, start,
    { timeout: 120000, polling: 200 });
  const stats = await page.evaluate(() => window.fivelanes.frameStats());
  const objects = await page.evaluate(() => window.fivelanes.snapshot().objects.length);

  console.log(`first visit transfers ${(transfer / 1024).toFixed(0)} KB gzipped (goal: at most 600 KB)`);
  console.log(`navigation to the first drawn frame, ${count} first visits: median ` +
    `${median["first-frame"].toFixed(0)} ms, ${visits[0]["first-frame"].toFixed(0)}–` +
    `${visits[visits.length - 1]["first-frame"].toFixed(0)} ms (goal: at most 1000 ms); ` +
    `load average ${loadBefore.toFixed(1)} on ${os.cpus().length} cores`);
  console.log(`  the median visit's start, ms from navigation: ${steps}`);
  console.log(`the idle menu over ${(idleTo.at - idleFrom.at).toFixed(1)} s: the main thread busy ` +
    `${(100 * idleShare).toFixed(1)} % of the time (goal: at most 5 %); ${idleStats.drawn} of ` +
    `${idleStats.frames} frames drew, a frame's own work ${idleStats.meanMs.toFixed(3)} ms on average`);
  console.log(`one frame's own work on Level10 (${objects} objects), over ${stats.frames} frames: ` +
    `mean ${stats.meanMs.toFixed(3)} ms, longest ${stats.maxMs.toFixed(3)} ms (goal: at most 1 ms)`);
} finally {
  await context.close();
  server.kill();
  for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true });
}
