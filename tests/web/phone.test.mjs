// The page on a phone, by touch at 3x: held upright it covers the game with a "turn your
// phone" screen; turned across, the game shows again.
import { test } from "node:test";
import assert from "node:assert/strict";
import { hold, launch, open, serveSite, snapshot, step } from "./harness.mjs";

serveSite();

const phone = (width, height) =>
  ({ viewport: { width, height }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
const turnShown = (page) =>
  page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");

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
