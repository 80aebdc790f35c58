// The web edition's service worker: a copy of the site for use without a
// network, one for each copy of the site by its path, the page answered
// from it. make_service_worker.py fills in the names and the version.
//
// It keeps the page, its scripts and style (FILES) when installed, and each
// program's code (PROGRAMS) once a page has used it, so a first visit
// downloads only what it runs. A new build (a version made from the files'
// contents) is fetched into a cache of its own, with the programs the old
// one kept, and takes over once no page of the old one is open, or at once
// when a page asks (its "Доступна новая версия"), so a page never mixes
// the files of two builds. Two builds on one origin keep their caches.
"use strict";

const VERSION = "@VERSION@";
const FILES = "@FILES@";
const PROGRAMS = "@PROGRAMS@";
const SCOPE = new URL(self.registration.scope);
// A space cannot occur in a URL's path, so no path's prefix is another's.
const PREFIX = `practicum ${SCOPE.pathname} `;
const CACHE = `${PREFIX}${VERSION}`;

// Asked of the server again (an unchanged file costs a revalidation only),
// so no stale copy of an earlier build gets in.
function fresh(name) {
  return new Request(name, { cache: "no-cache" });
}

// This path's other caches: earlier builds, and an older worker's cache
// ("practicum-VERSION", one name for every path) that holds this path's page.
async function earlierCaches() {
  const earlier = [];
  for (const name of await caches.keys()) {
    if (name === CACHE) continue;
    if (name.startsWith(PREFIX)) earlier.push(name);
    else if (/^practicum-/.test(name) && (await (await caches.open(name)).match(new URL("index.html", SCOPE)))) {
      earlier.push(name);
    }
  }
  return earlier;
}

// The programs an earlier build of this path kept, kept by this one too.
async function programsKeptBefore() {
  const kept = new Set();
  for (const name of await earlierCaches()) {
    const cache = await caches.open(name);
    for (const program of PROGRAMS) if (await cache.match(new URL(program, SCOPE))) kept.add(program);
  }
  return [...kept];
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll([...FILES, ...(await programsKeptBefore())].map(fresh));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    await Promise.all((await earlierCaches()).map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

// A program the page has used, kept unless it is already.
async function keep(program) {
  const cache = await caches.open(CACHE);
  if (!(await cache.match(program))) await cache.add(fresh(program));
}

// From a page: the programs it has started, to keep; or a page's word to
// take over now.
self.addEventListener("message", (event) => {
  const data = event.data || {};
  if (data.takeOver) {
    event.waitUntil(self.skipWaiting());
  } else if (Array.isArray(data.keep)) {
    event.waitUntil(Promise.all(data.keep.filter((name) => PROGRAMS.includes(name)).map(keep))
      .catch((error) => console.warn(`keeping programs: ${error.message}`)));
  }
});

// The page itself, whatever its query (?program=...), or a file of the site;
// anything else goes to the network as usual.
function siteName(request) {
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return null;
  const name = url.pathname.slice(SCOPE.pathname.length);
  if (request.mode === "navigate" && (name === "" || name === "index.html")) return "index.html";
  return FILES.includes(name) || PROGRAMS.includes(name) ? name : null;
}

// A program not kept yet comes from the network (the page then asks for it
// to be kept).
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const name = siteName(event.request);
  if (name === null) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name))
    .then((response) => response || fetch(event.request)));
});
