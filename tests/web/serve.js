// A static server for build/web/site: `node serve.js DIR PORT [HOST]`, or required by the browser tests.
// It sends what a real host should: the brotli copy to a browser that takes it, a strong ETag (a hash of the
// bytes sent) with every file and 304 Not Modified to a request that already holds it, so a browser or a
// service worker that asks again for a file it has is answered in a few bytes.
"use strict";
const http = require("http"), fs = require("fs"), path = require("path"), crypto = require("crypto");
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
                ".json": "application/json" };
// options.maxAge: the Cache-Control max-age to send (the usual setup of a host), instead of no-cache.
// options.shape: {bytesPerSecond, latencyMs}: every response waits latencyMs and all of them share one link of
// that speed, as a slow phone network would (it shapes a service worker's traffic too, which the browser's own
// network emulation does not).
// The returned server counts what it sends: server.sent (bytes, headers included) and server.log
// ([{url, status, bytes, at}], at in ms since the server started).
function serve(dir, port, host, options = {}) {
  const t0 = Date.now();
  let linkFreeAt = 0; // when the shaped link has sent everything queued so far
  const send = (res, status, headers, body) => {
    const head = 200 + Object.entries(headers).reduce((n, [k, v]) => n + k.length + String(v).length + 4, 0);
    const bytes = head + (body ? body.length : 0);
    server.sent += bytes;
    const entry = { url: res.voltikonUrl, status, bytes, at: Date.now() - t0 };
    server.log.push(entry);
    if (!options.shape) { res.writeHead(status, headers); res.end(body || undefined); return; }
    const now = Date.now();
    const start = Math.max(now + options.shape.latencyMs, linkFreeAt);
    linkFreeAt = start + (1000 * bytes) / options.shape.bytesPerSecond;
    setTimeout(() => { res.writeHead(status, headers); res.end(body || undefined); entry.done = Date.now() - t0; }, linkFreeAt - now);
  };
  const server = http.createServer((req, res) => {
    res.voltikonUrl = req.url;
    let p = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (p.endsWith("/")) p += "index.html";
    const file = path.join(dir, path.normalize(p).replace(/^(\.\.[/\\])+/, ""));
    if (!file.startsWith(path.resolve(dir))) { send(res, 403, {}, null); return; }
    fs.readFile(file, (err, body) => {
      if (err) { send(res, 404, {}, Buffer.from("not found")); return; }
      const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                        "Cache-Control": options.maxAge ? "max-age=" + options.maxAge : "no-cache" };
      // The brotli copy when the browser takes it, as a real server would send it.
      const br = file + ".br";
      if (/\bbr\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(br)) {
        headers["Content-Encoding"] = "br";
        body = fs.readFileSync(br);
      }
      headers["Vary"] = "Accept-Encoding";
      headers["ETag"] = '"' + crypto.createHash("sha256").update(body).digest("hex").slice(0, 32) + '"';
      const held = (req.headers["if-none-match"] || "").split(/\s*,\s*/).map((t) => t.replace(/^W\//, ""));
      if (held.includes(headers["ETag"])) { send(res, 304, { ETag: headers["ETag"], "Cache-Control": headers["Cache-Control"] }, null); return; }
      send(res, 200, headers, body);
    });
  });
  server.sent = 0;
  server.log = [];
  return new Promise((resolve) => server.listen(port, host || "127.0.0.1", () => resolve(server)));
}
module.exports = { serve };
if (require.main === module) {
  const [dir, port, host] = process.argv.slice(2);
  serve(path.resolve(dir), Number(port || 8080), host).then((s) => {
    const a = s.address();
    console.log(`Voltikon on http://${a.address === "0.0.0.0" ? "<this machine's address>" : a.address}:${a.port}/`);
  });
}
