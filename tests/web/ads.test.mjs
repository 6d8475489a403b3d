// A full-window ad on the page covers the game, and the game waits under it as the window
// does: no engine frame runs and no press reaches the screen under it until its close
// button ends it.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  centreOf, drawList, heldMenu, heldTap, launch, serveSite, snapshot, step, stepUntil,
} from "./harness.mjs";

serveSite();

const textAt = async (page, text) => {
  const item = (await drawList(page)).items.find((i) => i.kind === "text" && i.text === text);
  assert.ok(item, `"${text}" is not drawn`);
  const [x, y, w, h] = item.dest;
  return [x + w / 2, y + h / 2];
};
const adShown = async (page) => (await drawList(page)).items.some(
  (i) => i.kind === "text" && i.text === "Test ad: rewarded video");

test("the game waits under a full-window ad until its close button ends it", async () => {
  const { context, page } = await launch();
  try {
    await heldMenu(page);
    await heldTap(page, ...(await centreOf(page, "Levels/Level1")));
    await stepUntil(page, (s) => s.scene === "Level1" && s.levelTime > 2, "the run under way");
    await heldTap(page, ...(await centreOf(page, "PauseButton")));
    const play = await textAt(page, "Play");
    await heldTap(page, ...(await textAt(page, "+1 heart")));
    await step(page, 2);
    assert.ok(await adShown(page), "the revive's ad shows");

    // Under it the game's frames wait, and a press on the pause screen's Play is the ad's.
    const before = (await snapshot(page)).frame;
    await step(page, 60);
    await heldTap(page, ...play);
    const under = await snapshot(page);
    assert.equal(under.frame, before);
    assert.ok(await adShown(page));

    // Its close button ends it; the run is still paused and its frames go on.
    const close = (await drawList(page)).hitAreas.find((a) => a.kind === "adClose");
    assert.ok(close, "the ad has a close button");
    const [x, y, w, h] = close.rect;
    await heldTap(page, x + w / 2, y + h / 2);
    await step(page, 2);
    assert.ok(!(await adShown(page)));
    const after = await snapshot(page);
    assert.ok(after.frame > before);
    assert.equal(after.timeScale, 0);
    assert.ok(after.objects.find((o) => o.path === "PauseScreen").active);
  } finally {
    await context.close();
  }
});
