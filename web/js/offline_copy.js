// Asks the browser to keep the page for offline use (service_worker.js). Where it cannot, as on a
// page opened from a file or served without HTTPS from another machine, the page works as before,
// online only, so a refusal is no error to show.
export function keepOfflineCopy() {
    navigator.serviceWorker?.register(new URL('../service_worker.js', import.meta.url))
        .catch(() => {});
}
