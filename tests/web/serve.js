// A static server for build/web/site: `node serve.js DIR PORT [HOST]`, or required by the browser test.
"use strict";
const http = require("http"), fs = require("fs"), path = require("path");
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
                ".json": "application/json" };
// options.maxAge: the Cache-Control max-age to send (the usual setup of a host), instead of no-cache.
function serve(dir, port, host, options = {}) {
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (p.endsWith("/")) p += "index.html";
    const file = path.join(dir, path.normalize(p).replace(/^(\.\.[/\\])+/, ""));
    if (!file.startsWith(path.resolve(dir))) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end("not found"); return; }
      const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": options.maxAge ? "max-age=" + options.maxAge : "no-cache" };
      // The brotli copy when the browser takes it, as a real server would send it.
      const br = file + ".br";
      if (/\bbr\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(br)) {
        headers["Content-Encoding"] = "br";
        body = fs.readFileSync(br);
      }
      res.writeHead(200, headers);
      res.end(body);
    });
  });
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
