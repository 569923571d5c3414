// The web player's service worker: it keeps a copy of the whole page, every file of one build
// (site_files.js lists them), so that the page loads and plays with no network. Online every file
// still comes from the server, so a new version shows at the next load; the copy is replaced as a
// whole when a build with other files is served, so that offline the page is always one version.
importScripts('site_files.js');  // SITE_VERSION, SITE_FILES

const COPY_PREFIX = 'zantor-site-';
const COPY = `${COPY_PREFIX}${SITE_VERSION}`;

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const copy = await caches.open(COPY);
        // Past the browser's HTTP cache, so that the copy holds this build and no older file.
        await copy.addAll(SITE_FILES.map((file) => new Request(file, {cache: 'reload'})));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(COPY_PREFIX) && name !== COPY) {
                await caches.delete(name);
            }
        }
        // The page that installed the worker is served by it too: it works offline from then on.
        await self.clients.claim();
    })());
});

async function fromServerOrCopy(request) {
    try {
        return await fetch(request);
    } catch (error) {
        const kept = await caches.match(request, {cacheName: COPY, ignoreSearch: true});
        if (kept === undefined) {
            throw error;
        }
        return kept;
    }
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method === 'GET' && new URL(request.url).origin === self.location.origin) {
        event.respondWith(fromServerOrCopy(request));
    }
});
