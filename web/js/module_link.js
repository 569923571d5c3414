// Links to a module on the page's own site and a time in it: "#url=modules/x.fc4&t=90" opens
// modules/x.fc4 (relative to the page) at 1:30. A link names a module on this site only: one that
// names another origin is refused before anything is fetched, so that a link someone sends can
// never make the page fetch from elsewhere.

// {href, named, seconds} for the link in `hash` (`named` as the link gives it), {error: line}
// for one that cannot be followed, null for a hash that names no module. `page` is the page's
// own URL.
export function linkedModule(hash, page) {
    const fields = new URLSearchParams(hash.replace(/^#/, ''));
    const named = fields.get('url');
    if (named === null || named === '') {
        return null;
    }
    let url;
    try {
        url = new URL(named, page);
    } catch {
        return {error: `cannot open ${named}: it is not a link to a module`};
    }
    if (url.origin !== new URL(page).origin) {
        return {error: `cannot open ${named}: a link opens modules of this site only`};
    }
    const seconds = Number(fields.get('t') ?? 0);
    return {href: url.href, named, seconds: Number.isFinite(seconds) && seconds > 0 ? seconds : 0};
}

// The module at `href` (of this site) as a file named as its last path segment; the error's
// message names it `shownAs`.
export async function fetchModule(href, shownAs) {
    let response;
    try {
        response = await fetch(href);
    } catch (error) {
        throw new Error(`cannot open ${shownAs}: ${error.message}`);
    }
    if (!response.ok) {
        throw new Error(`cannot open ${shownAs}: ${response.status} ${response.statusText}`);
    }
    const name = decodeURIComponent(new URL(href).pathname.split('/').pop());
    return new File([await response.arrayBuffer()], name);
}

// The page's address with the link to the module at `href` at whole `seconds` into it, the
// module named relative to the page where it lies below it.
export function linkTo(href, seconds, page) {
    const base = new URL('./', page).href;
    const named = href.startsWith(base) ? href.slice(base.length) : new URL(href).pathname;
    // Its slashes kept, so that the link reads as the path it is.
    const path = encodeURIComponent(named).replaceAll('%2F', '/');
    const address = new URL(page);
    address.hash = `url=${path}&t=${Math.floor(seconds)}`;
    return address.href;
}
