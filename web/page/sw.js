// The page's service worker: every file of the page and its engines is
// kept in a cache as it is fetched (and all of them at install), so the
// page plays and analyses with no network after the first visit. The
// network comes first while there is one, so a new build is seen at once.
// A response is kept whole, with its headers: the cross-origin isolation
// headers that kavo2 needs come from the cache as they came from the server.
"use strict";

const CacheName = "kavo-ember-page-1";
const PageFiles = [
  "./",
  "app.js",
  "app.css",
  "kavo.mjs",
  "kavo1.js",
  "kavo1.js?messages=objects",
  "kavo1.wasm",
  "kavo2.js",
  "kavo2.js?messages=objects",
  "kavo2.wasm",
  "kavo2.worker.js",
  "manifest.json",
  "icon.svg",
  "icon-192.png",
  "icon-512.png",
];

// Each file on its own: one that a build does not have is left out.
async function keepAll() {
  const cache = await caches.open(CacheName);
  await Promise.all(
    PageFiles.map(async (file) => {
      try {
        const response = await fetch(file, { cache: "no-cache" });
        if (response.ok) await cache.put(file, response);
      } catch {
        // offline at install: kept on the next visit
      }
    }),
  );
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepAll().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  const old = caches
    .keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CacheName).map((k) => caches.delete(k))));
  event.waitUntil(old);
});

async function answer(request) {
  const cache = await caches.open(CacheName);
  try {
    const response = await fetch(request);
    if (response.ok && response.type === "basic") await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const kept = (await cache.match(request)) ?? (await cache.match(request, { ignoreSearch: true }));
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(answer(event.request));
});
