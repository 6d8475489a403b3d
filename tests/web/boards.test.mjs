// The page's world boards against a boards server of the test's own on loopback, as
// `make serve` runs them: serve-web.py serves the page and answers /v1/ from a
// fivelanes-server it starts on a SQLite file in a scratch folder. The World view shows
// the server's board; a run played while its submissions fail waits in the outbox in the
// page's storage; back online, it reaches the board and the view.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {
  centreOf, drawList, heldTap, hold, key, launch, presetStore, ready, root, scratchDir, site, step,
  stepUntil,
} from "./harness.mjs";

const serverExe = process.env.FIVELANES_SERVER_EXE || path.join(root, "build/default/fivelanes-server");
let served = null;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no web build in ${site}`);
  assert.ok(fs.existsSync(serverExe), `no ${serverExe}: make boards-server`);
  const db = path.join(scratchDir("fivelanes-boards-"), "boards.db");
  served = await new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(root, "tools/serve-web.py"), "--port", "0",
      "--boards-server", serverExe, "--boards-db", db, site], { stdio: ["ignore", "pipe", "inherit"] });
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`serve-web stopped (${code})`)));
    let text = "";
    child.stdout.on("data", (data) => {
      text += data;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (found && /world boards/.test(text)) resolve({ child, url: found[0] });
    });
  });
});

after(() => {
  if (!served) return;
  served.child.removeAllListeners("exit");
  served.child.kill("SIGTERM"); // serve-web stops its boards server as it goes
});

const texts = async (page) =>
  (await drawList(page)).items.filter((i) => i.kind === "text").map((i) => i.text);

// Steps a frame at a time until the screen shows `text`: the page's fetches answer
// between frames. At most `tries` rounds of a frame and a short wait.
async function stepUntilShown(page, text, what, tries = 200) {
  for (let i = 0; i < tries; i++) {
    await step(page, 1);
    if ((await texts(page)).includes(text)) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`${what}: "${text}" never shown; the screen reads ${JSON.stringify(await texts(page))}`);
}

async function boardsReady(page) {
  await ready(page);
  return page.evaluate(() => window.fivelanes.boards.ready);
}

test("the page's World view shows its server's board; a run played offline waits in the outbox and reaches the board once online", async () => {
  const { context, page } = await launch();
  try {
    await page.goto(served.url);
    assert.equal(await boardsReady(page), true, "the page's origin answers as a boards server");
    const me = await page.evaluate(() => JSON.parse(localStorage.getItem("fivelanes/boards.json")));
    assert.match(me.player, /^[0-9a-f]{32}$/);
    await presetStore(page, { ShoweFirst: 1 });
    await page.reload();
    assert.equal(await boardsReady(page), true);
    await hold(page);
    await stepUntil(page, (s) => s.scene === "Menu", "the menu");
    await step(page, 90);

    // The header's World button opens the view; the server has no run yet.
    const [wx, wy] = await centreOf(page, "WorldButton");
    await heldTap(page, wx, wy);
    await stepUntilShown(page, "No runs yet", "the empty world board");
    const dailyCaption = (await texts(page)).find((t) => t.startsWith("Daily: Level "));
    assert.ok(dailyCaption, "the day's challenge is named once the server has told it");
    if (process.env.FIVELANES_SHOTS) {
      // A phone's view of it, to look at: 844x390 CSS px.
      await page.setViewportSize({ width: 844, height: 390 });
      await step(page, 2);
      await page.screenshot({ path: path.join(process.env.FIVELANES_SHOTS, "world-phone.png") });
      await page.setViewportSize({ width: 1280, height: 720 });
      await step(page, 2);
    }

    // Offline for submissions: the run of Level 1 waits in the page's storage.
    await page.route("**/v1/runs", (route) => route.abort("internetdisconnected"));
    const [tx, ty] = await centreOf(page, "LevelsTab");
    await heldTap(page, tx, ty);
    const [lx, ly] = await centreOf(page, "Levels/Level1");
    await heldTap(page, lx, ly);
    await stepUntil(page, (s) => s.scene === "Level1" && s.objects.some((o) => o.path === "Player"),
      "level 1");
    for (const k of ["ArrowUp", "ArrowDown", "ArrowDown"]) {
      await key(page, k);
      await step(page, 30);
    }
    // No time limit: it is awaited once the run is over, however long playing it took.
    const failed = page.waitForEvent("requestfailed",
      { predicate: (r) => r.url().endsWith("/v1/runs"), timeout: 0 });
    await stepUntil(page, (s) => !s.objects.some((o) => o.path === "Player"), "the end of the run",
      60 * 240, 30);
    await step(page, 2);
    const replay = await page.evaluate(() => window.fivelanes.lastReplay());
    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem("fivelanes/boards-outbox.json")));
    assert.deepEqual(kept, { format: 1, runs: [replay] }, "the whole outbox in one item, the run in it");
    // The failed send keeps it there.
    await failed;
    assert.equal((await page.evaluate(() => window.fivelanes.boards.outbox())).length, 1);

    // Home, and the World view: still empty on the server.
    const [hx, hy] = await centreOf(page, "DeathScreen/Home");
    await heldTap(page, hx, hy);
    await stepUntil(page, (s) => s.scene === "Menu", "the menu again");
    await step(page, 90);
    const [wx2, wy2] = await centreOf(page, "WorldButton");
    await heldTap(page, wx2, wy2);
    await stepUntilShown(page, "No runs yet", "the board without the waiting run");

    // Back online: the run goes by itself, and the view shows it with the player's rank.
    await page.unroute("**/v1/runs");
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    await stepUntilShown(page, me.name, "the player's run on the world board");
    assert.ok((await texts(page)).includes("#1"), "the player's world rank");
    assert.deepEqual(await page.evaluate(() => window.fivelanes.boards.outbox()), []);
    const board = await (await fetch(new URL("/v1/boards/1?limit=10", served.url))).json();
    assert.equal(board.entries.length, 1);
    assert.equal(board.entries[0].name, me.name);
  } finally {
    await context.close();
  }
});

test("a page whose origin is no boards server is the game as before: no World button", async () => {
  // The site served without boards: /v1/health is not found.
  const plain = await new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(root, "tools/serve-web.py"), "--port", "0", site],
      { stdio: ["ignore", "pipe", "inherit"] });
    child.once("error", reject);
    let text = "";
    child.stdout.on("data", (data) => {
      text += data;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (found) resolve({ child, url: found[0] });
    });
  });
  const { context, page } = await launch();
  try {
    await page.goto(plain.url);
    assert.equal(await boardsReady(page), false);
    await presetStore(page, { ShoweFirst: 1 });
    await page.reload();
    assert.equal(await boardsReady(page), false);
    await hold(page);
    await stepUntil(page, (s) => s.scene === "Menu", "the menu");
    await step(page, 90);
    const list = await drawList(page);
    assert.equal(list.items.some((i) => i.object === "WorldButton"), false);
    assert.equal(await page.evaluate(() => localStorage.getItem("fivelanes/boards.json")), null);
  } finally {
    await context.close();
    plain.child.kill();
  }
});
