// Where a first visit's start-up time goes, over several fresh page loads in headless Chromium on the
// phone-shaped page of the browser test: `node loadtime.js SITE_DIR [RUNS]`. A measuring tool, not a test
// (timing depends on the machine). Each run starts Chromium afresh and loads the page twice, each time in a
// new context (nothing cached): the first load pays for the browser's own start (its GPU process, here
// SwiftShader), as the browser test's first load does; the second is a visit in a browser already running.
"use strict";
const path = require("path");
const { launch, PHONE } = require("./browser.js");
const { serve } = require("./serve.js");

const [siteDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg) || 5;

(async () => {
  const server = await serve(path.resolve(siteDir), 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const measure = async (browser) => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.voltikon && window.voltikon.ready, null, { timeout: 30000 });
    // Paint entries come when the compositor reports the frame, which may be after the game is ready.
    await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length, null, { timeout: 5000 })
      .catch(() => {});
    const r = await page.evaluate(() => {
      const r = { menu: 0, paint: NaN, text: NaN };
      for (const p of performance.getEntriesByType("paint")) r[p.name === "first-paint" ? "paint" : "text"] = p.startTime;
      const nav = performance.getEntriesByType("navigation")[0];
      r.html = nav.responseEnd;
      for (const e of performance.getEntriesByType("resource")) {
        const name = e.name.split("/").pop();
        if (/^voltikon\.(js|wasm|data)$/.test(name)) r[name] = e.responseEnd;
      }
      for (const m of performance.getEntriesByType("mark")) if (m.name.startsWith("voltikon-")) r[m.name.slice(9)] = m.startTime;
      r.menu = r.ready;
      return r;
    });
    await context.close();
    return r;
  };
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    cold.push(await measure(browser));
    warm.push(await measure(browser));
    await browser.close();
  }
  const table = (title, rows) => {
    console.log(title + " (ms after navigation, each run, then the range)");
    for (const k of Object.keys(rows[0])) {
      const v = rows.map((r) => r[k]);
      const ok = v.filter((x) => typeof x === "number" && !Number.isNaN(x));
      if (!ok.length) continue;
      console.log(`  ${k.padEnd(13)} ${v.map((x) => (typeof x === "number" ? x.toFixed(0) : "-").padStart(5)).join(" ")}   ` +
                  `(${Math.min(...ok).toFixed(0)}-${Math.max(...ok).toFixed(0)})`);
    }
  };
  table("first load after the browser started", cold);
  table("a load in a running browser", warm);
  server.close();
})();
