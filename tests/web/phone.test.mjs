// The page on a phone, by touch at 3x: held upright it covers the game with a "turn your
// phone" screen; turned across, the game shows again.
import { test } from "node:test";
import assert from "node:assert/strict";
import { launch, open, serveSite } from "./harness.mjs";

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
