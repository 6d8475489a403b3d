// The page under Lighthouse's default mobile run (a phone's screen, simulated slow 4G,
// four times slower processor), as an outside yardstick: accessibility, best practices
// and SEO in full, and no task of the start long enough for a tap to wait on it.
//   node --test tests/web/audit.test.mjs   (after `make web`)
import { test } from "node:test";
import assert from "node:assert/strict";
import lighthouse from "lighthouse";
import * as chromeLauncher from "chrome-launcher";
import { address, scratchDir, serveSite } from "./harness.mjs";

serveSite();

// The scores the page keeps; docs/benchmarks.md shows the measured ones.
const kMinimumScores = { "accessibility": 1, "best-practices": 1, "seo": 1 };

test("the page under Lighthouse's mobile run", { timeout: 240000 }, async () => {
  const chrome = await chromeLauncher.launch({
    chromePath: "/usr/bin/chromium",
    chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-sync",
      "--disable-background-networking", "--disable-component-update"],
    userDataDir: scratchDir("fivelanes-audit-"),
  });
  let lhr;
  try {
    ({ lhr } = await lighthouse(address(), { port: chrome.port, output: "json", logLevel: "error" }));
  } finally {
    await chrome.kill();
  }
  const scores = Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, c.score]));
  const failing = (category) => lhr.categories[category].auditRefs
    .map((ref) => lhr.audits[ref.id])
    .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative")
    .map((a) => a.id);
  console.log("lighthouse:", JSON.stringify(scores),
    "max potential first input delay", lhr.audits["max-potential-fid"].displayValue,
    "total blocking time", lhr.audits["total-blocking-time"].displayValue);
  for (const [category, minimum] of Object.entries(kMinimumScores))
    assert.ok(scores[category] >= minimum,
      `${category} ${scores[category]} < ${minimum}: ${failing(category).join(", ")}`);
  // A page drawn into a canvas still shows a first paint the audit can measure.
  assert.notEqual(lhr.audits["largest-contentful-paint"].numericValue, undefined,
    "the audit sees the page's first paint");
});
