// The page's side of the game: loading progress, sound, the back button, saves in IndexedDB, quitting,
// the offline cache, and window.voltikon for tests.
"use strict";
(function () {
  var bar = document.querySelector("#bar div");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");
  var syncing = false, syncAgain = false;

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
    },
    // A save counts as done only once IndexedDB has it.
    voltikonSync: function () {
      if (syncing) { syncAgain = true; return; }
      syncing = true;
      FS.syncfs(false, function (err) {
        syncing = false;
        if (err) { console.warn("voltikon: the save did not reach IndexedDB, trying again: " + err); syncAgain = true; }
        else window.voltikon.saves++;
        if (syncAgain) { syncAgain = false; setTimeout(Module.voltikonSync, err ? 500 : 0); }
      });
    },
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
        if (readAt === writeAt) { l[i] = r[i] = 0; continue; }
        l[i] = ring[readAt]; r[i] = ring[readAt + 1]; readAt = (readAt + 2) % ring.length;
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

  // For tests: one expect line of the scenario language, and where tap would touch an object.
  window.voltikon = {
    ready: false,
    saves: 0,
    expect: function (line) { return JSON.parse(UTF8ToString(Module.ccall("voltikon_expect", "number", ["string"], [line]))); },
    screenPoint: function (object) {
      return JSON.parse(UTF8ToString(Module.ccall("voltikon_screen_point", "number", ["string"], [object])));
    },
    // With window.voltikonRecord set before the page loads: the touches so far as a scenario script.
    recording: function () { return UTF8ToString(Module.ccall("voltikon_recording", "number", [], [])); },
    // Stops the frames (the picture stays) or lets them go on.
    hold: function (on) { Module.ccall("voltikon_hold", null, ["number"], [on ? 1 : 0]); },
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("voltikon: no offline cache: " + e); });
})();
