// Where a player on a phone feels the browser game: `node perf.js SITE_DIR [--check] [--runs N] [--only WORDS]`
// measures each figure of the performance table in headless Chromium on the phone-shaped page and prints the
// table. The byte rows are exact (counted at the server) and are checked with --check, which runs only them and
// exits non-zero when one is over its budget (the web tests do that): the goal where the build meets it, and
// otherwise the present figure with a little room, so that it cannot grow unnoticed. The timed rows depend on the machine: run
// them pinned to two cores (`taskset -c 12,13 node perf.js ...`) and write the figures into the docs with the
// date and the machine.
"use strict";
const os = require("os"), path = require("path");
const { launch, PHONE } = require("./browser.js");
const { serve } = require("./serve.js");

const args = process.argv.slice(2);
const siteDir = path.resolve(args[0]);
const checkOnly = args.includes("--check");
const runs = Number(args[args.indexOf("--runs") + 1]) || 7;
const only = args.includes("--only") ? new RegExp(args[args.indexOf("--only") + 1], "i") : null;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (n) => (n / 1000).toFixed(1) + " KB";
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const quantile = (v, q) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };
// "Fast 3G" as the table means it: 1.6 Mbit/s down, 150 ms a request.
const FAST_3G = { bytesPerSecond: 200000, latencyMs: 150 };
// The browser's own files, which the menu does not wait for.
const browsersOwn = (url) => /\.(png|webmanifest)(\?|$)/.test(url) || /favicon/.test(url);

let browser;
async function ready(page, ms = 60000) {
  await page.waitForFunction(() => window.voltikon && window.voltikon.ready, null, { timeout: ms, polling: 20 });
}
async function withServer(options, f) {
  const server = await serve(siteDir, 0, "127.0.0.1", options);
  try { return await f(server, `http://127.0.0.1:${server.address().port}/`); } finally { server.close(); }
}
async function withContext(options, f) {
  const context = await browser.newContext({ ...PHONE, ...options });
  try { return await f(context); } finally { await context.close().catch(() => {}); }
}
// What the server sent, file by file: "name bytes (xN)".
function byFile(log) {
  const m = new Map();
  for (const e of log) {
    const name = e.url.replace(/\?.*/, "").split("/").pop() || "index.html";
    const v = m.get(name) || { bytes: 0, n: 0 };
    v.bytes += e.bytes; v.n++;
    m.set(name, v);
  }
  return [...m].sort((a, b) => b[1].bytes - a[1].bytes)
    .map(([k, v]) => `${k} ${(v.bytes / 1000).toFixed(0)}${v.n > 1 ? " (x" + v.n + ")" : ""}`).join(", ");
}

// A first visit without an offline cache: what the page and the browser download for it.
async function visitWithoutWorker() {
  return withServer({}, (server, url) => withContext({ serviceWorkers: "block" }, async (context) => {
    const page = await context.newPage();
    await page.goto(url);
    await ready(page);
    const before = await page.evaluate(() => {
      const ready = performance.getEntriesByName("voltikon-ready")[0].startTime;
      const nav = performance.getEntriesByType("navigation")[0];
      const files = [{ name: "index.html", bytes: nav.encodedBodySize, start: 0 }];
      for (const e of performance.getEntriesByType("resource"))
        files.push({ name: e.name.split("/").pop(), bytes: e.encodedBodySize, start: e.startTime });
      return files.filter((f) => f.start < ready);
    });
    // What comes after the menu (content the menu does not need) is part of the visit too.
    await sleep(3000);
    return { sent: server.sent, log: server.log.slice(), before: before.filter((f) => !browsersOwn(f.name)) };
  }));
}

// The frame rows. A probe set up before the page's scripts times each animation-frame callback (the game's
// frame) and, with gl, counts its WebGL draw calls and whether it drew into the canvas (a frame the browser
// then presents; a callback that leaves the canvas alone presents nothing).
function frameProbe(gl) {
  const probe = (window.voltikonProbe = { frames: [], cur: null });
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const f = { start: performance.now(), draws: 0, presented: false, ms: 0 };
    probe.cur = f;
    try { cb(t); } finally {
      f.ms = performance.now() - f.start;
      probe.cur = null;
      probe.frames.push(f);
      if (probe.frames.length > 50000) probe.frames.splice(0, 25000);
    }
  });
  if (!gl) return;
  const P = WebGL2RenderingContext.prototype;
  let toCanvas = true;
  const bind = P.bindFramebuffer;
  P.bindFramebuffer = function (target, fb) {
    if (target !== this.READ_FRAMEBUFFER) toCanvas = !fb;
    return bind.call(this, target, fb);
  };
  for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced", "drawRangeElements", "clear", "blitFramebuffer"]) {
    const call = P[name];
    P[name] = function (...a) {
      const f = probe.cur;
      if (f) { if (name.startsWith("draw")) f.draws++; if (toCanvas) f.presented = true; }
      return call.apply(this, a);
    };
  }
}
const framesSince = (page, t) => page.evaluate((t) => window.voltikonProbe.frames.filter((f) => f.start >= t), t);
const now = (page) => page.evaluate(() => performance.now());
// A level loaded on its own, with the probe; f(page, cdp).
function withLevel(scene, gl, f, throttle = 1) {
  return withServer({}, (server, url) => withContext({ serviceWorkers: "block" }, async (context) => {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await page.addInitScript(frameProbe, gl);
    await page.goto(url + "?scene=" + scene);
    await ready(page);
    await sleep(1500); // the opening frames (textures, the first shader builds) are not what is measured
    if (throttle > 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    return f(page, cdp);
  }));
}
// A finger dragged across the sky over the top of the machine: the camera turns. Resolves to the page times
// between which every frame was a turning one (from the second move to the last).
async function turn(page, cdp, ms = 1500) {
  const box = await page.evaluate(() => { const r = document.getElementById("canvas").getBoundingClientRect(); return [r.width, r.height]; });
  const y = Math.round(box[1] * 0.12), steps = Math.round(ms / 25);
  const touch = (type, x) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  await touch("touchStart", Math.round(box[0] * 0.2));
  let from = 0;
  for (let i = 1; i <= steps; i++) {
    await touch("touchMove", Math.round(box[0] * (0.2 + 0.6 * i / steps)));
    if (i === 4) from = await now(page);
    await sleep(25);
  }
  const to = await now(page);
  await touch("touchEnd");
  await sleep(300);
  return { from, to };
}
// CPU seconds (user and system) of this process's descendants: the browser's processes.
function browserCpu() {
  const fs = require("fs");
  const tick = 100; // USER_HZ
  const procs = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      procs.set(Number(d), { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / tick });
    } catch (e) {}
  }
  const mine = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, p] of procs) if (!mine.has(pid) && mine.has(p.ppid)) { mine.add(pid); grew = true; }
  }
  let sum = 0;
  for (const pid of mine) if (pid !== process.pid) sum += procs.get(pid).cpu;
  return sum;
}
async function cpuPerSecond(ms) {
  const c0 = browserCpu(), t0 = Date.now();
  await sleep(ms);
  return (browserCpu() - c0) / ((Date.now() - t0) / 1000);
}
// The levels whose turns draw the most (the desktop test turns every scene).
const TURNED = ["Level0104", "Level0110", "Level0116"];

const rows = [
  {
    // Checked exactly by the desktop test Render.ATurnDrawsEverySceneInFewCallsAndTheSamePicture; here a
    // frame the browser runs between two touch moves on a loaded machine can still end the turn.
    name: "draw calls per frame while the camera turns", goal: "at most 24 in every scene",
    measure: async () => {
      const most = {};
      for (const scene of TURNED)
        most[scene] = await withLevel(scene, true, async (page, cdp) => {
          const { from, to } = await turn(page, cdp);
          const frames = (await framesSince(page, from)).filter((f) => f.start <= to && f.draws > 0);
          if (frames.length < 3) throw new Error(`${scene}: only ${frames.length} frames drawn while turning`);
          return Math.max(...frames.map((f) => f.draws));
        });
      const worst = Math.max(...Object.values(most));
      return { ok: worst <= 24, text: Object.entries(most).map(([k, v]) => `${v} (${k})`).join(", ") };
    },
  },
  {
    name: "game's frame callback at CPU throttling x4, Level0116 turn", goal: "p95 <= 4 ms, max <= 8 ms",
    measure: async () => {
      const all = [], p95 = [], max = [];
      for (let i = 0; i < runs; i++) {
        const ms = await withLevel("Level0116", false, async (page, cdp) => {
          const { from, to } = await turn(page, cdp, 2000);
          return (await framesSince(page, from)).filter((f) => f.start <= to).map((f) => f.ms);
        }, 4);
        all.push(...ms); p95.push(quantile(ms, 0.95)); max.push(Math.max(...ms));
      }
      return { ok: quantile(all, 0.95) <= 4 && Math.max(...all) <= 8,
               text: `p50 ${median(all).toFixed(1)} ms, p95 ${quantile(all, 0.95).toFixed(1)} ms, max ${Math.max(...all).toFixed(1)} ms ` +
                     `(${all.length} frames; per run p95 ${Math.min(...p95).toFixed(1)}-${Math.max(...p95).toFixed(1)}, max ${Math.min(...max).toFixed(1)}-${Math.max(...max).toFixed(1)}; ${runs} runs)` };
    },
  },
  {
    name: "CPU of all browser processes while a level sits idle", goal: "<= 0.2 s per s at DPR 2.6",
    measure: async () => {
      const idle = [], held = [];
      for (let i = 0; i < runs; i++)
        await withLevel("Level0116", false, async (page) => {
          idle.push(await cpuPerSecond(4000));
          await page.evaluate(() => window.voltikon.hold(true));
          held.push(await cpuPerSecond(4000));
        });
      // What the browser itself costs for the same presents: a bare page with a canvas of the game's size
      // that clears a timer-sized corner each frame, and one that draws nothing.
      const bare = async (draw) => withContext({}, async (context) => {
        const page = await context.newPage();
        await page.setContent(`<body style="margin:0"><canvas id="c" style="position:fixed;inset:0;width:100vw;height:100vh"></canvas><script>
          const c = document.getElementById("c"); c.width = 966; c.height = 2146;
          const gl = c.getContext("webgl2", { preserveDrawingBuffer: true, antialias: false, alpha: false });
          gl.enable(gl.SCISSOR_TEST); let n = 0;
          (function f() { if (${draw}) { gl.scissor(420, 2040, 120, 70); gl.clearColor((n++ % 100) / 100, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); }
                          requestAnimationFrame(f); })();
        </script></body>`);
        await sleep(1500);
        return cpuPerSecond(4000);
      });
      const bareDraw = [], bareStill = [];
      for (let i = 0; i < runs; i++) { bareDraw.push(await bare(true)); bareStill.push(await bare(false)); }
      return { ok: median(idle) <= 0.2,
               text: `median ${median(idle).toFixed(2)} s per s (${Math.min(...idle).toFixed(2)}-${Math.max(...idle).toFixed(2)}); ` +
                     `with the frames held ${median(held).toFixed(3)}; a bare canvas of that size changing a corner each frame ` +
                     `${median(bareDraw).toFixed(2)}, not changing ${median(bareStill).toFixed(3)} (${runs} runs)` };
    },
  },
  {
    name: "frames presented on an idle menu reached after a level", goal: "0 while nothing changes",
    measure: async () => {
      const r = await withLevel("Level0104", true, async (page) => {
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => window.voltikon.expect("scene == Menu").holds, null, { timeout: 20000, polling: 50 });
        // The menu comes in; some 4.5 s after it does, its hint (a ring pulsing round the knob) starts and
        // changes the picture every frame, so the still seconds are those before.
        await sleep(700);
        const t = await now(page);
        await sleep(3000);
        const frames = await framesSince(page, t);
        const shown = frames.filter((f) => f.presented);
        const seconds = ((await now(page)) - t) / 1000;
        return { perSecond: shown.length / seconds, draws: shown.length ? median(shown.map((f) => f.draws)) : 0, frames: frames.length / seconds };
      });
      return { ok: r.perSecond === 0,
               text: `${r.perSecond.toFixed(1)} per s${r.perSecond ? `, ${r.draws} draws each` : ""} (of ${r.frames.toFixed(0)} frame callbacks per s)` };
    },
  },
  {
    name: "bytes on the wire at a first visit", goal: "<= 1.05 x the bytes the page needs", exact: true,
    measure: async () => {
      const needed = await visitWithoutWorker();
      const visit = await withServer({}, (server, url) => withContext({}, async (context) => {
        const page = await context.newPage();
        await page.goto(url);
        await ready(page);
        // Until the offline cache holds the version (the worker active), then a moment for stragglers.
        await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === "activated")),
                                   null, { timeout: 60000, polling: 100 });
        await sleep(1000);
        return { sent: server.sent, log: server.log.slice() };
      }));
      const ratio = visit.sent / needed.sent;
      return { ok: ratio <= 1.05, text: `${kb(visit.sent)}, ${ratio.toFixed(3)} x the ${kb(needed.sent)} the page needs`,
               detail: `with the offline cache: ${byFile(visit.log)}; without: ${byFile(needed.log)}` };
    },
  },
  {
    name: "bytes needed before the menu (brotli)", goal: "<= 300 KB", exact: true,
    measure: async () => {
      const v = await visitWithoutWorker();
      const total = v.before.reduce((n, f) => n + f.bytes, 0);
      return { ok: total <= 300000, within: total <= 600000, text: kb(total),
               detail: v.before.sort((a, b) => b.bytes - a.bytes).map((f) => `${f.name} ${(f.bytes / 1000).toFixed(1)}`).join(", ") };
    },
  },
  {
    name: 'menu after navigation, "Fast 3G" (1.6 Mbit/s, 150 ms)', goal: "<= 2.0 s",
    measure: async () => {
      const t = [];
      for (let i = 0; i < runs; i++)
        t.push(await withServer({ shape: FAST_3G }, (server, url) => withContext({}, async (context) => {
          const page = await context.newPage();
          await page.goto(url);
          await ready(page);
          return page.evaluate(() => performance.getEntriesByName("voltikon-ready")[0].startTime / 1000);
        })));
      return { ok: median(t) <= 2.0, text: `median ${median(t).toFixed(2)} s (${Math.min(...t).toFixed(2)}-${Math.max(...t).toFixed(2)}, ${runs} runs)` };
    },
  },
  {
    name: "first tap answered in Level0116's opening seconds (Event Timing)", goal: "<= 200 ms, as every later tap",
    measure: async () => {
      const first = [], worst = [];
      for (let i = 0; i < runs; i++) {
        const r = await withServer({}, (server, url) => withContext({}, async (context) => {
          const page = await context.newPage();
          const cdp = await context.newCDPSession(page);
          await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
          await page.addInitScript(() => {
            window.voltikonTaps = [];
            new PerformanceObserver((l) => {
              for (const e of l.getEntries())
                if (e.interactionId) window.voltikonTaps.push({ id: e.interactionId, start: e.startTime, duration: e.duration });
            }).observe({ type: "event", durationThreshold: 16, buffered: true });
          });
          await page.goto(url + "?scene=Level0116");
          await ready(page);
          // Taps on the sky, a quarter of a second apart, through the level's first three seconds.
          const box = await page.evaluate(() => { const r = document.getElementById("canvas").getBoundingClientRect(); return [r.width, r.height]; });
          const at = { x: Math.round(box[0] * 0.5), y: Math.round(box[1] * 0.12) };
          const starts = [];
          for (let k = 0; k < 12; k++) {
            starts.push(await page.evaluate(() => performance.now()));
            await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at, id: 1 }] });
            await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
            await sleep(250);
          }
          await sleep(1000);
          const taps = await page.evaluate(() => window.voltikonTaps);
          // Each tap's longest event; a tap answered within 16 ms leaves no entry.
          const of = (s, e) => Math.max(0, ...taps.filter((t) => t.start >= s - 1 && t.start < e).map((t) => t.duration));
          const per = starts.map((s, k) => of(s, k + 1 < starts.length ? starts[k + 1] : Infinity));
          return { first: per[0], worst: Math.max(...per) };
        }));
        first.push(r.first); worst.push(r.worst);
      }
      return { ok: median(first) <= 200 && quantile(worst, 1) <= 200,
               text: `first tap: median ${median(first).toFixed(0)} ms (${Math.min(...first).toFixed(0)}-${Math.max(...first).toFixed(0)}); ` +
                     `slowest of 12 taps: median ${median(worst).toFixed(0)} ms, max ${Math.max(...worst).toFixed(0)} ms (CPU x4, ${runs} runs)` };
    },
  },
];

(async () => {
  browser = await launch();
  let failed = 0;
  console.log(`Chromium headless, ${PHONE.viewport.width}x${PHONE.viewport.height} CSS px at DPR ${PHONE.deviceScaleFactor}, ` +
              `${os.availableParallelism ? os.availableParallelism() : os.cpus().length} cores available, ${new Date().toISOString().slice(0, 10)}`);
  console.log("| figure | measured | goal |\n|---|---|---|");
  for (const row of rows) {
    if (checkOnly && !row.exact) continue;
    if (only && !only.test(row.name)) continue;
    if (!row.measure) { if (!checkOnly) console.log(`| ${row.name} | (not measured by this script yet) | ${row.goal} |`); continue; }
    let r;
    try { r = await row.measure(); } catch (e) { r = { ok: false, text: "FAILED: " + e.message.split("\n")[0] }; }
    if (!(r.within !== undefined ? r.within : r.ok)) failed++;
    const over = r.within === false || (r.within === undefined && !r.ok);
    console.log(`| ${row.name} | ${r.text}${r.ok ? "" : over ? " (misses the goal" + (row.exact ? ", over its budget)" : ")") : " (misses the goal, within its budget)"} | ${row.goal} |`);
    if (r.detail) console.log(`|  | ${r.detail} | |`);
  }
  await browser.close();
  process.exit(checkOnly && failed ? 1 : 0);
})();
