// The web build in headless Chromium, served on 127.0.0.1: what a player on a phone does
// first. Every check reads the game's snapshot (window.fivelanes.snapshot()), never the
// frame timing, which headless pacing makes meaningless.
//   node --test tests/web/   (after `make web`; FIVELANES_WEB=dir picks another build)
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import {
  address, centreOf, heldMenu, hold, launch, object, open, openWithStore, ready, serveSite, snapshot, step,
  tapObject,
  touch, waitFor,
} from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const reference = path.join(here, "menu.png");

serveSite();

// ---- the tests --------------------------------------------------------------------

// A phone's screen has two or three device pixels to a CSS pixel: a tap or a swipe mapped
// to the canvas without that ratio lands far from where the finger was. The page stays
// 1280x720 CSS pixels, so the canvas pixels the tests press at are the same at each ratio.
const ratios = [1, 2, 3];

for (const ratio of ratios) {
  test(`a first visit: the splash leads to the tutorial, and a swipe moves one lane (device pixel ratio ${ratio})`, async () => {
    const { context, page } = await launch({ deviceScaleFactor: ratio });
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
}

for (const ratio of ratios) {
  test(`a tap on a menu button opens its level; losing focus opens the pause screen (device pixel ratio ${ratio})`, async () => {
    const { context, page } = await launch({ deviceScaleFactor: ratio });
    try {
      await openWithStore(page, { ShoweFirst: 1 });
      await waitFor(page, (s) => s.scene === "Menu", "the menu");
      await page.waitForTimeout(300);
      await tapObject(page, "Levels/Level1");
      await waitFor(page, (s) => s.scene === "Level1", "level 1 after the tap");
      const under = await waitFor(page, (s) => s.levelTime > 1, "the run under way");
      // A finger that lands on the pause button and slides off is the button's, not a
      // swipe (and no click); one that lands in the field swipes. Mapped without the
      // ratio, the first would land in the field too: up a lane, then down again.
      const target = (s) => object(s, "Player").components
        .find((c) => c.type === "PlayerController").fields.targetPos[1];
      const y0 = target(under);
      const [px, py] = await centreOf(page, "PauseButton");
      await touch(page, [["touchStart", px, py], ["touchMove", px, py - 40], ["touchMove", px, py - 80],
        ["touchEnd", px, py - 80]]);
      await touch(page, [["touchStart", 640, 300], ["touchMove", 640, 330], ["touchMove", 640, 360],
        ["touchEnd", 640, 360]]);
      const moved = await waitFor(page, (s) => target(s) < y0 - 1e-3, "a lane down");
      const step = object(moved, "Player").components
        .find((c) => c.type === "PlayerController").fields.positionY;
      assert.ok(Math.abs(target(moved) - (y0 - step)) < 1e-3, `${y0} to ${target(moved)}`);
      assert.equal(object(await snapshot(page), "PauseScreen").active, false);
      await page.evaluate(() => window.dispatchEvent(new Event("blur")));
      const paused = await waitFor(page, (s) => object(s, "PauseScreen").active, "the pause screen");
      assert.equal(paused.timeScale, 0);
    } finally {
      await context.close();
    }
  });
}

test("a purchase survives a reload", async () => {
  const { context, page } = await launch();
  try {
    await openWithStore(page, { ShoweFirst: 1, MoneyCandy: 40 });
    await waitFor(page, (s) => s.scene === "Menu" && object(s, "Levels/Level3Entry/Buy").activeInHierarchy,
      "the menu with level 3 for sale");
    await page.waitForTimeout(300);
    await tapObject(page, "Levels/Level3Entry/Buy");
    await waitFor(page, (s) => s.store.ints.OpenLevel3 === 1, "level 3 bought");
    await page.reload();
    await ready(page);
    const after = await waitFor(page, (s) => s.scene === "Menu", "the menu again");
    assert.equal(after.store.ints.OpenLevel3, 1);
    assert.equal(after.store.ints.MoneyCandy, 10);
    assert.equal(object(after, "Levels/Level3Entry/Open").active, true);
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
    await ready(page);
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
    await ready(page);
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
    await openWithStore(page, { ShoweFirst: 1 });
    await hold(page);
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
    // The menu's song, made after the first picture, reached the mixer: half a second of
    // what Web Audio would be handed is not silence.
    const loudest = await page.evaluate(() => {
      const frames = 24000;
      const at = Module._fivelanes_mix(frames) >> 2;
      let m = 0;
      for (let i = 0; i < 2 * frames; i++) m = Math.max(m, Math.abs(Module.HEAPF32[at + i]));
      return m;
    });
    assert.ok(loudest > 0.01, `the menu is silent (loudest sample ${loudest})`);
  } finally {
    await context.close();
  }
});

// A still screen costs nothing: the menu's frames run (its time and its sound go on), but
// only those whose picture changed draw; a resize, which clears the canvas, draws at once.
test("an idle menu draws only the frames whose picture changed, and a resize draws again", async () => {
  const { context, page } = await launch();
  try {
    await heldMenu(page);
    const stats = () => page.evaluate(() => window.fivelanes.frameStats());
    await stats();
    const before = (await snapshot(page)).frame;
    await step(page, 240);
    const idle = await stats();
    assert.equal((await snapshot(page)).frame, before + 240);
    assert.equal(idle.frames, 240);
    assert.ok(idle.drawn >= 1 && idle.drawn <= 60, `the idle menu drew ${idle.drawn} of 240 frames`);
    // A frame that drew nothing, then the window's size changes: the next frame draws.
    let still = false;
    for (let i = 0; i < 60 && !still; i++) {
      await step(page, 1);
      still = (await stats()).drawn === 0;
    }
    assert.ok(still, "no frame of the menu's drew nothing");
    await page.setViewportSize({ width: 960, height: 540 });
    await page.waitForFunction(() => window.innerWidth === 960);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    await step(page, 1);
    assert.equal((await stats()).drawn, 1);
  } finally {
    await context.close();
  }
});

// A frame whose picture changed in one place draws only that part again over what the
// canvas kept: what it shows is what a whole drawing of the same picture shows.
test("the menu drawn part by part shows what it shows drawn whole", async () => {
  const { context, page } = await launch();
  try {
    await heldMenu(page);
    const stats = () => page.evaluate(() => window.fivelanes.frameStats());
    const pixels = () => page.evaluate(() => document.getElementById("canvas").toDataURL());
    const list = () => page.evaluate(() => JSON.stringify(window.fivelanes.draw().items));
    let compared = 0, partly = 0;
    for (let i = 0; i < 80 && (compared < 6 || partly < 6); i++) {
      // Some frames of its animation, each drawn over the last...
      await stats();
      await step(page, 7);
      partly += (await stats()).drawn;
      const before = await list();
      const kept = await pixels();
      // ...then the next frame drawn whole: a resize clears the canvas.
      await page.evaluate(() => window.dispatchEvent(new Event("resize")));
      await step(page, 1);
      assert.equal((await stats()).drawn, 1);
      if ((await list()) !== before) continue;
      assert.ok((await pixels()) === kept, `the canvas drawn part by part differs from it drawn whole (${i})`);
      compared += 1;
    }
    assert.ok(compared >= 6, "too few frames of the menu showed the picture of the frame before");
    assert.ok(partly >= 6, `the menu's animation drew ${partly} frames part by part`);
  } finally {
    await context.close();
  }
});

// A still menu runs its frames on a timer, not the browser's animation frames, which cost
// the page the browser's own work every time; its frames and its slow animation go on.
// A key brings the animation frames back at once.
test("a still menu's frames run on a timer until a key", async () => {
  const { context, page } = await launch();
  try {
    await openWithStore(page, { ShoweFirst: 1 });
    await waitFor(page, (s) => s.scene === "Menu", "the menu");
    const stats = () => page.evaluate(() => window.fivelanes.frameStats());
    let clock = "animation";
    for (let i = 0; i < 100 && clock !== "timer"; i++) {
      await page.waitForTimeout(100);
      clock = (await stats()).clock;
    }
    assert.equal(clock, "timer", "the still menu stayed on the animation frames");
    const from = await snapshot(page);
    await page.waitForTimeout(1000);
    const on = await stats();
    assert.ok((await snapshot(page)).frame > from.frame + 10, "the menu's frames stopped");
    assert.equal(on.clock, "timer");
    assert.ok(on.drawn >= 1, "the menu's animation drew nothing on the timer");
    await page.keyboard.press("ArrowDown");
    assert.equal((await stats()).clock, "animation");
  } finally {
    await context.close();
  }
});

// The browser's online and offline events reach the game at once: the first frame after
// each shows the menu's no-connection sign, or takes it away.
test("the menu shows the network going and coming back at the next frame", async () => {
  const { context, page } = await launch();
  try {
    await heldMenu(page);
    const sign = (s) => object(s, "NoConnection").active;
    const online = await snapshot(page);
    assert.equal(sign(online), false);
    assert.equal(online.store.ints.CheckWifi, 0);

    // Each change, seen by a listener of the test's own (the page's was there first).
    const change = (type) => page.evaluate((t) => { window.__change =
      new Promise((resolve) => window.addEventListener(t, resolve, { once: true })); }, type);
    const stepOnce = () => page.evaluate(async () => {
      await window.__change;
      window.fivelanes.step(1);
      return window.fivelanes.snapshot();
    });
    await change("offline");
    await context.setOffline(true);
    const offline = await stepOnce();
    assert.equal(sign(offline), true);
    assert.equal(offline.store.ints.CheckWifi, 1);

    await change("online");
    await context.setOffline(false);
    const back = await stepOnce();
    assert.equal(sign(back), false);
    assert.equal(back.store.ints.CheckWifi, 0);
  } finally {
    await context.close();
  }
});

// The module compiles as it downloads only when it comes as application/wasm; the
// manifest and the script need their own types too.
test("make serve hands out every file under its type", async () => {
  for (const [file, type] of [["fivelanes.wasm", "application/wasm"],
    ["fivelanes.js", "text/javascript"], ["manifest.webmanifest", "application/manifest+json"],
    ["", "text/html"]]) {
    const response = await fetch(address() + file);
    assert.equal(response.status, 200, file);
    assert.equal(response.headers.get("content-type").split(";")[0], type, file);
    await response.arrayBuffer();
  }
});
