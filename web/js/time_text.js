// Times as the player counts and shows them: frames of a sound, and whole minutes and seconds,
// "1:05", cut down as fc14 cuts them.

export const EXACT_RATE = 22050;
const TICK_RATE = 50;  // the replayer's ticks a second

export function minutes(samples, rate = EXACT_RATE) {
    const seconds = Math.floor(samples / rate);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// The frames that `ticks` ticks last at `rate`, as the library counts them: tick k runs before
// frame k x rate / 50, the fraction cut off.
export function framesOfTicks(ticks, rate) {
    return Math.floor(ticks * rate / TICK_RATE);
}
