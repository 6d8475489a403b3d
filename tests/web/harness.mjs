// What the page tests share: the site served on 127.0.0.1, a headless Chromium of its
// own for each test on a fresh profile, and the game's own views of itself (the snapshot,
// the draw list, the page's front-end layer).
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const site = process.env.FIVELANES_WEB || path.join(root, "build/web");

let server = null;
const scratch = [];

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(root, "tools/serve-web.py"), "--port", "0", site],
      { stdio: ["ignore", "pipe", "inherit"] });
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`the server stopped (${code})`)));
    let text = "";
    child.stdout.on("data", (data) => {
      text += data;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (found) resolve({ child, url: found[0] });
    });
  });
}

// Serves the site for the tests of the file that calls it.
export function serveSite() {
  before(async () => {
    assert.ok(fs.existsSync(path.join(site, "index.html")), `no web build in ${site}`);
    server = await startServer();
  });
  after(() => {
    if (server) {
      server.child.removeAllListeners("exit");
      server.child.kill();
      server = null;
    }
    for (const dir of scratch) fs.rmSync(dir, { recursive: true, force: true });
  });
}

export const address = () => server.url;

export function scratchDir(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  scratch.push(dir);
  return dir;
}

// A browser of its own on a new empty profile: a first visit.
export async function launch(options = {}) {
  const context = await chromium.launchPersistentContext(scratchDir("fivelanes-page-"), {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    viewport: { width: 1280, height: 720 },
    deviceScaleFactor: 1,
    hasTouch: true,
    ...options,
  });
  const page = context.pages()[0] || (await context.newPage());
  page.on("pageerror", (e) => console.log("page error:", e.message));
  return { context, page };
}

export const ready = (page) => page.evaluate(() => window.fivelanes.ready);
export const snapshot = (page) => page.evaluate(() => window.fivelanes.snapshot());
export const drawList = (page) => page.evaluate(() => window.fivelanes.draw());
export const frontend = (page) => page.evaluate(() => window.fivelanes.frontend());
export const object = (s, p) => s.objects.find((o) => o.path === p);

// A store as a later launch finds it (the tutorial seen, some money), and the page
// loaded on it.
export async function openWithStore(page, ints) {
  await open(page);
  await presetStore(page, ints);
  await page.reload();
  await ready(page);
}

// ---- frames by the page's own clock ---------------------------------------------------

export async function open(page, url = address()) {
  await page.goto(url);
  await ready(page);
}

// Polls the snapshot until `want` holds; fails with the last snapshot's scene.
export async function waitFor(page, want, what, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await snapshot(page).catch(() => null);
    if (last && want(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: not within ${seconds} s (scene ${last && last.scene}, frame ${last && last.frame})`);
}

// A finger through the DevTools protocol, at canvas pixels (the page is 1280x720).
export async function touch(page, points) {
  const cdp = await page.context().newCDPSession(page);
  for (const [type, x, y] of points) {
    await cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 0 }] });
    await page.waitForTimeout(60); // a few frames: each phase gets a frame of its own
  }
  await cdp.detach();
}

export async function tapObject(page, objectPath) {
  const [x, y] = await centreOf(page, objectPath);
  await touch(page, [["touchStart", x, y], ["touchEnd", x, y]]);
}

// A store as a later launch finds it: the tutorial seen, some money.
export async function presetStore(page, ints) {
  await page.evaluate((values) => {
    localStorage.setItem("fivelanes/settings.json",
      JSON.stringify({ format: 1, ints: values, floats: {} }));
  }, ints);
}

// ---- frames by step() only: the page's clock held, the same frames on every run ------

export async function hold(page) {
  await page.evaluate(() => window.fivelanes.hold());
}

export async function step(page, frames = 1) {
  await page.evaluate((n) => window.fivelanes.step(n), frames);
}

// Steps until `want(snapshot)` holds, `chunk` frames at a time, at most `frames` in all.
export async function stepUntil(page, want, what, frames = 1200, chunk = 6) {
  const found = await page.evaluate(({ want, frames, chunk }) => {
    const test = new Function("s", `return (${want})(s);`);
    for (let done = 0; done <= frames; done += chunk) {
      const s = window.fivelanes.snapshot();
      if (test(s)) return s;
      window.fivelanes.step(chunk);
    }
    return null;
  }, { want: want.toString(), frames, chunk });
  if (!found) {
    const s = await snapshot(page);
    assert.fail(`${what}: not within ${frames} frames (scene ${s.scene}, frame ${s.frame})`);
  }
  return found;
}

// The menu of a later launch, its entrance over, on a held clock.
export async function heldMenu(page, ints = { ShoweFirst: 1 }) {
  await openWithStore(page, ints);
  await hold(page);
  await stepUntil(page, (s) => s.scene === "Menu", "the menu");
  await step(page, 90);
}

// A key as the keyboard sends it, then a frame for the game to draw what it did.
export async function key(page, name) {
  await page.keyboard.press(name);
  await step(page, 1);
}

// A finger through the DevTools protocol at canvas pixels (the page is 1280x720), one
// frame for each phase.
export async function heldTouch(page, points) {
  const cdp = await page.context().newCDPSession(page);
  for (const [type, x, y] of points) {
    await cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 0 }] });
    await step(page, 1);
  }
  await cdp.detach();
}

export async function heldTap(page, x, y) {
  await heldTouch(page, [["touchStart", x, y], ["touchEnd", x, y]]);
  await step(page, 1);
}

// Where the draw list put an object's visual, canvas pixels, y down.
export async function centreOf(page, objectPath) {
  const item = (await drawList(page)).items.find((i) => i.object === objectPath);
  assert.ok(item, `${objectPath} is not drawn`);
  const [x, y, w, h] = item.dest;
  return [x + w / 2, y + h / 2];
}
