// Keeps the page working offline. Every file the page needs is stored on install, in a cache named
// after the build, and served from there first. The network update is the whole build at once: the
// browser checks this script on every visit, a new build changes VERSION, the new worker stores the
// new set and the old cache goes, so the page never mixes one build's app with another's assets.
'use strict';

const VERSION = '@VERSION@';
const CACHE = `tunas-${VERSION}`;
const FILES = [
  './',
  'index.html',
  'page.js',
  'tunas.js',
  'tunas.wasm',
  // The asset packages (web/pack.py), written in by the build.
  @PACKAGES@,
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
  'icon-maskable-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated with the server, so a file the browser kept from an older build is not stored here.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith('tunas-') && n !== CACHE).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

// The page's address may carry launch parameters and configuration (index.html?p1=...): every
// visit to the page is the one stored page.
async function fromCache(request) {
  const cache = await caches.open(CACHE);
  const hit = request.mode === 'navigate'
    ? await cache.match('index.html') || await cache.match('./')
    : await cache.match(request);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fromCache(request));
});
