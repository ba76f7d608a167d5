// The browser game under a hostile world, in headless Chromium: `node faults.test.js SITE_DIR`. Each case
// opens fresh pages of one origin, does to the game what browsers and players do (two tabs, site data cleared,
// no room, no IndexedDB, a damaged entry, reloads around a save, junk links, ...) and asserts that no record
// is lost and the game plays on. Prints one line a case and the totals; exits non-zero when any case fails.
"use strict";
const path = require("path");
const { launch, PHONE } = require("./browser.js");
const { serve } = require("./serve.js");

const siteDir = path.resolve(process.argv[2]);
const only = process.argv[3] ? new RegExp(process.argv[3]) : null;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const STATE = "GameSaveLoadController.GameSaveLoadController";
let browser, url, origin;

class Failure extends Error {}
function check(ok, what) { if (!ok) throw new Failure(what); }

async function until(f, what, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await f();
    if (v) return v;
    if (Date.now() > end) throw new Failure("timed out: " + what);
    await sleep(50);
  }
}

// A page of the game, with its console kept.
async function open(context, query = "") {
  const page = await context.newPage();
  page.log = [];
  page.on("console", (m) => page.log.push(m.type() + ": " + m.text()));
  page.on("pageerror", (e) => page.log.push("pageerror: " + e));
  await page.goto(url + query);
  await ready(page);
  return page;
}
async function ready(page) {
  await page.waitForFunction(() => window.voltikon && window.voltikon.ready, null, { timeout: 30000 });
  // The game state reads the save file in its first frame.
  await until(() => page.evaluate(() => window.voltikon.expect("time > 0.05").holds), "the first frames");
}
async function reload(page) {
  await page.reload();
  await ready(page);
}
const actual = (page, line) => page.evaluate((l) => window.voltikon.expect(l), line);
async function record(page, slot) {
  const r = await actual(page, `${STATE}.levelRecord[${slot}] == -12345`);
  return Number(r.actual);
}
async function holds(page, line) { return (await actual(page, line)).holds; }
const win = (page, slot, time) => page.evaluate(([s, t]) => window.voltikon.testRecord(s, t), [slot, time]);
const saves = (page) => page.evaluate(() => window.voltikon.saves);
async function saved(page, before) { await until(async () => (await saves(page)) > before, "a save reaching IndexedDB"); }
// Waits until IndexedDB holds the record (and the page knows it has written everything).
async function kept(page, slot, time) {
  await until(async () => { const s = await stored(page); return s.records && near(s.records[slot], time); },
              `the record ${time} of slot ${slot} reaching IndexedDB`);
  await until(() => page.evaluate(() => !localStorage.getItem("voltikon-unwritten-save")), "the journal cleared");
}

// The save file's entry as IndexedDB holds it, read over a connection of its own: the records (the message
// ends with the 60 floats of levelRecord and the message-end byte), or a description of what is there.
async function stored(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const req = indexedDB.open("/data");
    req.onerror = () => resolve({ error: String(req.error) });
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); resolve({ none: true }); return; }
      const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/save.dat");
      get.onsuccess = () => {
        db.close();
        const e = get.result;
        if (!e) { resolve({ none: true }); return; }
        if (!ArrayBuffer.isView(e.contents)) { resolve({ notAFile: true }); return; }
        if (e.contents.byteLength < 242) { resolve({ short: e.contents.byteLength }); return; }
        const b = e.contents, v = new DataView(b.buffer, b.byteOffset, b.byteLength), rec = [];
        for (let i = 0; i < 60; i++) rec.push(v.getFloat32(b.length - 1 - 240 + 4 * i, true));
        resolve({ records: rec });
      };
    };
  }));
}
async function putEntry(page, entry) {
  await page.evaluate((e) => new Promise((resolve, reject) => {
    const req = indexedDB.open("/data");
    req.onsuccess = () => {
      const db = req.result, tx = db.transaction("FILE_DATA", "readwrite");
      let value = e;
      if (e.bytes) value = { timestamp: new Date(), mode: 33206, contents: new Uint8Array(e.bytes) };
      if (e.int8) value = { timestamp: new Date(), mode: 33188, contents: new Int8Array(e.int8) };
      tx.objectStore("FILE_DATA").put(value, "/data/save.dat");
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), entry);
}
const near = (a, b) => Math.abs(a - b) < 1e-4;

const cases = [];
function test(fault, name, run) { cases.push({ fault, name, run }); }

test(1, "two tabs: each keeps what the other earned", async (context) => {
  const a = await open(context), b = await open(context);
  await win(a, 0, 2.5); await kept(a, 0, 2.5);
  await win(a, 1, 4.0); await kept(a, 1, 4.0);
  await win(b, 0, 3.0); await kept(b, 0, 2.5);
  // B heard of A's records and took them; its save kept them.
  check(near(await record(b, 1), 4.0), "tab B did not take tab A's record of slot 1");
  const s = await stored(b);
  check(s.records && near(s.records[0], 2.5) && near(s.records[1], 4.0), "stored: " + JSON.stringify(s.records && s.records.slice(0, 2)));
  await reload(a); await reload(b);
  for (const p of [a, b]) {
    check(near(await record(p, 0), 2.5), "after reloading, slot 0 holds " + (await record(p, 0)));
    check(near(await record(p, 1), 4.0), "after reloading, slot 1 holds " + (await record(p, 1)));
  }
});

test(1, "two tabs saving at the same moment", async (context) => {
  const a = await open(context), b = await open(context);
  await Promise.all([win(a, 2, 7), win(b, 3, 8)]);
  await kept(a, 3, 8); await kept(a, 2, 7);
  await sleep(500);
  const s = await stored(a);
  check(s.records && near(s.records[2], 7) && near(s.records[3], 8), "stored: " + JSON.stringify(s.records && s.records.slice(2, 4)));
});

for (const types of ["indexeddb", "all"])
  test(2, `storage cleared while playing (${types})`, async (context) => {
    const page = await open(context);
    const cdp = await context.newCDPSession(page);
    await win(page, 0, 2.0); await kept(page, 0, 2.0);
    await cdp.send("Storage.clearDataForOrigin", { origin, storageTypes: types });
    // The game writes back what it holds, without waiting for another save.
    await until(async () => { const s = await stored(page); return s.records && near(s.records[0], 2.0); },
                "the record written back after the clearing");
    await win(page, 1, 3.0); await kept(page, 1, 3.0);
    await reload(page);
    check(near(await record(page, 0), 2.0) && near(await record(page, 1), 3.0), "a record was lost");
  });

test(3, "no room: told once, kept when room comes back", async (context) => {
  const page0 = await context.newPage();
  const cdp = await context.newCDPSession(page0);
  // (the override lasts as long as the session that made it)
  await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1000 });
  const page = await open(context);
  await win(page, 0, 5.0);
  await until(() => holds(page, `${STATE}.toldProgressNotKept == true`), "the player told that progress is not kept");
  check(await holds(page, "SaveNotice/Band/Text shown == true"), "the notice is not on screen");
  check((await saves(page)) === 0, "a save reached IndexedDB under a quota of 1000 bytes");
  await cdp.send("Storage.overrideQuotaForOrigin", { origin });
  await win(page, 1, 6.0);
  await saved(page, 0);
  const s = await stored(page);
  check(s.records && near(s.records[0], 5.0) && near(s.records[1], 6.0), "after the room came back: " + JSON.stringify(s));
});

for (const [how, script] of [
  ["no indexedDB", () => { Object.defineProperty(window, "indexedDB", { get() { return undefined; } }); }],
  ["indexedDB blocked", () => {
    const blocked = { open() { throw new DOMException("The user denied permission to access the database.", "SecurityError"); } };
    Object.defineProperty(window, "indexedDB", { get() { return blocked; } });
  }],
])
  test(4, `${how}: plays on with saves in memory, said once`, async (context) => {
    await context.addInitScript(script);
    const page = await open(context);
    check(await holds(page, "scene == Menu"), "the menu is not running");
    const t0 = Number((await actual(page, "time == -1")).actual);
    await sleep(300);
    check(Number((await actual(page, "time == -1")).actual) > t0 + 0.05, "the game's clock stands still");
    await until(() => holds(page, `${STATE}.toldProgressNotKept == true`), "the player told");
    await win(page, 0, 4.0);
    check(near(await record(page, 0), 4.0), "the record is not held in memory");
  });

for (const [what, entry] of [
  ["a folder entry", { timestamp: new Date(0), mode: 16877 }],
  ["an entry of junk", { timestamp: new Date(0), mode: 33206, contents: "junk" }],
  ["bytes no save reader takes", { bytes: [0, 1, 2, 3, 4, 5, 6, 7] }],
])
  test(5, `save.dat replaced by ${what}: defaults, then replaced`, async (context) => {
    const page = await open(context);
    await win(page, 0, 2.0); await kept(page, 0, 2.0);
    await putEntry(page, entry);
    await reload(page);
    check(near(await record(page, 0), -1), "the damaged entry did not give the defaults");
    await until(async () => (await stored(page)).records, "the defaults written over the damaged entry");
    await win(page, 3, 9.0); await kept(page, 3, 9.0);
    await reload(page);
    check(near(await record(page, 3), 9.0), "no record kept after a damaged entry");
  });

test(5, "a save the earlier page wrote (its file system's layout) is read", async (context) => {
  const page = await open(context);
  await win(page, 6, 4.25); await kept(page, 6, 4.25);
  const bytes = await page.evaluate(() => Array.from(FS.readFile("/data/save.dat")));
  const other = await browser.newContext(PHONE);
  try {
    const q = await open(other);
    await until(async () => (await stored(q)).records, "the first start's defaults written");
    await kept(q, 0, -1);
    await putEntry(q, { int8: bytes.map((b) => (b > 127 ? b - 256 : b)) });
    await reload(q);
    check(near(await record(q, 6), 4.25), "the earlier save was not read: slot 6 holds " + (await record(q, 6)));
  } finally {
    await other.close();
  }
});

test(6, "a reload at every 50 ms around a save loses nothing", async (context) => {
  const page = await open(context);
  const lost = [];
  for (let i = 0; i < 6; i++) {
    const t = 10 + i;
    await win(page, 4, t - 5 - i); // a better time each round
    if (i) await sleep(50 * i);
    await reload(page);
    if (!near(await record(page, 4), t - 5 - i)) lost.push(50 * i + " ms");
  }
  check(lost.length === 0, "records lost with a reload after " + lost.join(", "));
});

test(7, "persistent storage asked for after the first record, the answer kept", async (context) => {
  await context.addInitScript(() => {
    window.persistAsked = 0;
    const real = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => { window.persistAsked++; return real(); };
  });
  const page = await open(context);
  await sleep(300);
  check((await page.evaluate(() => window.persistAsked)) === 0, "asked before any record");
  await win(page, 0, 3.0); await kept(page, 0, 3.0);
  await until(() => page.evaluate(() => window.voltikon.persisted !== undefined), "the answer kept");
  await win(page, 1, 3.0); await kept(page, 1, 3.0);
  check((await page.evaluate(() => window.persistAsked)) <= 1, "asked more than once");
  check((await page.evaluate(() => localStorage.getItem("voltikon-persisted"))) !== null, "the answer is not stored");
});

test(8, "export and import of the save file in the settings", async (context) => {
  const page = await open(context);
  await win(page, 5, 7.5); await kept(page, 5, 7.5);
  check(!(await page.isVisible("#transfer")), "the transfer buttons show outside the settings");
  const page2 = await open(context, "?scene=Settings");
  await page2.waitForSelector("#transfer", { state: "visible", timeout: 5000 });
  const [download] = await Promise.all([page2.waitForEvent("download"), page2.click("#export")]);
  const file = await download.path();
  const fs = require("fs");
  const bytes = fs.readFileSync(file);
  check(bytes.length > 200, "the exported file is " + bytes.length + " bytes");
  // Into another browser profile: a damaged file changes nothing, the real one brings the record.
  const other = await browser.newContext(PHONE);
  try {
    const q = await open(other, "?scene=Settings");
    await q.waitForSelector("#transfer", { state: "visible", timeout: 5000 });
    const junk = path.join(path.dirname(file), "junk.dat");
    fs.writeFileSync(junk, Buffer.concat([bytes.subarray(0, 100), Buffer.alloc(50)]));
    await q.setInputFiles("#import-file", junk);
    await until(async () => (await q.textContent("#transfer-said")) === "\u2717", "the refusal shown");
    check(near(await record(q, 5), -1), "a damaged file changed the records");
    await q.setInputFiles("#import-file", file);
    await until(async () => (await q.textContent("#transfer-said")) === "\u2713", "the import shown");
    check(near(await record(q, 5), 7.5), "the imported record is not there");
    await kept(q, 5, 7.5);
    await reload(q);
    check(near(await record(q, 5), 7.5), "the imported record did not survive a reload");
  } finally {
    await other.close();
  }
});

test(9, "the WebGL context lost and restored: the game waits, the picture comes back", async (context) => {
  const page = await open(context);
  const gameTime = async () => Number((await actual(page, "time == -1")).actual);
  // Distinct colours over a grid of the canvas (the canvas keeps its pixels between frames).
  const colours = () => page.evaluate(() => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    if (gl.isContextLost()) return 0;
    const seen = new Set(), px = new Uint8Array(4);
    for (let i = 1; i < 12; i++)
      for (let j = 1; j < 12; j++) {
        gl.readPixels(Math.floor(gl.drawingBufferWidth * i / 12), Math.floor(gl.drawingBufferHeight * j / 12), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
        seen.add(px.join(","));
      }
    return seen.size;
  });
  check((await colours()) > 3, "no picture to begin with");
  await page.evaluate(() => { window.loseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context"); window.loseContext.loseContext(); });
  await until(() => page.evaluate(() => window.voltikon.contextLost === true), "the loss seen");
  const t0 = await gameTime();
  await sleep(400);
  check(near(await gameTime(), t0), "the game ran on while its picture was gone");
  await page.evaluate(() => window.loseContext.restoreContext());
  await until(async () => (await gameTime()) > t0 + 0.1, "the game going on after the restore");
  await until(async () => (await colours()) > 3, "the picture drawn again");
  check(await holds(page, "scene == Menu"), "the menu is gone");
  check(!page.log.some((l) => l.startsWith("error")), page.log.filter((l) => l.startsWith("error")).join("\n"));
});

test(10, "links with parameters the page does not know start the game", async (context) => {
  const page = await open(context, "?fbclid=IwAR0xyz&utm_source=share&frames=-1&lang=hu");
  check(await holds(page, "scene == Menu"), "the game did not start at the menu");
  check(await holds(page, `${STATE}.actualLanguage == 5`), "the documented ?lang was not read");
  check(page.log.some((l) => l.includes("ignoring the page parameter 'fbclid'")), "no console note");
  check(!page.log.some((l) => l.startsWith("error")), page.log.join("\n"));
});

test(11, "a level started from the link plays as its own slot", async (context) => {
  const page = await open(context, "?scene=Level0102");
  check(await holds(page, "scene == Level0102"), "not in Level0102");
  check(await holds(page, `${STATE}.lastPlayed == 1`), "lastPlayed " + (await actual(page, `${STATE}.lastPlayed == 1`)).actual);
  check(await holds(page, "UIScripts.UIScripts.actualLevel == 1"), "the level frame plays slot " + (await actual(page, "UIScripts.UIScripts.actualLevel == 1")).actual);
});

test(14, "touches that cannot be cancelled are not cancelled", async (context) => {
  // Every attempt to cancel an event that cannot be cancelled is counted (the browser warns for each).
  await context.addInitScript(() => {
    window.refusedCancels = 0;
    const real = Event.prototype.preventDefault;
    Event.prototype.preventDefault = function () { if (!this.cancelable) window.refusedCancels++; return real.call(this); };
  });
  const page = await open(context);
  const cdp = await context.newCDPSession(page);
  for (let i = 0; i < 3; i++) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 1e7, y: 1e7, id: 1 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  // As a touch arrives while the browser scrolls: not cancelable, at huge coordinates.
  await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    for (const type of ["touchstart", "touchmove", "touchend"]) {
      const t = new Touch({ identifier: 7, target: canvas, clientX: 1e7, clientY: 1e7 });
      canvas.dispatchEvent(new TouchEvent(type, { cancelable: false, bubbles: true, touches: type === "touchend" ? [] : [t], changedTouches: [t] }));
    }
  });
  await sleep(200);
  const n = await page.evaluate(() => window.refusedCancels);
  check(n === 0, n + " attempts to cancel a touch that cannot be cancelled");
  // A cancelable touch on the game is still refused to the browser (no scrolling or zooming).
  const prevented = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const t = new Touch({ identifier: 8, target: canvas, clientX: 10, clientY: 10 });
    const e = new TouchEvent("touchstart", { cancelable: true, bubbles: true, touches: [t], changedTouches: [t] });
    canvas.dispatchEvent(e);
    canvas.dispatchEvent(new TouchEvent("touchend", { cancelable: true, bubbles: true, touches: [], changedTouches: [t] }));
    return e.defaultPrevented;
  });
  check(prevented, "a cancelable touch on the game was left to the browser");
  check(await holds(page, "scene == Menu"), "the menu is gone");
});

// The offline cache: the page under a service worker that has cached its version.
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) await reload(page);
  await until(() => page.evaluate(() => !!navigator.serviceWorker.controller), "the page under its service worker");
}

test(12, "a new version through a caching server is never mixed with the old", async (context) => {
  const fs = require("fs"), os = require("os"), { execFileSync } = require("child_process");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "voltikon-update-"));
  for (const f of fs.readdirSync(siteDir))
    if (!f.endsWith(".br")) fs.copyFileSync(path.join(siteDir, f), path.join(dir, f));
  const server = await serve(dir, 0, "127.0.0.1", { maxAge: 3600 });
  try {
    const at = `http://127.0.0.1:${server.address().port}/`;
    const page = await context.newPage();
    page.log = [];
    page.on("console", (m) => page.log.push(m.type() + ": " + m.text()));
    await page.goto(at);
    await ready(page);
    await controlled(page);
    // Version 2: the page and its script change together.
    fs.appendFileSync(path.join(dir, "page.js"), "\nwindow.voltikonVersion2 = true;\n");
    fs.writeFileSync(path.join(dir, "index.html"),
                     fs.readFileSync(path.join(dir, "index.html"), "utf8").replace("<title>", '<meta name="version" content="2"><title>'));
    execFileSync("node", [path.join(__dirname, "../../platform/src/web/make_offline.js"), dir,
                          path.join(__dirname, "../../platform/src/web/site/sw-template.js")]);
    // A record earned in version 1 goes along.
    await win(page, 0, 6.5);
    await kept(page, 0, 6.5);
    // Each start looks for a new version; no start mixes the two, and within four the new one is ready (or
    // already taken up at a start).
    const versions = () => page.evaluate(() => [!!document.querySelector('meta[name="version"]'), !!window.voltikonVersion2]);
    let v = [false, false], told = false;
    for (let i = 0; i < 4 && !v[0] && !told; i++) {
      await page.reload();
      await ready(page);
      v = await versions();
      check(v[0] === v[1], `start ${i + 1} mixes the versions: page ${v[0] ? 2 : 1}, script ${v[1] ? 2 : 1}`);
      if (!v[0]) told = !!(await until(() => page.evaluate(() => window.voltikon.updateReady), "a look for the new version", 4000).catch(() => false));
    }
    if (!v[0]) {
      check(told, "four starts did not find the new version");
      await until(() => holds(page, `${STATE}.toldNewVersionReady == true`), "the player told that a new version is ready");
      // On the menu the game says so; taking it up there writes the save and starts the new version.
      const button = page.locator("#update");
      await until(() => button.isVisible(), "the new version shown as ready on the menu", 3000);
      await Promise.all([page.waitForEvent("framenavigated"), button.tap()]);
      await ready(page);
      v = await versions();
      check(v[0] && v[1], `taking up the new version gave page ${v[0] ? 2 : 1}, script ${v[1] ? 2 : 1}`);
    }
    check(await holds(page, "scene == Menu"), "the new version does not run");
    check(near(await record(page, 0), 6.5), "the record of version 1 is gone: " + (await record(page, 0)));
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

for (const file of ["voltikon.wasm", "voltikon.data", "voltikon.js", "page.js"])
  for (const how of ["truncated", "corrupt"])
    test(13, `${file} ${how} in the offline cache is fetched again`, async (context) => {
      const page = await open(context);
      await controlled(page);
      const sizes = await page.evaluate(async ([f, how]) => {
        const c = await caches.open((await caches.keys()).find((k) => k.startsWith("voltikon-")));
        const good = new Uint8Array(await (await c.match("./" + f)).arrayBuffer());
        let bad = good.slice(0, Math.floor(good.length / 2));
        if (how === "corrupt") { bad = good.slice(); for (let i = 0; i < bad.length; i += 97) bad[i] ^= 0x5a; }
        await c.put("./" + f, new Response(bad));
        return good.length;
      }, [file, how]);
      await page.reload();
      await ready(page);
      check(await holds(page, "scene == Menu"), "the game does not run");
      const now = await page.evaluate(async (f) => {
        const c = await caches.open((await caches.keys()).find((k) => k.startsWith("voltikon-")));
        const r = await c.match("./" + f);
        return r ? (await r.arrayBuffer()).byteLength : -1;
      }, file);
      check(now === sizes, `the cache holds ${now} bytes of ${file}, not ${sizes}`);
    });

(async () => {
  const server = await serve(siteDir, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  url = origin + "/";
  browser = await launch();
  let failed = 0, ran = 0;
  const t0 = Date.now();
  for (const c of cases) {
    if (only && !only.test(c.name) && !only.test(String(c.fault))) continue;
    ran++;
    const context = await browser.newContext(PHONE);
    const t = Date.now();
    let timer;
    try {
      // A case that hangs (a page that never answers) fails instead of holding the suite.
      await Promise.race([c.run(context), new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Failure("no end after 90 s")), 90000);
      })]);
      console.log(`ok fault ${c.fault}: ${c.name} (${Date.now() - t} ms)`);
      if (process.env.VOLTIKON_FAULT_LOG) for (const p of context.pages()) if (p.log) console.log("  console: " + p.log.join("\n  console: "));
    } catch (e) {
      failed++;
      console.log(`FAILED fault ${c.fault}: ${c.name}: ${e.message}`);
      for (const p of context.pages()) if (p.log && p.log.length) console.log("  console: " + p.log.slice(-8).join("\n  console: "));
    } finally {
      clearTimeout(timer);
      await context.close().catch(() => {});
    }
  }
  console.log(`fault suite: ${ran - failed} of ${ran} cases pass (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  await browser.close();
  server.close();
  process.exit(failed ? 1 : 0);
})();
