// Keeps the installed game playable offline after a first visit. Every file of
// one build of the site is cached under that build's version (written into this
// file when the site is built, so a new build is a new worker); the worker of a
// new build fills its own cache and removes the caches of older ones. The
// game's backend calls (/api/...) and the sign-in pages (/dev-idp/..., /identity/...) never go through a cache.
const VERSION = '@GG_SITE_VERSION@';
const FILES = @GG_SITE_FILES@;
const CACHE = `gemguard-${VERSION}`;
const PREFIX = 'gemguard-';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Fetched past the browser's HTTP cache: this build's bytes, not an older copy.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function isBackendCall(url) {
  const scope = new URL(self.registration.scope);
  return url.origin !== scope.origin || url.pathname.startsWith('/api/') || url.pathname === '/api' ||
    url.pathname.startsWith('/dev-idp/') || url.pathname.startsWith('/identity/');
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (isBackendCall(url)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself is one file whatever its query (?scene=..., ?seed=...).
    const key = request.mode === 'navigate' ? new URL('./', self.registration.scope).href : request;
    const hit = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
    if (hit) return hit;
    return fetch(request);
  })());
});
