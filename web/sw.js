// sw.js -- the page's service worker: keeps one build's files so the game starts and plays without the network.
//
// ./web.sh writes the build's name and the SHA-256 of every file of it below. The rules:
// - Installing fetches every file afresh and keeps it only if its bytes are the listed ones, so a cache
//   never holds files of two builds (a host caught halfway through an upload fails the install, which the
//   browser tries again on a later visit).
// - The cache is named after the build. Once a new build's worker takes over, every other cache of the
//   game is removed.
// - The page itself comes from the network while there is one, so a visit gets the newest build at once,
//   and from the cache without one. The page asks for skyhook.js and skyhook.wasm with ?build=NAME: a
//   request for this worker's build is answered from its cache, one for another build goes to the network,
//   so a page never runs with the script or WebAssembly of another build.
'use strict';
const BUILD = '@BUILD@';
const FILES = {
    // @FILES@ (each file of the build and its SHA-256, written in by web/assemble_site.sh)
};
const PREFIX = 'skyhook-';
const CACHE = PREFIX + BUILD;

const hex = (bytes) => [...new Uint8Array(bytes)].map((b) => b.toString(16).padStart(2, '0')).join('');

async function keep(cache, name) {
    const response = await fetch(name, { cache: 'reload' });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const bytes = await response.arrayBuffer();
    const sum = hex(await crypto.subtle.digest('SHA-256', bytes));
    if (sum !== FILES[name]) throw new Error(`${name} on the host is not the one of build ${BUILD}`);
    await cache.put(name, new Response(bytes, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } }));
}

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(Object.keys(FILES).map((name) => keep(cache, name))))
        .catch((error) => caches.delete(CACHE).then(() => { throw error; })));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((names) =>
        Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const url = new URL(request.url);
    const scope = new URL(self.registration.scope);
    if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    if (request.mode === 'navigate') {
        event.respondWith(fetch(request).catch(() => caches.open(CACHE).then((cache) => cache.match('index.html'))
            .then((page) => page || Response.error())));
        return;
    }
    const name = url.pathname.slice(scope.pathname.length);
    const build = url.searchParams.get('build');
    if (!(name in FILES) || (build !== null && build !== BUILD)) return;
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(name)).then((kept) => kept || fetch(request)));
});
