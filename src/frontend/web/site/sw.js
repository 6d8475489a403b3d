// The offline copy of one build of the page. Every build has its own cache, filled whole
// before it takes over; the caches of older builds go once it has. A page keeps the files
// it started with (it loads them all at start), so no page ever mixes two builds.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "fivelanes-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((k) => k.startsWith("fivelanes-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The world boards are the server's, never an offline copy.
  if (url.pathname.startsWith("/v1/")) return;
  // The page itself, under any of its addresses ("/", "/index.html", "/?from=home").
  const scope = new URL(self.registration.scope);
  const key = request.mode === "navigate" || url.pathname === scope.pathname
    ? new URL("index.html", scope).href : url.href.split("#")[0].split("?")[0];
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key))
      .then((hit) => hit || fetch(request)));
});
