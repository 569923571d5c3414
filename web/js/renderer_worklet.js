// The renderer, on the audio thread: one tune of the library in the exact or the hi-fi sound,
// rendered a block at a time into a ring of its own and served from there a quantum at a time
// into the output as int16 / 32768, which Web Audio carries unchanged (exactly representable
// floats), a channel of the output for each of the sound's.
// Made with everything it plays in its options, so that it renders from its very first quantum;
// the page's seeks, mutes and loop changes come by its port. It reports where the sound it puts
// out is, the voices it mutes and what they do, about 25 times a second, after each command and
// once when the tune ends. A live renderer also sends, for each block, where the ticks change in
// it and, once asked, the voices' own samples, so that the page can show what is heard.
import {loadLibraryNow} from './library.js';

const REPORTS_A_SECOND = 25;
// Frames a call of the library renders: the exact sound's own call. A call has a cost of its own
// beside its frames, which makes the wasm 2.75 times as slow as the native library in calls of
// the 128 frames of a quantum, 2.2 times in calls of 4096 and 1.95 times in calls of 16384
// (README, Speed). A block takes 0.2 to 1.7 ms, the busiest hi-fi sound with the voices, less
// than a quantum lasts at 48000 Hz. The ring holds two blocks, so that a quantum always finds
// its frames there, however a block falls across the quanta.
const BLOCK_FRAMES = 16384;
const RING_BLOCKS = 2;
// How often a block's tick views are read for the page: every 2 ms of sound, well within a
// display frame.
const TICK_STEP_SECONDS = 0.002;

// Whether two tick views are alike in every part: the same tick's, as far as a display tells.
function sameTick(a, b) {
    return a.speed === b.speed && a.voices.every((voice, v) => {
        const other = b.voices[v];
        return voice.sequenceRow === other.sequenceRow && voice.patternRow === other.patternRow &&
            voice.volume === other.volume && voice.on === other.on;
    });
}

class Renderer extends AudioWorkletProcessor {
    // processorOptions: {library: the bytes of zantor.wasm, tune: {id, bytes, start, mutes,
    // length (frames, or null: for ever), format (null for the exact sound, else the hi-fi
    // sound's, as Library.open takes it), live (whether the page follows it: ticks and voices
    // are sent only then), voices (whether the voices' samples are sent from the start)}}.
    constructor(options) {
        super();
        const {library, tune} = options.processorOptions;
        this.library = loadLibraryNow(library);
        const opened = this.library.open(new Uint8Array(tune.bytes), tune.format);
        if (opened.tune === undefined) {
            throw new Error(`the renderer could not open the tune (status ${opened.status})`);
        }
        this.tune = opened.tune;
        this.id = tune.id;
        this.live = tune.live === true;
        this.voices = this.live && tune.voices === true;
        this.channels = tune.format === null ? 1 : tune.format.channels;
        this.ring = new Int16Array(RING_BLOCKS * BLOCK_FRAMES * this.channels);
        this.library.setLength(this.tune, tune.length);
        this.library.setMutes(this.tune, tune.mutes);
        if (tune.start > 0) {
            this.library.seek(this.tune, tune.start);
        }
        this.ended = false;
        this.closed = false;
        this.untilReport = 0;
        this.nextFrame = currentFrame;  // the context's frame of the next quantum's first
        // How the ring has run since the last report: the fewest and the most frames it held
        // when a quantum was taken, and the quanta it could not fill (underruns) since the tune
        // began.
        this.underruns = 0;
        this.resetFill();
        this.emptyRing();
        this.port.onmessage = (event) => this.command(event.data);
    }

    // Forgets what the ring holds, for a tune that goes on from the library's position.
    emptyRing() {
        this.ringRead = 0;
        this.ringFill = 0;
        this.exhausted = false;  // the library has rendered the tune's last frame into the ring
        this.refill();
    }

    // The frame of the tune the next quantum begins with: what the library has rendered, less
    // what waits in the ring.
    heard() {
        return this.library.position(this.tune) - this.ringFill;
    }

    // Goes on from the frame the next quantum begins with, after a change that must be heard at
    // once: what the ring holds was rendered before it.
    renderAgainFromHeard() {
        this.library.seek(this.tune, this.heard());
        this.emptyRing();
    }

    command(message) {
        if (this.closed) {
            return;
        }
        switch (message.type) {
            case 'seek':
                this.library.seek(this.tune, message.position);
                this.ended = false;
                this.emptyRing();
                break;
            case 'mutes':
                // A mute is heard at once: the tune goes on from where it is heard under the new
                // mutes.
                this.library.setMutes(this.tune, message.mutes);
                this.renderAgainFromHeard();
                break;
            case 'length': {
                const heard = this.heard();
                this.library.setLength(this.tune, message.length);
                this.library.seek(this.tune, heard);
                this.ended = false;
                this.emptyRing();
                break;
            }
            case 'voices':
                // Wanted at once: what the ring holds was rendered without them.
                if (this.live && !this.voices) {
                    this.voices = true;
                    this.renderAgainFromHeard();
                }
                break;
            case 'close':
                this.library.close(this.tune);
                this.closed = true;
                return;
            default:
                throw new Error(`the renderer got an unknown command ${message.type}`);
        }
        this.report();
    }

    resetFill() {
        this.lowestFill = Infinity;
        this.highestFill = 0;
    }

    report() {
        const position = this.heard();
        this.port.postMessage({
            id: this.id,
            position,
            frame: this.nextFrame,
            ended: this.ended,
            mutes: this.library.mutes(this.tune),
            view: this.library.tickViewAt(this.tune, position),
            ring: {
                underruns: this.underruns,
                lowest: this.lowestFill === Infinity ? this.ringFill : this.lowestFill,
                highest: this.highestFill,
                capacity: this.ring.length / this.channels,
            },
        });
        this.resetFill();
        this.untilReport = Math.round(sampleRate / REPORTS_A_SECOND);
    }

    // Renders blocks until the ring has room for no more, or the tune has ended.
    refill() {
        const capacity = this.ring.length / this.channels;
        while (!this.exhausted && capacity - this.ringFill >= BLOCK_FRAMES) {
            this.renderBlock(capacity);
        }
    }

    renderBlock(capacity) {
        const start = this.library.position(this.tune);
        let samples;
        let voices = null;
        if (this.voices) {
            ({mix: samples, voices} =
                 this.library.renderVoices(this.tune, BLOCK_FRAMES, this.channels));
        } else {
            samples = this.library.render(this.tune, BLOCK_FRAMES, this.channels);
        }
        const frames = samples.length / this.channels;
        this.exhausted = frames < BLOCK_FRAMES;
        // The block goes in after what the ring holds, in one piece or two where it wraps.
        const at = (this.ringRead + this.ringFill) % capacity;
        const first = Math.min(frames, capacity - at);
        this.ring.set(samples.subarray(0, first * this.channels), at * this.channels);
        this.ring.set(samples.subarray(first * this.channels), 0);
        this.ringFill += frames;
        if (this.live && frames > 0) {
            this.sendBlock(start, frames, voices);
        }
    }

    // The tick views of the block of `frames` from `start`, read every step and kept where they
    // change: [{at, view}], each view holding from its frame on.
    ticksOf(start, frames) {
        const step = Math.max(1, Math.round(sampleRate * TICK_STEP_SECONDS));
        const ticks = [];
        for (let at = start; at < start + frames; at += step) {
            const view = this.library.tickViewAt(this.tune, at);
            if (ticks.length === 0 || !sameTick(view, ticks[ticks.length - 1].view)) {
                ticks.push({at, view});
            }
        }
        return ticks;
    }

    sendBlock(start, frames, voices) {
        const block = {start, frames, ticks: this.ticksOf(start, frames), voices: null};
        const transfer = [];
        if (voices !== null) {
            block.voices = voices.map((samples) => samples.slice());
            transfer.push(...block.voices.map((samples) => samples.buffer));
        }
        this.port.postMessage({id: this.id, block}, transfer);
    }

    process(inputs, outputs) {
        if (this.closed) {
            return false;
        }
        const out = outputs[0];
        const frames = out[0].length;
        const capacity = this.ring.length / this.channels;
        this.lowestFill = Math.min(this.lowestFill, this.ringFill);
        this.highestFill = Math.max(this.highestFill, this.ringFill);
        if (this.ringFill < frames && !this.exhausted) {
            this.underruns += 1;
        }
        const served = Math.min(frames, this.ringFill);
        for (let i = 0; i < served; i += 1) {
            const at = ((this.ringRead + i) % capacity) * this.channels;
            for (let c = 0; c < out.length; c += 1) {
                out[c][i] = this.ring[at + c] / 32768;
            }
        }
        out.forEach((channel) => channel.fill(0, served));
        this.ringRead = (this.ringRead + served) % capacity;
        this.ringFill -= served;
        this.refill();
        this.nextFrame = currentFrame + frames;
        this.untilReport -= frames;
        if (!this.ended && served < frames && this.exhausted) {
            this.ended = true;
            this.report();
        } else if (this.untilReport <= 0) {
            this.report();
        }
        return true;
    }
}

registerProcessor('zantor-renderer', Renderer);
