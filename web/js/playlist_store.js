// The playlist kept from visit to visit in the browser's IndexedDB: each entry's name and bytes,
// and which one was shown, as far as KEPT_BYTES of modules go. A browser that keeps nothing for
// the page (a private window may not) has the playlist until the page closes, as before.
const DATABASE = 'zantor';
const STORE = 'playlist';
const ENTRIES = 'entries';
const CURRENT = 'current';

// Modules are a few kilobytes each: this keeps thousands, and stays far below what browsers
// give a site.
export const KEPT_BYTES = 32 * 1024 * 1024;

function openDatabase() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// Runs `work` on the store in one transaction: the result of the request it makes.
async function inStore(mode, work) {
    const database = await openDatabase();
    try {
        return await new Promise((resolve, reject) => {
            const transaction = database.transaction(STORE, mode);
            const request = work(transaction.objectStore(STORE));
            transaction.oncomplete = () => resolve(request.result);
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error);
        });
    } finally {
        database.close();
    }
}

// The entries that fit in KEPT_BYTES, from the first on.
function withinCap(entries) {
    let bytes = 0;
    let count = 0;
    while (count < entries.length && bytes + entries[count].bytes.length <= KEPT_BYTES) {
        bytes += entries[count].bytes.length;
        count += 1;
    }
    return entries.slice(0, count);
}

// Keeps `entries` ([{name, bytes, href}], in playlist order; href: the address of a module that
// came by a link, else undefined). Returns how many were kept, or null when
// the browser keeps nothing for the page.
export async function keepPlaylist(entries) {
    const kept = withinCap(entries).map(({name, bytes, href}) => ({name, bytes, href}));
    try {
        await inStore('readwrite', (store) => store.put(kept, ENTRIES));
        return kept.length;
    } catch {
        return null;
    }
}

// Kept apart from the entries, so that moving along the playlist does not write all of them.
export async function keepCurrent(index) {
    try {
        await inStore('readwrite', (store) => store.put(index, CURRENT));
    } catch {
        // Nothing kept for the page: the next visit starts at the first entry.
    }
}

// {entries: [{name, bytes, href}], current} as last kept; no entries when none were.
export async function keptPlaylist() {
    try {
        const entries = (await inStore('readonly', (store) => store.get(ENTRIES))) ?? [];
        const current = (await inStore('readonly', (store) => store.get(CURRENT))) ?? 0;
        return {entries, current};
    } catch {
        return {entries: [], current: 0};
    }
}
