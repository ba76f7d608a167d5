// Where a first visit's start-up time goes, over several fresh page loads in headless Chromium on the
// phone-shaped page of the browser test: `node loadtime.js SITE_DIR [RUNS]`. A measuring tool, not a test
// (timing depends on the machine). Each run is a new browser context, so nothing is cached.
"use strict";
const path = require("path");
const { chromium } = require("playwright-core");
const { serve } = require("./serve.js");

const [siteDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg) || 5;

(async () => {
  const server = await serve(path.resolve(siteDir), 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist"],
  });
  const rows = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6,
                                               hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.voltikon && window.voltikon.ready, null, { timeout: 30000 });
    rows.push(await page.evaluate(() => {
      const r = { menu: performance.now() };
      const fcp = performance.getEntriesByName("first-contentful-paint")[0];
      r.paint = fcp ? fcp.startTime : NaN;
      const nav = performance.getEntriesByType("navigation")[0];
      r.html = nav.responseEnd;
      for (const e of performance.getEntriesByType("resource")) {
        const name = e.name.split("/").pop();
        if (/^voltikon\.(js|wasm|data)$/.test(name)) r[name] = e.responseEnd;
      }
      for (const m of performance.getEntriesByType("mark")) if (m.name.startsWith("voltikon-")) r[m.name.slice(9)] = m.startTime;
      return r;
    }));
    await context.close();
  }
  await browser.close();
  server.close();
  const keys = Object.keys(rows[0]);
  for (const k of keys) {
    const v = rows.map((r) => r[k]).filter((x) => !Number.isNaN(x) && x !== undefined).sort((a, b) => a - b);
    if (!v.length) continue;
    console.log(`${k.padEnd(14)} ${v.map((x) => x.toFixed(0).padStart(5)).join(" ")}   (${v[0].toFixed(0)}-${v[v.length - 1].toFixed(0)} ms)`);
  }
})();
