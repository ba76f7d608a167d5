// Writes sw.js: the service worker that caches every file of this version of the site, named by a hash of
// their contents, so a new build replaces the cache as a whole.
"use strict";
const fs = require("fs"), path = require("path"), crypto = require("crypto");
const site = process.argv[2];
const files = fs.readdirSync(site).filter((f) => fs.statSync(path.join(site, f)).isFile() && f !== "sw.js" &&
                                                 !f.endsWith(".br") && f !== "sw-template.js").sort();
const hash = crypto.createHash("sha256");
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(site, f)));
const version = hash.digest("hex").slice(0, 16);
const template = fs.readFileSync(path.join(site, "sw-template.js"), "utf8");
fs.writeFileSync(path.join(site, "sw.js"),
                 template.replace("__VERSION__", version).replace("__FILES__", JSON.stringify(["./", ...files])));
fs.unlinkSync(path.join(site, "sw-template.js"));
console.log("offline cache " + version + ": " + files.length + " files");
