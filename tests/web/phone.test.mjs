// The page on a phone, by touch at 3x: across (844x390 CSS px) the game draws 1280x720
// and the browser scales it into the screen, letterboxed and sharp; the menu's pages, a
// level's swipes and its pause are played by fingers at the pixels the player sees. Held
// upright it covers the game with a "turn your phone" screen, and a run pauses.
import { test } from "node:test";
import assert from "node:assert/strict";
import { drawList, hold, launch, open, openWithStore, serveSite, snapshot, step, stepUntil }
  from "./harness.mjs";

serveSite();

const phone = (width, height) =>
  ({ viewport: { width, height }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
const turnShown = (page) =>
  page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");

// Where the player sees a canvas pixel: the canvas is letterboxed into its element.
async function toPage(page, x, y) {
  return page.evaluate(([x, y]) => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    const s = Math.min(r.width / 1280, r.height / 720);
    return [r.left + (r.width - 1280 * s) / 2 + x * s, r.top + (r.height - 720 * s) / 2 + y * s];
  }, [x, y]);
}

// A finger at canvas pixels, through the DevTools protocol, a held frame for each phase.
async function finger(page, points) {
  const cdp = await page.context().newCDPSession(page);
  for (const [type, x, y] of points) {
    const [px, py] = await toPage(page, x, y);
    await cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: type === "touchEnd" ? [] : [{ x: px, y: py, id: 0 }] });
    await step(page, 1);
  }
  await cdp.detach();
}

const texts = (list) => list.items.filter((i) => i.kind === "text").map((i) => i.text);

// The clickable hit area that carries `text` (a button's caption), from the draw list.
async function targetWithText(page, text) {
  const list = await drawList(page);
  const item = list.items.find((i) => i.kind === "text" && i.text === text);
  assert.ok(item, `"${text}" is not on screen (${texts(list).join(", ")})`);
  const cx = item.dest[0] + item.dest[2] / 2, cy = item.dest[1] + item.dest[3] / 2;
  const area = list.hitAreas.filter((a) => a.clickable && cx >= a.rect[0] && cx < a.rect[0] + a.rect[2]
    && cy >= a.rect[1] && cy < a.rect[1] + a.rect[3]).pop();
  assert.ok(area, `nothing to press under "${text}"`);
  return area;
}

async function tapText(page, text) {
  const [x, y, w, h] = (await targetWithText(page, text)).rect;
  await finger(page, [["touchStart", x + w / 2, y + h / 2], ["touchEnd", x + w / 2, y + h / 2]]);
  await step(page, 1);
}

async function tapObject(page, path) {
  const area = (await drawList(page)).hitAreas.find((a) => a.object === path && a.clickable);
  assert.ok(area, `${path} cannot be pressed`);
  const [x, y, w, h] = area.rect;
  await finger(page, [["touchStart", x + w / 2, y + h / 2], ["touchEnd", x + w / 2, y + h / 2]]);
  await step(page, 1);
}

const shows = async (page, text) => texts(await drawList(page)).includes(text);
const playerY = (s) => { const p = s.objects.find((o) => o.tag === "Player"); return p ? p.position[1] : null; };
const paused = (s) => { const p = s.objects.find((o) => o.path === "PauseScreen"); return !!(p && p.active); };

test("across a phone the canvas is drawn at 1280x720 and scaled by the browser, sharp", async () => {
  const sizes = [
    // viewport, device pixel ratio, the drawn canvas: the largest whole multiple the
    // device's pixels hold, never less than one.
    [844, 390, 3, 1280, 720],
    [1280, 720, 3, 3840, 2160],
    [1280, 720, 2, 2560, 1440],
    [1000, 700, 2, 1280, 720],
  ];
  for (const [width, height, scale, drawnW, drawnH] of sizes) {
    const { context, page } = await launch({ viewport: { width, height }, deviceScaleFactor: scale,
      hasTouch: true, isMobile: scale > 1 });
    try {
      await open(page);
      const seen = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        const style = getComputedStyle(c);
        return { width: c.width, height: c.height, fit: style.objectFit, sampling: style.imageRendering };
      });
      assert.deepEqual(seen, { width: drawnW, height: drawnH, fit: "contain", sampling: "pixelated" },
        `${width}x${height} at ${scale}x`);
    } finally {
      await context.close();
    }
  }
});

test("a phone across plays by touch: the menu's pages, a level by swipes, pause and resume by taps", async () => {
  const { context, page } = await launch(phone(844, 390));
  try {
    await openWithStore(page, { ShoweFirst: 1, MoneyGold: 200 });
    await hold(page);
    await stepUntil(page, (s) => s.scene === "Menu", "the menu");
    await step(page, 90);
    // The pages under the tabs, one tap each.
    await tapText(page, "Shop");
    assert.ok(await shows(page, "Characters"), "the shop page");
    await tapText(page, "Settings");
    assert.ok(await shows(page, "Controls"), "the settings page");
    await tapText(page, "Levels");
    await tapText(page, "Level 1");
    const run = await stepUntil(page, (s) => s.scene === "Level1" && s.objects.some((o) => o.tag === "Player"),
      "Level 1", 300);
    await step(page, 10);
    const lane = playerY(await snapshot(page));
    // A swipe up off the UI: the character one lane higher; a swipe down brings it back.
    await finger(page, [["touchStart", 640, 420], ["touchMove", 640, 380], ["touchMove", 640, 340],
      ["touchEnd", 640, 340]]);
    await step(page, 30);
    assert.ok(Math.abs(playerY(await snapshot(page)) - (lane + 0.5)) < 0.01, "a swipe up moves a lane up");
    await finger(page, [["touchStart", 640, 340], ["touchMove", 640, 380], ["touchMove", 640, 420],
      ["touchEnd", 640, 420]]);
    await step(page, 30);
    assert.ok(Math.abs(playerY(await snapshot(page)) - lane) < 0.01, "a swipe down moves back");
    // The pause button, then Play: the run goes on from where it stood, in the same lane.
    await tapObject(page, "PauseButton");
    const p = await snapshot(page);
    assert.ok(paused(p), "the pause screen");
    assert.equal(p.timeScale, 0);
    assert.ok(await shows(page, "Paused"));
    await tapText(page, "Play");
    await step(page, 30);
    const after = await snapshot(page);
    assert.equal(paused(after), false);
    assert.equal(after.timeScale, 1);
    assert.ok(Math.abs(playerY(after) - lane) < 0.01, "the tap on Play is not a swipe");
    assert.ok(after.levelTime > run.levelTime);
  } finally {
    await context.close();
  }
});

test("held upright the page asks to be turned; across, the game shows", async () => {
  const { context, page } = await launch(phone(390, 844));
  try {
    await open(page);
    assert.equal(await turnShown(page), true);
    assert.equal(await page.locator("#turn").isVisible(), true);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "none");
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display !== "none");
  } finally {
    await context.close();
  }
});

test("a run pauses when the phone is turned upright, and waits for a tap on Play once it is turned back", async () => {
  const { context, page } = await launch(phone(844, 390));
  try {
    await openWithStore(page, { ShoweFirst: 1 });
    await hold(page);
    await stepUntil(page, (s) => s.scene === "Menu", "the menu");
    await step(page, 90);
    await tapText(page, "Level 1");
    await stepUntil(page, (s) => s.scene === "Level1" && s.objects.some((o) => o.tag === "Player"),
      "Level 1", 300);
    await step(page, 30);
    assert.equal(paused(await snapshot(page)), false);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display !== "none");
    await step(page, 2);
    const upright = await snapshot(page);
    assert.ok(paused(upright), "turned upright, the run pauses");
    assert.equal(upright.timeScale, 0);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "none");
    await step(page, 30);
    const back = await snapshot(page);
    assert.ok(paused(back), "turned back, the run waits for the player");
    assert.equal(back.levelTime, upright.levelTime);
    await tapText(page, "Play");
    await step(page, 10);
    assert.equal(paused(await snapshot(page)), false);
  } finally {
    await context.close();
  }
});

// Under the "turn your phone" screen the game's frames go on (its time, its sound) but the
// canvas, which nobody sees, is not drawn; turned across, the next frame draws it.
test("held upright the covered canvas is not drawn, and turned across it is", async () => {
  const { context, page } = await launch(phone(390, 844));
  try {
    await open(page);
    await hold(page);
    const stats = () => page.evaluate(() => window.fivelanes.frameStats());
    await stats();
    const before = (await snapshot(page)).frame;
    await step(page, 120);
    const covered = await stats();
    assert.equal((await snapshot(page)).frame, before + 120);
    assert.deepEqual([covered.frames, covered.drawn], [120, 0]);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "none");
    await step(page, 1);
    assert.equal((await stats()).drawn, 1);
  } finally {
    await context.close();
  }
});
