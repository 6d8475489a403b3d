// The page without a pointer and the page's own layer over the game: the focus ring and
// the bindings shared with the desktop, the options screen, and the last run's replay,
// which the desktop build must play back to the same state.
//   node --test tests/web/   (after `make web`, with the native build in build/default)
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {
  address, centreOf, drawList, frontend, heldMenu, heldTap, key, object, ready, root, scratchDir,
  serveSite, snapshot, step, stepUntil, launch,
} from "./harness.mjs";

serveSite();

const native = process.env.FIVELANES_EXE || path.join(root, "build/default/fivelanes");

// The ring: four thin quads of its colour around the focused button.
const ringOf = (list) => list.items.filter((i) => i.kind === "quad" && i.object === null &&
  i.tint && Math.abs(i.tint[0] - 1) < 1e-6 && Math.abs(i.tint[1] - 0.85) < 1e-6 &&
  Math.abs(i.tint[2] - 0.2) < 1e-6);

const rowIndex = (fe, label) => fe.options.rows.findIndex((r) => r.label.startsWith(label));

async function tapRow(page, label) {
  const fe = await frontend(page);
  const row = fe.options.rows[rowIndex(fe, label)];
  assert.ok(row, `no options row "${label}"`);
  const [x, y, w, h] = row.rect;
  await heldTap(page, x + w / 2, y + h / 2);
}

test("keys move a visible focus ring over the menu and Enter presses the focused button", async () => {
  const { context, page } = await launch();
  try {
    await heldMenu(page);
    // No ring until a key navigates: a player with a finger never sees it.
    assert.equal((await frontend(page)).focus, null);
    assert.equal(ringOf(await drawList(page)).length, 0);
    await key(page, "Tab");
    assert.equal((await frontend(page)).focus, "Levels/Level1");
    const ring = ringOf(await drawList(page));
    assert.equal(ring.length, 4);
    // Around the button, just outside it.
    const [bx, by] = await centreOf(page, "Levels/Level1");
    const xs = ring.map((q) => q.dest[0]), ys = ring.map((q) => q.dest[1]);
    assert.ok(Math.min(...xs) < bx && Math.max(...xs) > bx && Math.min(...ys) < by && Math.max(...ys) > by);
    // Arrows and Tab move it from button to button; Shift+Tab goes back.
    await key(page, "ArrowRight");
    const right = (await frontend(page)).focus;
    assert.ok(right && right !== "Levels/Level1", `right of Level1: ${right}`);
    await key(page, "Shift+Tab");
    await key(page, "Shift+Tab");
    await key(page, "Tab");
    await key(page, "Tab");
    assert.equal((await frontend(page)).focus, right);
    await key(page, "Escape"); // nothing to go back to on the menu: the ring stays
    await key(page, "Home");
    assert.equal((await frontend(page)).focus, right);
    // Back to the first button by Tab from the last one, all the way round.
    for (let i = 0; i < 100 && (await frontend(page)).focus !== "Levels/Level1"; i++) await key(page, "Tab");
    assert.equal((await frontend(page)).focus, "Levels/Level1");
    await key(page, "Tab");
    const next = (await frontend(page)).focus;
    assert.ok(next && next !== "Levels/Level1");
    await key(page, "Shift+Tab");
    assert.equal((await frontend(page)).focus, "Levels/Level1");
    // The browser keeps Tab on the page: nothing else took the focus.
    assert.equal(await page.evaluate(() => document.activeElement === document.body ||
      document.activeElement.id === "canvas"), true);
    // Enter presses it: level 1 opens. A finger hides the ring again.
    await key(page, "Enter");
    await stepUntil(page, (s) => s.scene === "Level1" && s.objects.some((o) => o.path === "Player"),
      "level 1 by Enter");
  } finally {
    await context.close();
  }
});

test("the options open from the menu's button by touch and by keys, and a rebound key is kept", async () => {
  const { context, page } = await launch();
  try {
    await heldMenu(page);
    // The menu's options button (the game asks the front end for its options screen).
    // The options button is on the menu's settings page.
    const [tx, ty] = await centreOf(page, "SettingsTab");
    await heldTap(page, tx, ty);
    const [ox, oy] = await centreOf(page, "Settings/Options");
    await heldTap(page, ox, oy);
    let fe = await frontend(page);
    assert.equal(fe.options.open, true);
    // The desktop's screen laid out for the finger that opened it, drawn through the draw
    // list: Close first, large rows, and no key or pad rows until a key is used.
    const texts = (await drawList(page)).items.filter((i) => i.kind === "text").map((i) => i.text);
    for (const label of ["Options", "Fullscreen: ", "Integer scale: Off", "Colour-blind palette: Off",
      "Mute: Off", "Reduce motion: Off", "Vibration: On", "Close"])
      assert.ok(texts.some((t) => t.startsWith(label)), `"${label}" is not drawn`);
    assert.ok(!texts.some((t) => t.startsWith("Move up") || t.startsWith("Reset the bindings")));
    assert.equal(fe.options.rows[0].label, "Close");
    for (const row of fe.options.rows)
      assert.ok(row.rect[2] >= 88 && row.rect[3] >= 88, `${row.label}: ${row.rect}`);
    // The game waits under it.
    const frame = (await snapshot(page)).frame;
    await step(page, 10);
    assert.equal((await snapshot(page)).frame, frame);

    // By touch: the palette row cycles the colour-blind variants, mute toggles.
    await tapRow(page, "Colour-blind palette");
    await tapRow(page, "Mute");
    fe = await frontend(page);
    assert.equal(fe.settings.palette, "deuteranopia");
    assert.equal(fe.settings.mute, true);
    // A tap outside the panel closes it, and the game goes on.
    await heldTap(page, 20, 20);
    assert.equal((await frontend(page)).options.open, false);
    await step(page, 2);
    assert.ok((await snapshot(page)).frame > frame);

    // By keys: F1 opens, Down to "Move up", Enter waits for a key, I takes the row.
    await key(page, "F1");
    fe = await frontend(page);
    assert.equal(fe.options.open, true);
    // The first key brings the bindings' rows (minus the screenshot the browser takes).
    await key(page, "ArrowDown");
    fe = await frontend(page);
    assert.ok(!fe.options.rows.some((r) => r.label.startsWith("Screenshot")));
    const moveUp = rowIndex(fe, "Move up");
    for (let i = 1; i < moveUp; i++) await key(page, "ArrowDown");
    assert.equal((await frontend(page)).options.selected, moveUp);
    await key(page, "Enter");
    assert.equal((await frontend(page)).options.capturing, true);
    await key(page, "KeyI");
    fe = await frontend(page);
    assert.deepEqual(fe.settings.bindings.swipeUp.keys, ["I"]);
    await key(page, "Escape");
    assert.equal((await frontend(page)).options.open, false);
    // Kept beside the store, in the desktop's format.
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("fivelanes/web.json")));
    assert.equal(kept.format, 1);
    assert.deepEqual(kept.bindings.swipeUp.keys, ["I"]);
    assert.equal(kept.palette, "deuteranopia");

    // After a reload the page keeps them, and I moves the character one lane up in a run.
    await page.reload();
    await ready(page);
    await page.evaluate(() => window.fivelanes.hold());
    fe = await frontend(page);
    assert.deepEqual(fe.settings.bindings.swipeUp.keys, ["I"]);
    assert.equal(fe.settings.mute, true);
    await stepUntil(page, (s) => s.scene === "Menu", "the menu again");
    await step(page, 90);
    const [lx, ly] = await centreOf(page, "Levels/Level1");
    await heldTap(page, lx, ly);
    const run = await stepUntil(page, (s) => s.scene === "Level1" && s.objects.some((o) => o.path === "Player"),
      "level 1");
    await step(page, 30);
    const player = object(await snapshot(page), "Player");
    const lane = player.components.find((c) => c.type === "PlayerController").fields.positionY;
    const y0 = player.position[1];
    await key(page, "KeyW"); // no longer bound: nothing happens
    await step(page, 20);
    assert.ok(Math.abs(object(await snapshot(page), "Player").position[1] - y0) < 1e-3);
    await key(page, "KeyI");
    await step(page, 20);
    assert.ok(Math.abs(object(await snapshot(page), "Player").position[1] - (y0 + lane)) < 1e-3,
      "I moves one lane up");
    assert.ok(run);
  } finally {
    await context.close();
  }
});

test("the last run's replay is kept beside the store, offered on its end screen, and plays natively to the same state", async () => {
  const { context, page } = await launch({ acceptDownloads: true });
  try {
    await heldMenu(page);
    assert.equal(await page.evaluate(() => window.fivelanes.lastReplay()), null);
    const [lx, ly] = await centreOf(page, "Levels/Level1");
    await heldTap(page, lx, ly);
    await stepUntil(page, (s) => s.scene === "Level1" && s.objects.some((o) => o.path === "Player"),
      "level 1");
    assert.equal(await page.locator("#replay").isVisible(), false);
    // A short run: a few swipes, then nobody steers until the character is hit to the end.
    for (const k of ["ArrowUp", "ArrowDown", "ArrowDown"]) {
      await key(page, k);
      await step(page, 30);
    }
    await stepUntil(page, (s) => !s.objects.some((o) => o.path === "Player"), "the end of the run",
      60 * 240, 30);
    await step(page, 2);
    const fe = await frontend(page);
    assert.equal(fe.replayLink, true);
    assert.equal(await page.locator("#replay").isVisible(), true);
    const text = await page.evaluate(() => window.fivelanes.lastReplay());
    assert.match(text, /^fivelanes-replay 2\n/);
    assert.equal(await page.evaluate(() => localStorage.getItem("fivelanes/replays/last.replay")), text);
    // The link downloads the same text.
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#replay")]);
    const file = path.join(scratchDir("fivelanes-replay-"), "last.replay");
    await download.saveAs(file);
    if (process.env.FIVELANES_SHOTS) await page.screenshot({ path: path.join(process.env.FIVELANES_SHOTS, "death.png") });
    assert.equal(fs.readFileSync(file, "utf8"), text);
    // The desktop build plays it to the same hash.
    assert.ok(fs.existsSync(native), `no native build at ${native}`);
    const played = spawnSync(native, ["--replay", file], { encoding: "utf8" });
    assert.equal(played.status, 0, `${played.stdout}${played.stderr}`);
    assert.match(played.stdout + played.stderr, /replay matches/);
    // Leaving the end screen takes the link away; the replay stays.
    const home = await centreOf(page, "DeathScreen/Home");
    await heldTap(page, home[0], home[1]);
    await stepUntil(page, (s) => s.scene === "Menu", "the menu");
    assert.equal(await page.locator("#replay").isVisible(), false);
    assert.equal(await page.evaluate(() => window.fivelanes.lastReplay()), text);
  } finally {
    await context.close();
  }
});

test("a held key acts once, and a chord is named as the desktop names it", async () => {
  const { context, page } = await launch();
  try {
    // A chord bound by hand, written as the desktop writes it: Ctrl, Alt, Shift in that order.
    await page.goto(address());
    await ready(page);
    await page.evaluate(() => localStorage.setItem("fivelanes/web.json", JSON.stringify(
      { format: 1, bindings: { swipeDown: { keys: ["Down", "Alt+Shift+K"] } } })));
    await heldMenu(page);
    const [lx, ly] = await centreOf(page, "Levels/Level1");
    await heldTap(page, lx, ly);
    await stepUntil(page, (s) => s.scene === "Level1" && s.objects.some((o) => o.path === "Player"),
      "level 1");
    await step(page, 30);
    const targetY = async () => object(await snapshot(page), "Player").components
      .find((c) => c.type === "PlayerController").fields.targetPos[1];
    const y0 = await targetY();
    // Held: the keyboard sends the key again and again, marked as a repeat.
    await page.keyboard.down("ArrowUp");
    await step(page, 2);
    for (let i = 0; i < 8; i++) {
      await page.keyboard.down("ArrowUp");
      await step(page, 2);
    }
    await page.keyboard.up("ArrowUp");
    await step(page, 20);
    const y1 = await targetY();
    assert.ok(y1 > y0, `the held key moved nothing (${y0} to ${y1})`);
    // Again, released and pressed: one more lane, the same step.
    await key(page, "ArrowUp");
    await step(page, 20);
    const y2 = await targetY();
    assert.ok(Math.abs((y2 - y1) - (y1 - y0)) < 1e-3, `held ${y0} to ${y1}, pressed again ${y2}`);
    await key(page, "Alt+Shift+KeyK");
    await step(page, 20);
    assert.ok(Math.abs(await targetY() - y1) < 1e-3, "Alt+Shift+K moves one lane down");
  } finally {
    await context.close();
  }
});
