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

const rows = [
  // The frame rows: measured by the renderer's side of the work.
  { name: "draw calls per frame while the camera turns", goal: "at most 24 in every scene", exact: true, measure: null },
  { name: "game's frame callback at CPU throttling x4, Level0116 turn", goal: "p95 <= 4 ms, max <= 8 ms", measure: null },
  { name: "CPU of all browser processes while a level sits idle", goal: "<= 0.2 s per s at DPR 2.6", measure: null },
  { name: "frames presented on an idle menu reached after a level", goal: "0 while nothing changes", measure: null },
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
