// Debian's Chromium, headless, as the web tests run it: WebGL2 on SwiftShader (there is no GPU here), and
// only WebGL on it. With --use-angle=swiftshader the browser would composite the whole page on SwiftShader
// too, and even a page of plain text would first paint some 0.7 s after navigation in a fresh browser
// (0.1 s this way).
"use strict";
const { chromium } = require("playwright-core");
const ARGS = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader-webgl", "--ignore-gpu-blocklist"];
function launch() {
  return chromium.launch({ executablePath: "/usr/bin/chromium", args: ARGS });
}
// The phone-shaped page: 412x915 CSS pixels at device pixel ratio 2.6, touch.
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, hasTouch: true, isMobile: true };
module.exports = { launch, PHONE, ARGS };
