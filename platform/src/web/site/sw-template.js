// Keeps every file of one version of the game, so it starts with no network. Each file comes with its size
// and SHA-256 from the build: a version is cached only whole and as built, and what the cache holds is checked
// at every start and fetched again where it is wrong. A file is first taken from the browser's HTTP cache (on
// a first visit the page has just downloaded it, and downloading it again would double the visit's bytes);
// one that is not this version's (a host's cache may still hold the last version's) is fetched again past that
// cache. The icons and the manifest are the browser's, not the game's: they are kept when the browser asks
// for them rather than downloaded at install.
"use strict";
const VERSION = "voltikon-__VERSION__";
const FILES = __FILES__; // [{url, size, sha256, lazy}], "./" first
const hex = (buf) => Array.from(new Uint8Array(buf), (b) => b.toString(16).padStart(2, "0")).join("");
async function good(file, response) {
  if (!response || !response.ok) return false;
  const body = await response.clone().arrayBuffer();
  return body.byteLength === file.size && hex(await crypto.subtle.digest("SHA-256", body)) === file.sha256;
}
async function fetchGood(file) {
  try {
    const held = await fetch(file.url, { cache: "force-cache", credentials: "same-origin" });
    if (await good(file, held)) return held;
  } catch (err) {}
  const r = await fetch(file.url, { cache: "reload", credentials: "same-origin" });
  if (!(await good(file, r))) throw new Error(file.url + " is not the file of version " + VERSION);
  return r;
}
self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(VERSION).then((c) =>
    Promise.all(FILES.filter((f) => !f.lazy).map((f) => fetchGood(f).then((r) => c.put(f.url, r))))));
});
self.addEventListener("activate", (e) => {
  e.waitUntil(caches.keys().then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
// The page asks for a waiting version to take over (at the next start, or when the player takes it up).
self.addEventListener("message", (e) => { if (e.data === "activate") self.skipWaiting(); });
// Every file the cache holds, as built; a wrong or missing one is fetched again when the network allows.
let checking = null;
function check() {
  if (!checking)
    checking = caches.open(VERSION).then((c) => Promise.all(FILES.map(async (f) => {
      const held = await c.match(f.url);
      if (f.lazy && !held) return;
      if (await good(f, held)) return;
      try { await c.put(f.url, await fetchGood(f)); } catch (err) { await c.delete(f.url); }
    }))).finally(() => { checking = null; });
  return checking;
}
self.addEventListener("fetch", (e) => {
  if (e.request.method !== "GET") return;
  const url = new URL(e.request.url);
  if (url.origin !== location.origin) return;
  const name = "./" + url.pathname.slice(new URL("./", location.href).pathname.length);
  const file = FILES.find((f) => f.url === name || (name === "./index.html" && f.url === "./"));
  if (!file) return;
  // A start checks the cache before the page is served; the page's own files then come from it.
  const ready = e.request.mode === "navigate" ? check() : Promise.resolve();
  e.respondWith(ready.then(() => caches.open(VERSION)).then(async (c) => {
    const hit = await c.match(file.url);
    if (hit || !file.lazy) return hit || fetch(e.request);
    const r = await fetch(e.request);
    if (await good(file, r)) await c.put(file.url, r.clone());
    return r;
  }));
});
