// The browser game on a phone-shaped page in headless Chromium, played by real touch events (CDP), step by
// step with a screenshot each: `node play.test.js SITE_DIR SHOTS_DIR`. Exits non-zero on the first failure.
// Beside each screenshot NN-name.png it writes what the desktop needs to draw the same state (compare.js):
// NN-name.vsc, the touches of this page load as a scenario script that ends at the frame on screen, and
// NN-name.save.dat, the save file the page load started with (none on the first).
"use strict";
const path = require("path"), fs = require("fs");
const { launch, PHONE } = require("./browser.js");
const { serve } = require("./serve.js");

const [siteDir, shotsDir] = process.argv.slice(2).map((p) => path.resolve(p));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let page, cdp, step = 0;
let startSave = null; // the save file this page load started from
const errors = [];

function fail(what) { throw new Error(what); }

async function expectLine(line) {
  return page.evaluate((l) => window.voltikon.expect(l), line);
}
async function expectHolds(line) {
  const r = await expectLine(line);
  if (!r.holds) fail(`expect ${line}: actual ${r.actual}${r.error ? " (" + r.error + ")" : ""}`);
}
async function waitUntil(line, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  let r;
  while (Date.now() < end) {
    r = await expectLine(line);
    if (r.holds) return;
    await sleep(50);
  }
  fail(`waituntil ${line}: still ${r && r.actual} after ${seconds} s`);
}
async function pointOf(object) {
  const p = await page.evaluate((o) => window.voltikon.screenPoint(o), object);
  if (p.error) fail(`screenPoint ${object}: ${p.error}`);
  return p;
}
async function touch(type, points) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}
async function down(...objects) {
  const pts = [];
  for (let i = 0; i < objects.length; i++) pts.push({ ...(await pointOf(objects[i])), id: i + 1 });
  await touch("touchStart", pts);
  return pts;
}
async function tap(object) {
  await down(object);
  await sleep(80);
  await touch("touchEnd", []);
  await sleep(80);
}
// A screenshot of the game held still, with the script that brings the desktop to the same frame (unless
// `canvas` is false: the page's own screen covers the game).
async function shot(name, canvas = true) {
  step++;
  const base = path.join(shotsDir, `${String(step).padStart(2, "0")}-${name}`);
  await sleep(150);
  if (canvas) {
    await page.evaluate(() => window.voltikon.hold(true));
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
  await page.screenshot({ path: base + ".png" });
  if (canvas) {
    fs.writeFileSync(base + ".vsc", await page.evaluate(() => window.voltikon.recording()));
    if (startSave) fs.writeFileSync(base + ".save.dat", startSave);
    await page.evaluate(() => window.voltikon.hold(false));
  }
  console.log(`ok ${step} ${name}`);
}
// The save file as it stands (and as the next page load will read it from IndexedDB).
async function currentSave() {
  const bytes = await page.evaluate(() => (FS.analyzePath("/data/save.dat").exists ? Array.from(FS.readFile("/data/save.dat")) : null));
  return bytes && Buffer.from(bytes);
}
async function started() {
  await page.waitForFunction(() => window.voltikon && window.voltikon.ready, null, { timeout: 30000 });
}

(async () => {
  fs.mkdirSync(shotsDir, { recursive: true });
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  let status = 0;
  try {
    const context = await browser.newContext(PHONE);
    // The page records the touches, for the desktop to replay (compare.js).
    await context.addInitScript(() => { window.voltikonRecord = true; });
    page = await context.newPage();
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));
    cdp = await context.newCDPSession(page);

    const t0 = Date.now();
    await page.goto(url);
    // (the loading screen is gone again by the time the game is ready, which may be before a check for it)
    await started();
    const testMs = Date.now() - t0;
    const menuMs = await page.evaluate(() => performance.getEntriesByName("voltikon-ready")[0].startTime);
    // The paint entry comes when the compositor reports the frame, which may be after the game is ready.
    await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length, null, { timeout: 5000 })
      .catch(() => {});
    const loadingMs = await page.evaluate(() => {
      const p = performance.getEntriesByName("first-contentful-paint")[0];
      return p ? p.startTime : NaN;
    });
    console.log(`loading screen at ${loadingMs.toFixed(0)} ms, menu at ${menuMs.toFixed(0)} ms after navigation ` +
                `(${testMs} ms in the test)`);
    await expectHolds("scene == Menu");
    await shot("menu");

    // A touch the system cancels does nothing: Options stays unpressed.
    await down("Canvas/Options");
    await sleep(100);
    await touch("touchCancel", []);
    await sleep(600);
    await expectHolds("scene == Menu");
    await shot("menu-after-cancelled-touch");

    // The menu knob, turned by taps, goes on to the first level.
    for (let i = 0; i < 4; i++) {
      if ((await expectLine("Knob01.001.Knob01Controller.phase == 2")).holds) break;
      await tap("Knob01.001");
      await sleep(400);
    }
    await waitUntil("scene == Level0101", 15);
    await shot("level0101");

    await sleep(300);
    await down("Button01_1");
    await waitUntil("LevelController.LevelFinished.finished == true", 3);
    await touch("touchEnd", []);
    await waitUntil("inGameGUI/Canvas3/NextButton shown == true", 5);
    await expectHolds("file save.dat exists");
    await shot("level0101-won");
    await sleep(500);
    await tap("inGameGUI/Canvas3/NextButton");
    await waitUntil("scene == Level0102", 5);

    // Level 0102: both switches, then both buttons with two fingers at once.
    await sleep(300);
    await tap("Switch02_1");
    await tap("Switch02_2");
    await waitUntil("Switch02_2.Switch02Controller.phase == true", 2);
    await down("Button01_1", "Button01_2");
    await waitUntil("LevelController.LevelFinished.finished == true", 3);
    await touch("touchEnd", []);
    await waitUntil("inGameGUI/Canvas3/NextButton shown == true", 5);
    await shot("level0102-won");
    await sleep(500);
    await tap("inGameGUI/Canvas3/NextButton");
    await waitUntil("scene == Level0103", 5);

    // The browser's Back is the back key: out of the level to the level selector (there is a record now).
    await sleep(300);
    await page.goBack();
    await waitUntil("scene == LevelSelector", 5);
    await shot("back-to-selector");

    // The record survives a reload (saved to IndexedDB) ...
    await page.waitForFunction(() => window.voltikon.saves > 0, null, { timeout: 5000 });
    startSave = await currentSave();
    await page.reload();
    await started();
    // (the game state reads the save file in its first frame)
    await waitUntil("GameSaveLoadController.GameSaveLoadController.levelRecord[0] within 0.05 100", 3);
    await expectHolds("GameSaveLoadController.GameSaveLoadController.levelRecord[1] within 0.05 100");
    await shot("reloaded");

    // ... and the game starts with no network, from the offline cache.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    startSave = await currentSave();
    await page.reload();
    await started();
    await expectHolds("scene == Menu");
    await shot("offline");

    // Quit: a page has no app to close, so the game ends on a screen that starts it again with a tap.
    await sleep(300);
    await tap("Canvas/Quit");
    await page.waitForSelector("#closed", { state: "visible", timeout: 5000 });
    const closedText = await page.textContent("#closed");
    if (!closedText.includes("Tap to play again")) fail(`after Quit the page shows "${closedText}"`);
    await shot("quit", false);
    await Promise.all([page.waitForNavigation(), page.tap("#closed")]);
    await started();
    await expectHolds("scene == Menu");

    if (errors.length) fail("console errors:\n" + errors.join("\n"));
    console.log("browser test: ok");
  } catch (e) {
    console.error("browser test FAILED at step " + (step + 1) + ": " + e.message);
    if (errors.length) console.error("console errors:\n" + errors.join("\n"));
    if (page) await page.screenshot({ path: path.join(shotsDir, "failed.png") }).catch(() => {});
    status = 1;
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(status);
})();
