// The renderer, on the audio thread: one tune of the library in the exact or the hi-fi sound,
// rendered a quantum at a time into the output as int16 / 32768, which Web Audio carries unchanged
// (exactly representable floats), a channel of the output for each of the sound's.
// Made with everything it plays in its options, so that it renders from its very first quantum;
// the page's seeks, mutes and loop changes come by its port. It reports where it is, the voices it
// mutes and what they do, about 25 times a second, after each command and once when the tune ends.
import {loadLibraryNow} from './library.js';

const REPORTS_A_SECOND = 25;

class Renderer extends AudioWorkletProcessor {
    // processorOptions: {library: the bytes of zantor.wasm, tune: {id, bytes, start, mutes,
    // length (frames, or null: for ever), format (null for the exact sound, else the hi-fi
    // sound's, as Library.open takes it)}}.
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
        this.channels = tune.format === null ? 1 : tune.format.channels;
        this.library.setLength(this.tune, tune.length);
        this.library.setMutes(this.tune, tune.mutes);
        if (tune.start > 0) {
            this.library.seek(this.tune, tune.start);
        }
        this.ended = false;
        this.closed = false;
        this.untilReport = 0;
        this.port.onmessage = (event) => this.command(event.data);
    }

    command(message) {
        if (this.closed) {
            return;
        }
        switch (message.type) {
            case 'seek':
                this.library.seek(this.tune, message.position);
                this.ended = false;
                break;
            case 'mutes':
                // A mute is heard at once: the tune goes on from where it is under the new mutes.
                this.library.setMutes(this.tune, message.mutes);
                this.library.seek(this.tune, this.library.position(this.tune));
                break;
            case 'length':
                this.library.setLength(this.tune, message.length);
                this.ended = false;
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

    report() {
        const position = this.library.position(this.tune);
        this.port.postMessage({
            id: this.id,
            position,
            ended: this.ended,
            mutes: this.library.mutes(this.tune),
            view: this.library.tickViewAt(this.tune, position),
        });
        this.untilReport = Math.round(sampleRate / REPORTS_A_SECOND);
    }

    process(inputs, outputs) {
        if (this.closed) {
            return false;
        }
        const out = outputs[0];
        const frames = out[0].length;
        let written = 0;
        if (!this.ended) {
            const samples = this.library.render(this.tune, frames, this.channels);
            written = samples.length / this.channels;
            out.forEach((channel, c) => {
                for (let i = 0; i < written; i += 1) {
                    channel[i] = samples[i * this.channels + c] / 32768;
                }
            });
        }
        out.forEach((channel) => channel.fill(0, written));
        this.untilReport -= frames;
        if (!this.ended && written < frames) {
            this.ended = true;
            this.report();
        } else if (this.untilReport <= 0) {
            this.report();
        }
        return true;
    }
}

registerProcessor('zantor-renderer', Renderer);
