// The web build in headless Chromium, served on 127.0.0.1: what a player on a phone does
// first. Every check reads the game's snapshot (window.fivelanes.snapshot()), never the
// frame timing, which headless pacing makes meaningless.
//   node --test tests/web/   (after `make web`; FIVELANES_WEB=dir picks another build)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const site = process.env.FIVELANES_WEB || path.join(root, "build/web");
const reference = path.join(here, "menu.png");

// ---- the server and the browser --------------------------------------------------

let server;
let address;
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

function stopServer() {
  if (!server) return;
  server.child.removeAllListeners("exit");
  server.child.kill();
  server = null;
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no web build in ${site}`);
  server = await startServer();
  address = server.url;
});

after(() => {
  stopServer();
  for (const dir of scratch) fs.rmSync(dir, { recursive: true, force: true });
});

// A browser of its own for each test, on a new empty profile: a first visit.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fivelanes-page-"));
  scratch.push(profile);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    viewport: { width: 1280, height: 720 },
    deviceScaleFactor: 1,
    hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  page.on("pageerror", (e) => console.log("page error:", e.message));
  return { context, page };
}

async function open(page, url = address) {
  await page.goto(url);
  await page.evaluate(() => window.fivelanes.ready);
}

const snapshot = (page) => page.evaluate(() => window.fivelanes.snapshot());

// Polls the snapshot until `want` holds; fails with the last snapshot's scene.
async function waitFor(page, want, what, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await snapshot(page).catch(() => null);
    if (last && want(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: not within ${seconds} s (scene ${last && last.scene}, frame ${last && last.frame})`);
}

const object = (s, p) => s.objects.find((o) => o.path === p);

// A finger through the DevTools protocol, at canvas pixels (the page is 1280x720).
async function touch(page, points) {
  const cdp = await page.context().newCDPSession(page);
  for (const [type, x, y] of points) {
    await cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 0 }] });
    await page.waitForTimeout(60); // a few frames: each phase gets a frame of its own
  }
  await cdp.detach();
}

// Where the draw list put an object's visual, canvas pixels, y down.
async function centreOf(page, objectPath) {
  const list = await page.evaluate(() => window.fivelanes.draw());
  const item = list.items.find((i) => i.object === objectPath);
  assert.ok(item, `${objectPath} is not drawn`);
  const [x, y, w, h] = item.dest;
  return [x + w / 2, y + h / 2];
}

async function tapObject(page, objectPath) {
  const [x, y] = await centreOf(page, objectPath);
  await touch(page, [["touchStart", x, y], ["touchEnd", x, y]]);
}

// A store as a later launch finds it: the tutorial seen, some money.
async function presetStore(page, ints) {
  await page.evaluate((values) => {
    localStorage.setItem("fivelanes/settings.json",
      JSON.stringify({ format: 1, ints: values, floats: {} }));
  }, ints);
}

// ---- the tests --------------------------------------------------------------------

test("a first visit: the splash leads to the tutorial, and a swipe moves one lane", async () => {
  const { context, page } = await launch();
  try {
    await open(page);
    await waitFor(page, (s) => s.scene === "Splash", "the splash");
    const first = await waitFor(page, (s) => s.scene === "First" && object(s, "Player"),
      "the tutorial");
    const player = object(first, "Player");
    const step = player.components.find((c) => c.type === "PlayerController").fields.positionY;
    const y0 = player.position[1];
    await touch(page, [["touchStart", 640, 360], ["touchMove", 640, 330], ["touchMove", 640, 300],
      ["touchEnd", 640, 300]]);
    const moved = await waitFor(page, (s) => {
      const p = object(s, "Player");
      return p && Math.abs(p.position[1] - (y0 + step)) < 1e-3;
    }, "the character one lane up");
    // And it stays there: one swipe, one lane.
    await page.waitForTimeout(500);
    const later = await snapshot(page);
    assert.ok(Math.abs(object(later, "Player").position[1] - object(moved, "Player").position[1]) < 1e-3);
  } finally {
    await context.close();
  }
});

test("a tap on a menu button opens its level; losing focus opens the pause screen", async () => {
  const { context, page } = await launch();
  try {
    await open(page);
    await presetStore(page, { ShoweFirst: 1 });
    await page.reload();
    await page.evaluate(() => window.fivelanes.ready);
    await waitFor(page, (s) => s.scene === "Menu", "the menu");
    await page.waitForTimeout(300);
    await tapObject(page, "Level1");
    await waitFor(page, (s) => s.scene === "Level1", "level 1 after the tap");
    await waitFor(page, (s) => s.levelTime > 1, "the run under way");
    assert.equal(object(await snapshot(page), "PauseScreen").active, false);
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    const paused = await waitFor(page, (s) => object(s, "PauseScreen").active, "the pause screen");
    assert.equal(paused.timeScale, 0);
  } finally {
    await context.close();
  }
});

test("a purchase survives a reload", async () => {
  const { context, page } = await launch();
  try {
    await open(page);
    await presetStore(page, { ShoweFirst: 1, MoneyCandy: 40 });
    await page.reload();
    await page.evaluate(() => window.fivelanes.ready);
    await waitFor(page, (s) => s.scene === "Menu" && object(s, "Level3Entry/Buy").activeInHierarchy,
      "the menu with level 3 for sale");
    await page.waitForTimeout(300);
    await tapObject(page, "Level3Entry/Buy");
    await waitFor(page, (s) => s.store.ints.OpenLevel3 === 1, "level 3 bought");
    await page.reload();
    await page.evaluate(() => window.fivelanes.ready);
    const after = await waitFor(page, (s) => s.scene === "Menu", "the menu again");
    assert.equal(after.store.ints.OpenLevel3, 1);
    assert.equal(after.store.ints.MoneyCandy, 10);
    assert.equal(object(after, "Level3Entry/Open").active, true);
  } finally {
    await context.close();
  }
});

test("a damaged store is set aside and its backup read, as on disk", async () => {
  const { context, page } = await launch();
  try {
    await open(page);
    await page.evaluate(() => {
      localStorage.setItem("fivelanes/settings.json", "{\"format\": 1, \"ints\": {\"ShoweFirst\"");
      localStorage.setItem("fivelanes/settings.json.bak",
        JSON.stringify({ format: 1, ints: { ShoweFirst: 1, MoneyGold: 7 }, floats: {} }));
    });
    await page.reload();
    await page.evaluate(() => window.fivelanes.ready);
    const s = await waitFor(page, (s) => s.scene === "Menu", "the menu from the backup");
    assert.equal(s.store.ints.MoneyGold, 7);
    const aside = await page.evaluate(() => Object.keys(localStorage)
      .filter((k) => k.startsWith("fivelanes/settings.json.corrupt-"))
      .map((k) => localStorage.getItem(k)));
    assert.deepEqual(aside, ["{\"format\": 1, \"ints\": {\"ShoweFirst\""]);
  } finally {
    await context.close();
  }
});

test("after the first load the page loads and plays with the network off", async () => {
  const { context, page } = await launch();
  try {
    await open(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitFor(page, () => true, "the page");
    await page.evaluate(async () => {
      if (!navigator.serviceWorker.controller)
        await new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", r));
    });
    await context.setOffline(true);
    await page.reload();
    await page.evaluate(() => window.fivelanes.ready);
    await waitFor(page, (s) => s.scene === "First", "the tutorial, offline");
    // Really offline: what the offline copy does not hold cannot be had.
    assert.equal(await page.evaluate(() => fetch("not-in-the-site.txt").then(() => "fetched", () => "offline")),
      "offline");
    // And the game plays on: the tutorial's frames run.
    const a = await snapshot(page);
    await waitFor(page, (s) => s.frame > a.frame + 30, "frames offline");
  } finally {
    await context.close();
  }
});

// Frames only through step() from here on: the picture is the same on every run
// (SwiftShader draws exactly). FIVELANES_UPDATE_REFERENCE=1 writes a new reference.
test("the menu looks exactly like its reference", async () => {
  const { context, page } = await launch();
  try {
    await open(page);
    await presetStore(page, { ShoweFirst: 1 });
    await page.reload();
    await page.evaluate(() => window.fivelanes.ready);
    await page.evaluate(() => window.fivelanes.hold());
    const scene = await page.evaluate(() => {
      for (let i = 0; i < 600 && window.fivelanes.snapshot().scene !== "Menu"; i++)
        window.fivelanes.step(1);
      window.fivelanes.step(90);
      return window.fivelanes.snapshot().scene;
    });
    assert.equal(scene, "Menu");
    const shot = await page.screenshot();
    if (process.env.FIVELANES_UPDATE_REFERENCE) fs.writeFileSync(reference, shot);
    const actual = path.join(os.tmpdir(), "fivelanes-menu-actual.png");
    if (!fs.existsSync(reference) || !shot.equals(fs.readFileSync(reference))) {
      fs.writeFileSync(actual, shot);
      assert.fail(`the menu differs from ${reference}; this run drew ${actual}`);
    }
  } finally {
    await context.close();
  }
});
