// Times as the player shows them: whole minutes and seconds, "1:05", cut down as fc14 cuts them.

export const EXACT_RATE = 22050;

export function minutes(samples, rate = EXACT_RATE) {
    const seconds = Math.floor(samples / rate);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
