// Times as the player counts and shows them: frames of a sound, and whole minutes and seconds,
// "1:05", cut down as fc14 cuts them. The rates are the library's.
import {limit} from './library_offer.js';

// `samples` at `rate`, the exact sound's unless given.
export function minutes(samples, rate = limit('ZANTOR_EXACT_RATE')) {
    const seconds = Math.floor(samples / rate);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// The frames that `ticks` ticks last at `rate`, as the library counts them: tick k runs before
// frame k x rate / ticks a second, the fraction cut off.
export function framesOfTicks(ticks, rate) {
    return Math.floor(ticks * rate / limit('ZANTOR_TICK_RATE'));
}
