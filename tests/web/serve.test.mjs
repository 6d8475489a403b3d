// What `make serve` sends a phone: the versioned module, script and data kept for a year,
// the page and the service worker revalidated, text and code gzipped; and what it never
// sends: a folder's listing, a file outside the site, a link's target out of it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import zlib from "node:zlib";
import { address, root, scratchDir, serveSite, site } from "./harness.mjs";

serveSite();

// A raw GET: fetch() would undo the compression and refuse "..".
function get(base, target, headers = {}) {
  const url = new URL(base);
  return new Promise((resolve, reject) => {
    const request = http.request({ host: url.hostname, port: url.port, path: target, headers,
      method: "GET" }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
    request.end();
  });
}

const versioned = (name) => {
  const found = new RegExp(`${name.replace(".", "\\.")}\\?v=[0-9a-f]+`)
    .exec(fs.readFileSync(path.join(site, "index.html"), "utf8"));
  assert.ok(found, `the page names ${name} by its version`);
  return found[0];
};

test("versioned files are kept for a year, the page and the worker revalidated, code gzipped", async () => {
  for (const name of ["fivelanes.wasm", "fivelanes.js", "fivelanes.data"]) {
    const target = "/" + versioned(name);
    const r = await get(address(), target, { "Accept-Encoding": "gzip, br" });
    assert.equal(r.status, 200, target);
    assert.match(r.headers["cache-control"], /max-age=31536000/, target);
    assert.match(r.headers["cache-control"], /immutable/, target);
    assert.equal(r.headers["content-encoding"], "gzip", target);
    assert.ok(zlib.gunzipSync(r.body).equals(fs.readFileSync(path.join(site, name))), target);
    // The same file under a version that is not its own is not kept.
    const stale = await get(address(), `/${name}?v=0000000000000000`);
    assert.equal(stale.headers["cache-control"], "no-cache", `${name} under another version`);
  }
  for (const target of ["/", "/index.html", "/sw.js", "/manifest.webmanifest"]) {
    const r = await get(address(), target);
    assert.equal(r.status, 200, target);
    assert.equal(r.headers["cache-control"], "no-cache", target);
    assert.equal(r.headers["content-encoding"], undefined, `${target} without Accept-Encoding`);
    // Revalidation answers 304 without the body.
    const again = await get(address(), target, { "If-None-Match": r.headers.etag });
    assert.equal(again.status, 304, `${target} revalidated`);
  }
});

test("only regular files inside the site are served: no listing, no way out, no link out", async () => {
  const dir = scratchDir("fivelanes-site-");
  fs.writeFileSync(path.join(dir, "index.html"), "<!doctype html><title>t</title>");
  fs.mkdirSync(path.join(dir, "folder"));
  fs.writeFileSync(path.join(dir, "folder", "inside.txt"), "inside");
  fs.symlinkSync("/etc", path.join(dir, "etc"));
  fs.symlinkSync("/etc/passwd", path.join(dir, "passwd"));
  fs.symlinkSync("folder/inside.txt", path.join(dir, "alias.txt"));
  const child = spawn("python3", [path.join(root, "tools/serve-web.py"), "--port", "0", dir],
    { stdio: ["ignore", "pipe", "inherit"] });
  try {
    const base = await new Promise((resolve, reject) => {
      let text = "";
      child.once("exit", (code) => reject(new Error(`the server stopped (${code})`)));
      child.stdout.on("data", (d) => {
        text += d;
        const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
        if (found) resolve(found[0]);
      });
    });
    for (const target of ["/folder/", "/folder", "/etc/passwd", "/passwd", "/etc/",
      "/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/folder/../../etc/passwd"]) {
      const r = await get(base, target);
      assert.equal(r.status, 404, target);
      assert.ok(!r.body.toString().includes("root:"), target);
    }
    assert.equal((await get(base, "/folder/inside.txt")).body.toString(), "inside");
    // A link that stays inside the site is the file it names.
    assert.equal((await get(base, "/alias.txt")).body.toString(), "inside");

    // An idle client holds no worker: the next request is answered while it waits.
    const idle = net.connect(Number(new URL(base).port), "127.0.0.1");
    await new Promise((resolve) => idle.once("connect", resolve));
    try {
      assert.equal((await get(base, "/index.html")).status, 200);
    } finally {
      idle.destroy();
    }
  } finally {
    child.removeAllListeners("exit");
    child.kill();
  }
});
