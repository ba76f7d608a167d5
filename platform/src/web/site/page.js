// The page's side of the game: loading progress, sound, the back button, saves in IndexedDB, quitting,
// the offline cache, and window.voltikon for tests.
"use strict";
(function () {
  var bar = document.querySelector("#bar div");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");

  // Saves. The save file lives in IndexedDB as the entry "/data/save.dat" of the database "/data" (the layout
  // the game has always used, so earlier saves are found), and in /data of the game's memory file system
  // while it runs. Every save is written at once. Tabs of one origin write one at a time (a Web Lock) and
  // each merges what is stored before it writes: the best time of each slot, its own settings. A tab that
  // hears of another's save (BroadcastChannel) takes its records. A closed connection (the browser's site
  // data cleared) is opened again and the game's whole state written back; a write that finds no room is
  // tried again at the next save and when the page is shown again; with no IndexedDB at all the game plays
  // on with its saves in memory. The player hears once when progress is not being kept.
  var SAVE = "/data/save.dat";
  var saves = (function () {
    var db = null, opening = null, dirty = false, writing = false, inMemory = false, merging = false;
    var told = false, started = false, asked = false, failedWrites = 0, changes = 0;
    var channel = "BroadcastChannel" in window ? new BroadcastChannel("voltikon-saves") : null;
    function state() { return window.voltikon; }
    function tell(why) {
      console.warn("voltikon: progress is not being kept: " + why);
      state().notKept = why;
      if (told || !started) return;
      told = true;
      Module.ccall("voltikon_progress_not_kept", null, [], []);
    }
    function open() {
      if (db) return Promise.resolve(db);
      if (opening) return opening;
      opening = new Promise(function (resolve, reject) {
        var req;
        try { req = indexedDB.open("/data", 21); } catch (e) { reject(e); return; }
        req.onupgradeneeded = function () {
          var d = req.result;
          if (!d.objectStoreNames.contains("FILE_DATA"))
            d.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
        };
        req.onsuccess = function () {
          var d = req.result;
          // Site data cleared, or another version of the page upgrading: this connection is finished.
          d.onclose = function () { if (db === d) db = null; console.warn("voltikon: the save database closed; opening it again"); dirty = true; setTimeout(write, 0); };
          d.onversionchange = function () { d.close(); if (db === d) db = null; };
          db = d;
          resolve(d);
        };
        req.onerror = function () { reject(req.error); };
        req.onblocked = function () { reject(new Error("the save database is blocked")); };
      });
      return opening.then(function (d) { opening = null; return d; }, function (e) { opening = null; db = null; throw e; });
    }
    function request(d, mode, body) {
      return new Promise(function (resolve, reject) {
        var tx;
        try { tx = d.transaction(["FILE_DATA"], mode); } catch (e) { db = null; reject(e); return; }
        var result;
        body(tx.objectStore("FILE_DATA"), function (r) { result = r; });
        tx.oncomplete = function () { resolve(result); };
        tx.onabort = tx.onerror = function () { reject(tx.error || new Error("transaction aborted")); };
      });
    }
    // The stored file's bytes, or null for none or an entry that is no file (a folder, junk): a damaged save.
    function bytesOf(entry) {
      if (!entry || typeof entry !== "object") return null;
      var c = entry.contents;
      if (entry.mode !== undefined && (entry.mode & 61440) !== 32768) return null;
      // (the earlier page's file system stored an Int8Array)
      if (ArrayBuffer.isView(c)) return new Uint8Array(c.buffer, c.byteOffset, c.byteLength);
      if (c instanceof ArrayBuffer) return new Uint8Array(c);
      return null;
    }
    function readStored(d) {
      return request(d, "readonly", function (store, done) {
        var r = store.get(SAVE);
        r.onsuccess = function () { done(r.result); };
      });
    }
    // A journal of the newest save in localStorage, written at once and synchronously: a page unloaded while
    // its IndexedDB write is on its way has that write aborted, and the next start finds the save here.
    var JOURNAL = "voltikon-unwritten-save";
    function journal(bytes) {
      try {
        if (bytes) localStorage.setItem(JOURNAL, btoa(String.fromCharCode.apply(null, bytes)));
        else localStorage.removeItem(JOURNAL);
      } catch (e) {}
    }
    function journalled() {
      try {
        var t = localStorage.getItem(JOURNAL);
        if (!t) return null;
        var s = atob(t), b = new Uint8Array(s.length);
        for (var i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);
        return b;
      } catch (e) { return null; }
    }
    function mine() {
      try { return FS.analyzePath(SAVE).exists ? FS.readFile(SAVE) : null; } catch (e) { return null; }
    }
    function take(bytes, save) {
      if (!bytes || !started) return 0;
      merging = true;
      try { return Module.ccall("voltikon_take_records", "number", ["array", "number", "number"], [bytes, bytes.length, save ? 1 : 0]); }
      finally { merging = false; }
    }
    // Runs f once the game state has read the save file (its start-up, in the first frames).
    function afterStart(f) {
      var tries = 0;
      (function wait() {
        var up = false;
        try { up = window.voltikon.expect("time > 0").holds; } catch (e) {}
        if (up || ++tries > 200) f(); else setTimeout(wait, 25);
      })();
    }
    function withLock(f) {
      if (navigator.locks && navigator.locks.request) return navigator.locks.request("voltikon-save", f);
      return f();
    }
    // One write: under the lock, the stored records join the game's, then the game's file replaces the entry.
    function writeOnce() {
      return withLock(function () {
        return open().then(function (d) {
          return readStored(d).then(function (entry) {
            take(bytesOf(entry), true);
            var bytes = mine();
            if (!bytes) return null;
            bytes = new Uint8Array(bytes);
            return request(d, "readwrite", function (store) {
              store.put({ timestamp: new Date(), mode: 33206, contents: bytes }, SAVE);
            }).then(function () { return bytes; });
          });
        });
      });
    }
    function write() {
      if (inMemory || !started) return;
      if (writing) { dirty = true; return; }
      dirty = false;
      writing = true;
      var changesBefore = changes;
      writeOnce().then(function (bytes) {
        writing = false;
        failedWrites = 0;
        if (bytes) {
          if (changes === changesBefore) journal(null); // nothing newer since this write began
          state().saves++;
          if (channel) channel.postMessage(bytes);
          askToPersist();
        }
        if (dirty) write();
      }, function (err) {
        writing = false;
        failedWrites++;
        var name = (err && err.name) || "";
        console.warn("voltikon: the save did not reach IndexedDB: " + err);
        if (name === "QuotaExceededError" || /quota/i.test(String(err))) {
          tell("no room");
          dirty = true; // again at the next save, or when the page is shown again
        } else if (failedWrites < 4) {
          db = null; // a closing or closed connection: open it again
          setTimeout(write, 100 * failedWrites);
        } else {
          tell(String(err));
          dirty = true;
        }
      });
    }
    // The first record asks the browser to keep the site's storage; the answer is kept.
    function askToPersist() {
      if (asked || !navigator.storage || !navigator.storage.persist) return;
      if (!Module.ccall("voltikon_has_record", "number", [], [])) return;
      asked = true;
      var keep = function (answer) {
        state().persisted = !!answer;
        try { localStorage.setItem("voltikon-persisted", answer ? "1" : "0"); } catch (e) {}
      };
      (navigator.storage.persisted ? navigator.storage.persisted() : Promise.resolve(false)).then(function (already) {
        return already ? true : navigator.storage.persist();
      }).then(keep, function () { keep(false); });
    }
    if (channel) channel.onmessage = function (e) {
      // Taken into the game's file too, so that a write of this tab carries them even before its next save.
      if (e.data instanceof Uint8Array && take(e.data, true)) state().taken = (state().taken || 0) + 1;
    };
    // A page about to go away or out of sight writes what is not written yet.
    // The locked, merging write takes a few steps, and a page going away may not get to finish them: what the
    // game holds goes into IndexedDB in one step now (the records of other tabs are in it already).
    function flush() {
      if (!(dirty || writing) || !db || inMemory) return;
      var bytes = mine();
      if (!bytes) return;
      try {
        db.transaction(["FILE_DATA"], "readwrite").objectStore("FILE_DATA")
          .put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) }, SAVE);
      } catch (e) { console.warn("voltikon: the save could not be flushed: " + e); }
    }
    window.addEventListener("pagehide", flush);
    document.addEventListener("visibilitychange", function () {
      if (document.hidden) flush(); else if (dirty) write();
    });
    return {
      load: function (then) {
        var go = function () { started = true; then(); if (inMemory) tell("no storage"); else if (dirty) write(); };
        if (typeof indexedDB === "undefined" || !indexedDB) { inMemory = true; go(); return; }
        var unwritten = journalled();
        open().then(readStored).then(function (entry) {
          var b = bytesOf(entry);
          if (entry && !b) console.warn("voltikon: the stored save is damaged; the next save replaces it");
          // A save that did not reach IndexedDB before its page went away is the newest; what IndexedDB
          // holds joins it (another tab's records) once the game state has read it.
          if (unwritten) FS.writeFile(SAVE, unwritten);
          else if (b) FS.writeFile(SAVE, b);
          go();
          if (unwritten) afterStart(function () { take(b, true); dirty = true; write(); });
        }, function (err) {
          console.warn("voltikon: saved games cannot be read, saves are kept in memory: " + err);
          inMemory = true;
          if (unwritten) FS.writeFile(SAVE, unwritten);
          go();
        });
      },
      changed: function () {
        if (merging) return;
        changes++;
        journal(mine());
        dirty = true;
        write();
      },
      exportBytes: mine,
      flush: flush,
    };
  })();

  // The program is fetched and compiled from here, while the glue script (voltikon.js) is still on its way,
  // instead of after it; the content package comes through the preload link in the page's head. Compiling as
  // it downloads needs the server to say application/wasm; from a server that does not, it compiles after.
  var program = fetch("voltikon.wasm", { credentials: "same-origin" }).then(function (r) {
    if (!r.ok) throw new Error("voltikon.wasm: " + r.status);
    var whole = r.clone();
    return WebAssembly.compileStreaming(r).catch(function () {
      return whole.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
    });
  });
  program.catch(function () {}); // reported when the glue asks for it

  var Module = (window.Module = {
    canvas: canvas,
    voltikonBack: 0,
    voltikonAudioRunning: false,
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) bar.style.width = (100 * Number(m[1])) / Number(m[2]) + "%";
    },
    monitorRunDependencies: function () {},
    voltikonReady: function () {
      performance.mark("voltikon-ready");
      document.getElementById("loading").style.display = "none";
      window.voltikon.ready = true;
      if (window.voltikon.onready) window.voltikon.onready();
    },
    voltikonFailed: function (what) {
      console.error("voltikon: " + what);
      status.textContent = what;
      // A start that failed may have had a damaged file; the next start checks and fetches them again.
      var again = document.getElementById("again");
      again.style.display = "block";
      again.onclick = function () { location.reload(); };
    },
    // The game replaced /data/save.dat: it goes to IndexedDB at once (saves.js-like layer below).
    voltikonSync: function () { saves.changed(); },
    // (after the start's look for a new version, which a browser busy drawing frames may put off)
    voltikonLoadSaves: function (then) { updateChecked.then(function () { saves.load(then); }); },
    // A page has no app to close: Quit ends the game and leaves a screen that starts it again.
    voltikonQuit: function () {
      document.getElementById("closed").style.display = "flex";
      document.getElementById("closed").onclick = function () { location.reload(); };
      if (audio) audio.suspend();
    },
    voltikonAudio: function (ptr, frames) { pushAudio(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + frames * 2)); },
    voltikonVibrate: function (ms) { if (navigator.vibrate) navigator.vibrate(ms); },
  });
  Module.instantiateWasm = function (imports, done) {
    program.then(function (m) { return WebAssembly.instantiate(m, imports).then(function (i) { done(i, m); }); })
      .catch(function (e) { Module.voltikonFailed("the game did not load: " + e); });
    return {};
  };

  // Sound: the mixer's samples go through a ring into a script processor. Browsers allow sound only after a
  // touch, so the context is made on the first one.
  var audio = null, ring = new Float32Array(44100 * 2), readAt = 0, writeAt = 0;
  var maxQueued = Math.floor(44100 * 0.15) * 2;
  var FADE = Math.floor(44100 * 0.003), fadeIn = 0, fadeOut = 0, lastL = 0, lastR = 0;
  function queued() { return (writeAt - readAt + ring.length) % ring.length; }
  function pushAudio(samples) {
    for (var i = 0; i < samples.length; i++) { ring[writeAt] = samples[i]; writeAt = (writeAt + 1) % ring.length; }
    // The game ran ahead of real time: drop the oldest, to keep the sound with the picture.
    if (queued() > maxQueued) readAt = (writeAt - Math.floor(44100 * 0.06) * 2 + ring.length) % ring.length;
  }
  function startAudio() {
    if (audio) { if (audio.state !== "running") audio.resume(); return; }
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    try { audio = new Ctx({ sampleRate: 44100 }); } catch (e) { return; }
    var node = audio.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function (e) {
      var l = e.outputBuffer.getChannelData(0), r = e.outputBuffer.getChannelData(1);
      for (var i = 0; i < l.length; i++) {
        if (readAt === writeAt) {
          // Dry: the last frame fades out over 3 ms rather than stepping to silence (a click).
          if (fadeOut > 0) { fadeOut--; l[i] = lastL * fadeOut / (FADE + 1); r[i] = lastR * fadeOut / (FADE + 1); }
          else l[i] = r[i] = 0;
          fadeIn = 0;
          continue;
        }
        var g = fadeIn < FADE ? ++fadeIn / (FADE + 1) : 1; // and what comes after fades in
        l[i] = lastL = ring[readAt] * g; r[i] = lastR = ring[readAt + 1] * g; readAt = (readAt + 2) % ring.length;
        fadeOut = FADE;
      }
    };
    node.connect(audio.destination);
    audio.onstatechange = function () { Module.voltikonAudioRunning = audio.state === "running"; };
    audio.resume().then(function () { Module.voltikonAudioRunning = audio.state === "running"; });
  }
  ["touchend", "mouseup", "keydown"].forEach(function (t) { window.addEventListener(t, startAudio, true); });
  document.addEventListener("visibilitychange", function () {
    if (!audio) return;
    if (document.hidden) audio.suspend(); else audio.resume();
  });

  // The browser's Back is the game's back key; the page keeps one entry of its own to come back to.
  history.replaceState({ voltikon: "base" }, "");
  history.pushState({ voltikon: "game" }, "");
  window.addEventListener("popstate", function () {
    Module.voltikonBack++;
    history.pushState({ voltikon: "game" }, "");
  });
  document.addEventListener("gesturestart", function (e) { e.preventDefault(); });
  // A lost WebGL context (the GPU reset, too many contexts, a phone's memory pressure) comes back only when
  // the loss is refused; the game stands still meanwhile.
  canvas.addEventListener("webglcontextlost", function (e) {
    e.preventDefault();
    window.voltikon.contextLost = true;
    if (window.voltikon.ready) Module.ccall("voltikon_context_lost", null, ["number"], [1]);
  });
  canvas.addEventListener("webglcontextrestored", function () {
    window.voltikon.contextLost = false;
    if (window.voltikon.ready) Module.ccall("voltikon_context_lost", null, ["number"], [0]);
  });
  // No scrolling, zooming or emulated mouse events from a touch on the game; a touch the browser already
  // scrolls with (cancelable false) cannot be refused, and trying only fills the console.
  ["touchstart", "touchmove", "touchend"].forEach(function (t) {
    canvas.addEventListener(t, function (e) { if (e.cancelable) e.preventDefault(); }, { passive: false });
  });

  // Taking progress along: in the settings, two wordless buttons save the save file out (the share sheet where
  // there is one, a download otherwise) and bring one in. The file is the desktop game's own; one brought in
  // goes through the save reader's checks, and a damaged one changes nothing (a cross instead of a tick).
  var transfer = document.getElementById("transfer"), said = document.getElementById("transfer-said");
  function sayTransfer(ok) {
    said.textContent = ok ? "\u2713" : "\u2717";
    said.style.color = ok ? "#7fd67f" : "#e25b4b";
    said.style.display = "block";
    clearTimeout(sayTransfer.t);
    sayTransfer.t = setTimeout(function () { said.style.display = "none"; }, 2500);
  }
  document.getElementById("export").onclick = function () {
    var bytes = saves.exportBytes();
    if (!bytes) { sayTransfer(false); return; }
    var blob = new Blob([bytes], { type: "application/octet-stream" });
    var file = typeof File === "function" ? new File([blob], "save.dat", { type: blob.type }) : null;
    if (file && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file] }).catch(function () {});
      return;
    }
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = "save.dat";
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  };
  var picker = document.getElementById("import-file");
  document.getElementById("import").onclick = function () { picker.value = ""; picker.click(); };
  picker.onchange = function () {
    var f = picker.files && picker.files[0];
    if (!f) return;
    if (f.size > 1048576) { sayTransfer(false); return; }
    f.arrayBuffer().then(function (buf) {
      var b = new Uint8Array(buf);
      sayTransfer(Module.ccall("voltikon_import", "number", ["array", "number"], [b, b.length]) === 1);
    }, function () { sayTransfer(false); });
  };
  setInterval(function () {
    if (!window.voltikon.ready) return;
    var inSettings = false;
    try { inSettings = window.voltikon.expect("scene == Settings").holds; } catch (e) {}
    transfer.style.display = inSettings ? "flex" : "none";
    var safe = false;
    if (window.voltikon.updateReady && !applying)
      try { safe = window.voltikon.expect("scene == Menu").holds || window.voltikon.expect("scene == LevelSelector").holds; } catch (e) {}
    update.style.display = safe ? "block" : "none";
  }, 400);

  // For tests: one expect line of the scenario language, and where tap would touch an object.
  window.voltikon = {
    ready: false,
    saves: 0,
    persisted: undefined,
    expect: function (line) { return JSON.parse(UTF8ToString(Module.ccall("voltikon_expect", "number", ["string"], [line]))); },
    screenPoint: function (object) {
      return JSON.parse(UTF8ToString(Module.ccall("voltikon_screen_point", "number", ["string"], [object])));
    },
    // With window.voltikonRecord set before the page loads: the touches so far as a scenario script.
    recording: function () { return UTF8ToString(Module.ccall("voltikon_recording", "number", [], [])); },
    // A level finished in `time` seconds, saved as a win saves it.
    testRecord: function (slot, time) { Module.ccall("voltikon_test_record", null, ["number", "number"], [slot, time]); },
    // Stops the frames (the picture stays) or lets them go on.
    hold: function (on) { Module.ccall("voltikon_hold", null, ["number"], [on ? 1 : 0]); },
  };

  // A glue script that never runs (a damaged download) would leave the loading screen for ever.
  setTimeout(function () {
    if (window.voltikon.ready) return;
    var again = document.getElementById("again");
    again.style.display = "block";
    again.onclick = function () { location.reload(); };
  }, 20000);

  // The offline cache. A new version is looked for at every start; it is taken up at the next start (before
  // the game has begun, so nothing is interrupted), or at once when the player taps the wordless "new version"
  // button that shows on the menu and the level selector, with the save written first.
  var update = document.getElementById("update"), applying = false, lookedForUpdate;
  var updateChecked = new Promise(function (resolve) {
    lookedForUpdate = function (p) { if (p) p.then(resolve); else resolve(); setTimeout(resolve, 1500); };
  });
  if (!("serviceWorker" in navigator) || location.protocol === "file:") lookedForUpdate(null);
  function takeUp(worker) {
    if (applying) return;
    applying = true;
    saves.flush();
    worker.postMessage("activate");
  }
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.addEventListener("controllerchange", function () { if (applying) location.reload(); });
    // The worker script itself is always fetched from the server, never from the browser's HTTP cache.
    // A page under the worker already has its registration; registering again would queue behind the update.
    // A first visit registers once the game runs: the worker's install then finds the page's files in the
    // browser's HTTP cache instead of downloading them a second time, and does not share the network with
    // the start.
    var registered = navigator.serviceWorker.controller ? navigator.serviceWorker.getRegistration()
      : new Promise(function (resolve) {
        (function wait() {
          if (!window.voltikon.ready) { setTimeout(wait, 100); return; }
          resolve(navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }));
        })();
      });
    if (!navigator.serviceWorker.controller) lookedForUpdate(null);
    registered.then(function (reg) {
      if (!reg) { lookedForUpdate(null); return; }
      if (reg.waiting && navigator.serviceWorker.controller && !window.voltikon.ready) { takeUp(reg.waiting); return; }
      var announce = function (w) {
        window.voltikon.updateReady = true;
        console.info("voltikon: a new version is ready");
        (function say() {
          if (!window.voltikon.ready) { setTimeout(say, 200); return; }
          Module.ccall("voltikon_new_version_ready", null, [], []);
        })();
        update.onclick = function () { takeUp(w); };
      };
      if (reg.waiting && navigator.serviceWorker.controller) announce(reg.waiting);
      reg.addEventListener("updatefound", function () {
        var w = reg.installing;
        if (!w) return;
        w.addEventListener("statechange", function () {
          if (w.state === "installed" && navigator.serviceWorker.controller) announce(w);
          if (w.state === "redundant") console.warn("voltikon: the new version could not be cached whole; trying at the next start");
        });
      });
      // At once, while the program is still on its way, and the game waits for it (at most 1.5 s): a
      // browser busy drawing every frame (here the software renderer of the tests) may put a check off for
      // as long as the game runs.
      if (navigator.serviceWorker.controller && !applying)
        lookedForUpdate(reg.update().catch(function (e) { console.warn("voltikon: no update check: " + e); }));
      else lookedForUpdate(null);
    }).catch(function (e) { lookedForUpdate(null); console.warn("voltikon: no offline cache: " + e); });
  }
})();
