// What the library offers the page: the names of its sounds and filters and its limits (rates,
// gains, module sizes), read from zantor.wasm once the page has loaded it (takeOffer) and the
// same from then on. The page states none of them itself; nothing that needs them runs before
// they are taken, as nothing opens or plays a module without the library.
const offer = {sounds: [], filters: [], limits: new Map()};

export function takeOffer(library) {
    Object.assign(offer, library.offer());
}

// The names of the sounds ("exact", "hifi") and of the filters ("none", "a500"...), each list in
// the order of their zantor_sound or zantor_filter values.
export function soundNames() {
    return offer.sounds;
}

export function filterNames() {
    return offer.filters;
}

// The value of the header's constant `name`, such as ZANTOR_EXACT_RATE.
export function limit(name) {
    const value = offer.limits.get(name);
    if (value === undefined) {
        throw new Error(`zantor.wasm states no ${name}`);
    }
    return value;
}
