// What the renderer has sent of the blocks it rendered, kept for as long as they may still be
// heard: where the ticks change, and the voices' own samples. The views look up in it what is
// heard at a frame of the tune.

// Blocks further behind the newest than this are let go: the sound the output still holds, the
// ring's two blocks and more.
const KEPT_SECONDS = 2;

export class HeardSound {
    constructor() {
        this.clear();
    }

    // For a tune that starts, or a renderer of another sound.
    clear(rate = 1) {
        this.blocks = [];
        this.rate = rate;
        this.received = 0;  // blocks added since: a change of them tells a view to draw again
    }

    // A block the renderer sent ({start, frames, ticks, voices}). The renderer renders again from
    // what is heard after a seek or a mute: the blocks it had sent from there on are no longer
    // what plays.
    add(block) {
        const kept = this.blocks.filter((older) => older.start < block.start);
        const from = block.start - KEPT_SECONDS * this.rate;
        this.blocks = kept.filter((older) => older.start + older.frames > from);
        if (this.blocks.length > 0) {
            const last = this.blocks[this.blocks.length - 1];
            last.frames = Math.min(last.frames, block.start - last.start);
        }
        this.blocks.push(block);
        this.received += 1;
    }

    blockAt(frame) {
        for (let b = this.blocks.length - 1; b >= 0; b -= 1) {
            const block = this.blocks[b];
            if (block.start <= frame && frame < block.start + block.frames) {
                return block;
            }
        }
        return null;
    }

    // The tick view (zantor_tick_view_at's) that governs `frame`, or null for a frame no block
    // kept holds.
    tickAt(frame) {
        const block = this.blockAt(frame);
        if (block === null) {
            return null;
        }
        let found = block.ticks[0];
        for (const tick of block.ticks) {
            if (tick.at > frame) {
                break;
            }
            found = tick;
        }
        return found.view;
    }

    // Voice `voice`'s samples for the `count` frames up to `end`, 0 where no block kept holds
    // them (or holds no voices).
    voiceSamples(voice, end, count) {
        const samples = new Int16Array(count);
        const start = end - count;
        for (const block of this.blocks) {
            if (block.voices === null) {
                continue;
            }
            const from = Math.max(start, block.start);
            const to = Math.min(end, block.start + block.frames);
            if (from < to) {
                samples.set(
                    block.voices[voice].subarray(from - block.start, to - block.start),
                    from - start);
            }
        }
        return samples;
    }
}
