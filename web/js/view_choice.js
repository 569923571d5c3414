// Which of the views the user shows: the pattern view and the voices' oscilloscopes, both on a
// first visit. The browser keeps the choice from visit to visit, as it keeps the sound chosen.
const KEY = 'zantor.views';

export const DEFAULT_VIEWS = Object.freeze({patterns: true, scopes: true});

export function storedViews() {
    try {
        const kept = JSON.parse(localStorage.getItem(KEY));
        if (kept === null || typeof kept !== 'object') {
            return DEFAULT_VIEWS;
        }
        const shown = (name) => typeof kept[name] === 'boolean' ? kept[name] : DEFAULT_VIEWS[name];
        return {patterns: shown('patterns'), scopes: shown('scopes')};
    } catch {
        return DEFAULT_VIEWS;  // not JSON, or a browser that keeps nothing for the page
    }
}

export function storeViews(views) {
    try {
        localStorage.setItem(KEY, JSON.stringify(views));
    } catch {
        // A browser that keeps nothing for the page: the choice holds until the page closes.
    }
}
