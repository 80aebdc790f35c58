// The web edition's service worker: on the first visit it keeps a copy of
// the whole site, and it answers the page from that copy, so the page and
// every program run without a network once the site has been opened.
// make_service_worker.py fills in the site's files and a version made from
// their contents: a new build is fetched whole into a cache of its own (in
// the background of a visit) and takes over from the old one once no page of
// the old one is open, so a page never mixes the files of two builds.
"use strict";

const VERSION = "@VERSION@";
const FILES = "@FILES@";
const CACHE = `practicum-${VERSION}`;

// Each file asked of the server again (an unchanged one costs a
// revalidation only), so no stale copy of an earlier build gets in.
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("practicum-") && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page itself, whatever its query (?program=...), or a file of the site;
// anything else goes to the network as usual.
function cachedName(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate" && (name === "" || name === "index.html")) return "index.html";
  return FILES.includes(name) ? name : null;
}

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const name = cachedName(event.request);
  if (name === null) return;
  event.respondWith(caches.match(name, { cacheName: CACHE })
    .then((response) => response || fetch(event.request)));
});
