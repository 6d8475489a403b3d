// The world boards in the page. Where the page's own origin answers /v1/health as a
// boards server, the menu shows the world boards and every finished run of a level goes
// there with fetch, in the background. A run that cannot go yet waits in an outbox in the
// page's storage, one item written whole by one setItem (never half-written), and goes
// when the network comes back: at the browser's "online", at the next try of a widening
// wait, or at the next visit. Without a server the game is as it always was.
"use strict";
(function () {
  var game = window.fivelanes;
  if (!game || !window.fetch) return;
  var PLAYER_KEY = "fivelanes/boards.json";
  var OUTBOX_KEY = "fivelanes/boards-outbox.json";
  // The runs of a week offline fit; past this the oldest make room (a run is a few KiB).
  var OUTBOX_MOST = 50;
  var FIRST_RETRY_MS = 5000, LAST_RETRY_MS = 300000;
  var origin = window.location.origin;

  var boards = {
    offered: false,
    // Settles once the page knows whether its origin is a boards server.
    ready: null,
    // The game's answers, taken by Module._fivelanes_boards_answered().
    answers: [],
    submit: submit,
    // The runs waiting to go (tests, and anyone curious).
    outbox: function () { return readOutbox(); },
    // Sends what waits now rather than at the next try.
    flush: function () { retryDelay = FIRST_RETRY_MS; send(); },
  };
  game.boards = boards;

  function read(key) {
    try {
      var text = window.localStorage.getItem(key);
      return text === null ? null : JSON.parse(text);
    } catch (e) {
      return null; // no storage, or an item that does not read: as if none
    }
  }
  function write(key, value) {
    try {
      window.localStorage.setItem(key, JSON.stringify(value));
      return true;
    } catch (e) {
      console.warn("fivelanes: cannot keep " + key + ": " + e);
      return false;
    }
  }

  function randomHex(bytes) {
    var a = new Uint8Array(bytes);
    window.crypto.getRandomValues(a);
    return Array.prototype.map.call(a, function (b) { return (b < 16 ? "0" : "") + b.toString(16); }).join("");
  }
  // Who plays in this browser: made on first use, kept beside the store.
  function player() {
    var p = read(PLAYER_KEY);
    var hex = /^[0-9a-f]{32}$/;
    if (p && hex.test(p.player) && hex.test(p.secret) && typeof p.name === "string") return p;
    p = { format: 1, player: randomHex(16), secret: randomHex(16) };
    p.name = "Runner " + p.player.slice(0, 4);
    write(PLAYER_KEY, p);
    return p;
  }

  function readOutbox() {
    var o = read(OUTBOX_KEY);
    return o && Array.isArray(o.runs) ? o.runs.filter(function (r) { return typeof r === "string"; }) : [];
  }
  // The whole outbox in one item: storage keeps the old one or the new one, never part.
  function writeOutbox(runs) {
    while (runs.length > OUTBOX_MOST) runs.shift();
    for (;;) {
      if (write(OUTBOX_KEY, { format: 1, runs: runs })) return;
      if (runs.length === 0) return;
      runs.shift(); // the storage is full: the oldest run makes room
    }
  }

  function get(path) {
    return fetch(origin + path, { credentials: "omit", cache: "no-store" }).then(function (r) {
      return r.text().then(function (text) { return { status: r.status, text: text }; });
    });
  }

  function answered(a) {
    boards.answers.push(a);
    if (window.Module && Module._fivelanes_boards_answered) Module._fivelanes_boards_answered();
  }

  var daily = false; // the day's challenge was heard
  function fetchDaily() {
    get("/v1/daily").then(function (r) {
      if (r.status !== 200) return;
      daily = true;
      answered({ daily: r.text });
    }).catch(function () { /* asked again with the next board */ });
  }

  var held = {}; // the boards the game has been given, read again after an accepted run
  function fetchBoard(board) {
    var me = player().player;
    get("/v1/boards/" + board + "?limit=10").then(function (top) {
      if (top.status !== 200) throw new Error(String(top.status));
      return get("/v1/boards/" + board + "?limit=1&around=" + me).then(function (mine) {
        held[board] = true;
        answered({ board: board, top: top.text, player: mine.status === 200 ? mine.text : "{}" });
      }, function () {
        held[board] = true;
        answered({ board: board, top: top.text });
      });
    }).catch(function () {
      answered({ board: board, failed: true });
    });
  }

  // The game's requests, a few times a second: cheap, and a frame never waits for them.
  function poll() {
    if (!Module._fivelanes_boards_requests) return;
    var asked = JSON.parse(Module.UTF8ToString(Module._fivelanes_boards_requests()));
    asked.forEach(function (board) {
      fetchBoard(board);
      if (!daily) fetchDaily();
    });
  }

  var sending = false, retryDelay = FIRST_RETRY_MS, retryTimer = null;
  function later() {
    if (retryTimer) return;
    retryTimer = setTimeout(function () { retryTimer = null; send(); }, retryDelay);
    retryDelay = Math.min(retryDelay * 2, LAST_RETRY_MS);
  }
  function send() {
    if (!boards.offered || sending) return;
    var runs = readOutbox();
    if (runs.length === 0) return;
    var run = runs[0];
    var p = player();
    sending = true;
    fetch(origin + "/v1/runs", {
      method: "POST",
      credentials: "omit",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ player: p.player, secret: p.secret, name: p.name, replay: run }),
    }).then(function (r) {
      sending = false;
      // Taken, or refused for good (it does not match, it is too big): it leaves the
      // outbox. A busy or rate-limited server keeps it for later.
      var done = r.status === 200 || (r.status >= 400 && r.status < 500 && r.status !== 408 && r.status !== 429);
      if (!done) { later(); return; }
      var now = readOutbox();
      var at = now.indexOf(run);
      if (at >= 0) { now.splice(at, 1); writeOutbox(now); }
      retryDelay = FIRST_RETRY_MS;
      if (r.status === 200) Object.keys(held).forEach(fetchBoard);
      send();
    }, function () {
      sending = false; // no network: the run waits
      later();
    });
  }

  // The page calls this for every finished run of a level: into the outbox first, so a
  // page closed a moment later still has it.
  function submit(scene, text) {
    var runs = readOutbox();
    runs.push(text);
    writeOutbox(runs);
    send();
  }

  function offer() {
    boards.offered = true;
    // The module takes the offer once its runtime is up and its main has run (just
    // after); till then, again shortly.
    return game.ready.then(function () {
      return new Promise(function (taken) {
        (function tryOffer() {
          if (!Module._fivelanes_boards_offer()) {
            setTimeout(tryOffer, 20);
            return;
          }
          fetchDaily();
          setInterval(poll, 200);
          send();
          taken(true);
        })();
      });
    });
  }

  window.addEventListener("online", function () { retryDelay = FIRST_RETRY_MS; send(); });

  // A page that had a server before and opens offline still shows the world view (as last
  // seen, or no connection) and keeps its outbox going.
  var known = read(PLAYER_KEY) !== null;
  var controller = window.AbortController ? new AbortController() : null;
  var timer = setTimeout(function () { if (controller) controller.abort(); }, 5000);
  boards.ready = fetch(origin + "/v1/health", { credentials: "omit", cache: "no-store",
    signal: controller ? controller.signal : undefined })
    .then(function (r) { return r.ok ? r.json() : null; })
    .then(function (j) { return !!(j && j.ok === true); }, function () { return false; })
    .then(function (server) {
      clearTimeout(timer);
      if (server) player(); // the first visit to a boards server makes the player
      return server || known ? offer() : false;
    });
})();
