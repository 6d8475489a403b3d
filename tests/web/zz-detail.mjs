import lighthouse from "lighthouse";
import * as chromeLauncher from "chrome-launcher";
import { address, scratchDir, serveSite } from "./harness.mjs";
serveSite();
const chrome = await chromeLauncher.launch({ chromePath: "/usr/bin/chromium",
  chromeFlags: ["--headless=new","--no-sandbox","--disable-gpu","--no-first-run","--disable-sync","--disable-background-networking","--disable-component-update"],
  userDataDir: scratchDir("fivelanes-audit-") });
const { lhr } = await lighthouse(address(), { port: chrome.port, output: "json", logLevel: "error" });
await chrome.kill();
for (const id of ["errors-in-console","valid-source-maps"]) console.log(id, JSON.stringify(lhr.audits[id].details?.items ?? lhr.audits[id], null, 1).slice(0,1500));
process.exit(0);
