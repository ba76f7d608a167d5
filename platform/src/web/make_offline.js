// Writes sw.js: the service worker that caches every file of this version of the site, each with its size
// and SHA-256, under a version named by a hash of them all, so a new build replaces the cache as a whole.
// `node make_offline.js SITE [TEMPLATE]` (the template defaults to SITE/sw-template.js, which is removed).
"use strict";
const fs = require("fs"), path = require("path"), crypto = require("crypto");
const site = process.argv[2];
const templateFile = process.argv[3] || path.join(site, "sw-template.js");
const files = fs.readdirSync(site).filter((f) => fs.statSync(path.join(site, f)).isFile() && f !== "sw.js" &&
                                                 !f.endsWith(".br") && f !== "sw-template.js").sort();
const hash = crypto.createHash("sha256");
const list = [];
for (const f of files) {
  const body = fs.readFileSync(path.join(site, f));
  hash.update(f).update(body);
  const entry = { url: "./" + f, size: body.length, sha256: crypto.createHash("sha256").update(body).digest("hex") };
  // The browser's own files (the icons, the manifest) are cached when the browser asks for them.
  if (/\.(png|webmanifest)$/.test(f)) entry.lazy = true;
  list.push(entry);
}
const version = hash.digest("hex").slice(0, 16);
// The page itself is asked for as the folder.
const index = list.find((e) => e.url === "./index.html");
if (index) list.unshift({ ...index, url: "./" });
const template = fs.readFileSync(templateFile, "utf8");
fs.writeFileSync(path.join(site, "sw.js"),
                 template.replace("__VERSION__", version).replace("__FILES__", JSON.stringify(list)));
if (!process.argv[3]) fs.unlinkSync(templateFile);
console.log("offline cache " + version + ": " + files.length + " files");
