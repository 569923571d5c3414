// The ZANTOR library in WebAssembly (zantor.wasm) and its C interface for JavaScript. The page
// uses it to check modules and read their summary; the audio worklet uses it to render. The
// module is standalone: it imports only the two functions below, so no emscripten loader is needed.

// zantor_status values the page needs.
const OK = 0;
const NO_MEMORY = 5;
// zantor_sound ZANTOR_SOUND_HIFI.
const SOUND_HIFI = 1;
// zantor_portamento values.
export const PORTAMENTO = {keep: 0, off: 1, on: 2};
const VOICES = 4;
// zantor_set_length's "for ever" (UINT64_MAX).
const ENDLESS = 2n ** 64n - 1n;
// Room for the structs the interface fills and the pointers it returns.
const SCRATCH_BYTES = 8192;

function imports() {
    return {
        // Views on the memory are made afresh at each use, so a growth needs no notice.
        env: {emscripten_notify_memory_growth() {}},
        wasi_snapshot_preview1: {
            proc_exit(code) {
                throw new WebAssembly.RuntimeError(`the ZANTOR library stopped (exit ${code})`);
            },
        },
    };
}

// For the page, where compiling a module of this size must not block.
export async function loadLibrary(bytes) {
    const {instance} = await WebAssembly.instantiate(bytes, imports());
    return new Library(instance.exports);
}

// For the audio worklet, whose renderer must be ready before its first render call.
export function loadLibraryNow(bytes) {
    return new Library(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports()).exports);
}

// Reads "name number" lines into a map.
function parseNumbers(text) {
    const numbers = new Map();
    for (const line of text.trim().split('\n')) {
        const [name, number] = line.split(' ');
        numbers.set(name, Number(number));
    }
    return numbers;
}

class Library {
    constructor(exports) {
        this.c = exports;
        exports._initialize?.();
        this.scratch = exports.malloc(SCRATCH_BYTES);
        this.renderBuffer = 0;
        this.renderCapacity = 0;
        this.voiceBuffer = 0;
        this.voiceCapacity = 0;
        this.layout = parseNumbers(this.string(exports.zantor_web_layout()));
    }

    bytes() {
        return new Uint8Array(this.c.memory.buffer);
    }

    view() {
        return new DataView(this.c.memory.buffer);
    }

    at(place) {
        const bytes = this.layout.get(place);
        if (bytes === undefined) {
            throw new Error(`zantor.wasm does not describe ${place}`);
        }
        return bytes;
    }

    // A NUL-terminated string of the library's. An audio worklet has no TextDecoder; the only
    // string it reads is the layout, which is ASCII.
    string(pointer) {
        const bytes = this.bytes();
        let end = pointer;
        while (bytes[end] !== 0) {
            end += 1;
        }
        const text = bytes.subarray(pointer, end);
        return typeof TextDecoder === 'function' ? new TextDecoder().decode(text) :
                                                   String.fromCharCode(...text);
    }

    // Sets the size field of the struct `name` at `at` to the size this library gave it, so that
    // the library reads and fills all of it. Returns `at`.
    sized(name, at) {
        this.view().setUint32(at + this.at(`${name}.size`), this.at(name), true);
        return at;
    }

    check(status, call) {
        if (status !== OK) {
            throw new Error(`${call}: ${this.statusMessage(status)}`);
        }
    }

    statusMessage(status) {
        return this.string(this.c.zantor_status_message(status));
    }

    // What the library offers a front end: the names of its sounds and of its filters, each list
    // in the order of their values, and its limits by the header's names (zantor_web_limits).
    offer() {
        const names = (count, name) =>
            Array.from({length: count()}, (_, value) => this.string(name(value)));
        return {
            sounds: names(this.c.zantor_sound_count, this.c.zantor_sound_name),
            filters: names(this.c.zantor_filter_count, this.c.zantor_filter_name),
            limits: parseNumbers(this.string(this.c.zantor_web_limits())),
        };
    }

    // Opens a tune from a module's bytes: {tune} or {status}, the zantor_status that says why not.
    // `format` is null for the exact sound, or the hi-fi sound's {rate, channels, separation,
    // filter, gain} (a zantor_filter value; dB).
    open(moduleBytes, format = null) {
        const data = this.c.malloc(Math.max(moduleBytes.length, 1));
        if (data === 0) {
            return {status: NO_MEMORY};
        }
        this.bytes().set(moduleBytes, data);
        const formatAt = format === null ? 0 : this.outputFormat(format);
        const status = this.c.zantor_open_with(data, moduleBytes.length, formatAt, this.scratch);
        this.c.free(data);
        if (status !== OK) {
            return {status};
        }
        return {tune: this.view().getUint32(this.scratch, true)};
    }

    // A zantor_output_format of the hi-fi sound, written after the tune pointer in the scratch.
    outputFormat({rate, channels, separation, filter, gain}) {
        const view = this.view();
        const at = this.scratch + 8;
        const field = (name, value) =>
            view.setUint32(at + this.at(`zantor_output_format.${name}`), value, true);
        this.sized('zantor_output_format', at);
        field('sound', SOUND_HIFI);
        field('rate', rate);
        field('channels', channels);
        field('separation', separation);
        field('filter', filter);
        view.setFloat64(at + this.at('zantor_output_format.gain'), gain, true);
        return at;
    }

    close(tune) {
        this.view().setUint32(this.scratch, tune, true);
        this.c.zantor_close(this.scratch);
    }

    // `samples` is a number of samples, or null for a tune that loops for ever.
    setLength(tune, samples, fadeSamples = 0) {
        const length = samples === null ? ENDLESS : BigInt(samples);
        this.check(
            this.c.zantor_set_length(tune, length, BigInt(fadeSamples)), 'zantor_set_length');
    }

    position(tune) {
        return Number(this.c.zantor_position(tune));
    }

    seek(tune, position) {
        this.check(this.c.zantor_seek(tune, BigInt(position)), 'zantor_seek');
    }

    // Bit v of `voices` mutes voice v + 1.
    setMutes(tune, voices) {
        this.check(this.c.zantor_set_mutes(tune, voices), 'zantor_set_mutes');
    }

    mutes(tune) {
        return this.c.zantor_mutes(tune);
    }

    // Renders up to `count` frames of `channels` samples each: the samples rendered, interleaved
    // by channel, a view that the next call reuses.
    render(tune, count, channels = 1) {
        this.roomToRender(count, channels);
        const written = this.scratch;
        this.check(this.c.zantor_render(tune, this.renderBuffer, count, written), 'zantor_render');
        return this.rendered(channels);
    }

    // As render, and each voice's own samples beside the mix: {mix, voices}, voices[v] holding
    // voice v's samples, one a frame; views that the next call reuses.
    renderVoices(tune, count, channels = 1) {
        this.roomToRender(count, channels);
        if (count > this.voiceCapacity) {
            this.c.free(this.voiceBuffer);
            this.voiceBuffer = this.c.malloc(count * VOICES * 2);
            this.voiceCapacity = count;
        }
        // The written count, then the four voices' pointers.
        const written = this.scratch;
        const pointers = this.scratch + 8;
        for (let v = 0; v < VOICES; v += 1) {
            this.view().setUint32(pointers + 4 * v, this.voiceBuffer + v * count * 2, true);
        }
        this.check(
            this.c.zantor_render_voices(tune, this.renderBuffer, pointers, count, written),
            'zantor_render_voices');
        const mix = this.rendered(channels);
        const frames = mix.length / channels;
        const voices = [];
        for (let v = 0; v < VOICES; v += 1) {
            voices.push(new Int16Array(this.c.memory.buffer, this.voiceBuffer + v * count * 2,
                                       frames));
        }
        return {mix, voices};
    }

    roomToRender(count, channels) {
        const samples = count * channels;
        if (samples > this.renderCapacity) {
            this.c.free(this.renderBuffer);
            this.renderBuffer = this.c.malloc(samples * 2);
            this.renderCapacity = samples;
        }
    }

    // The samples the last render wrote, by the count it left in the scratch.
    rendered(channels) {
        const frames = this.view().getUint32(this.scratch, true);
        return new Int16Array(this.c.memory.buffer, this.renderBuffer, frames * channels);
    }

    measurePasses(tune, passes) {
        this.check(
            this.c.zantor_measure_passes(
                tune, passes, this.sized('zantor_pass_length', this.scratch)),
            'zantor_measure_passes');
        const view = this.view();
        const at = (field) => this.scratch + this.at(`zantor_pass_length.${field}`);
        return {
            samples: Number(view.getBigUint64(at('samples'), true)),
            ticks: view.getUint32(at('ticks'), true),
            complete: view.getInt32(at('complete'), true) !== 0,
        };
    }

    // What the tick that governs sample `sample` left of each voice. Called many times a block
    // by the renderer, so the places of the fields are looked up once.
    tickViewAt(tune, sample) {
        this.tickPlaces ??= this.placesOfTickView();
        const places = this.tickPlaces;
        this.view().setUint32(this.scratch + places.size, places.bytes, true);
        this.check(this.c.zantor_tick_view_at(tune, BigInt(sample), this.scratch),
                   'zantor_tick_view_at');
        const view = this.view();
        const voices = [];
        for (let v = 0; v < 4; v += 1) {
            const at = this.scratch + places.voices + v * places.voiceBytes;
            voices.push({
                sequenceRow: view.getUint16(at + places.sequenceRow, true),
                patternRow: view.getUint8(at + places.patternRow),
                volume: view.getUint8(at + places.volume),
                on: view.getInt32(at + places.on, true) !== 0,
            });
        }
        return {speed: view.getUint16(this.scratch + places.speed, true), voices};
    }

    placesOfTickView() {
        return {
            bytes: this.at('zantor_tick_view'),
            size: this.at('zantor_tick_view.size'),
            speed: this.at('zantor_tick_view.speed'),
            voices: this.at('zantor_tick_view.voices'),
            voiceBytes: this.at('zantor_voice_view'),
            sequenceRow: this.at('zantor_voice_view.sequence_row'),
            patternRow: this.at('zantor_voice_view.pattern_row'),
            volume: this.at('zantor_voice_view.volume'),
            on: this.at('zantor_voice_view.on'),
        };
    }

    // What voice `voice` (0..3) plays in sequence row `row`: its pattern's number and the rows
    // that play, each {noteByte, startsNote, note, volumeSequence, portamento (a PORTAMENTO
    // value), portamentoParameter}.
    patternAt(tune, row, voice) {
        this.check(
            this.c.zantor_pattern_at(
                tune, row, voice, this.sized('zantor_pattern_view', this.scratch)),
            'zantor_pattern_at');
        const view = this.view();
        const field = (name) => this.scratch + this.at(`zantor_pattern_view.${name}`);
        const rowsAt = field('rows');
        const rowSize = this.at('zantor_pattern_row');
        const rows = [];
        for (let r = 0; r < view.getUint8(field('played_rows')); r += 1) {
            const at = (name) => rowsAt + r * rowSize + this.at(`zantor_pattern_row.${name}`);
            rows.push({
                noteByte: view.getUint8(at('note_byte')),
                startsNote: view.getUint8(at('starts_note')) !== 0,
                note: view.getUint8(at('note')),
                volumeSequence: view.getUint8(at('volume_sequence')),
                portamento: view.getUint8(at('portamento')),
                portamentoParameter: view.getUint8(at('portamento_parameter')),
            });
        }
        return {pattern: view.getUint8(field('pattern')), rows};
    }

    // The name a display gives note `note` ("C-3" for 0), or null for a number that is no note.
    noteName(note) {
        const name = this.c.zantor_note_name(note);
        return name === 0 ? null : this.string(name);
    }

    // fc14 info's text for the tune's module after its "file:" line, as lines.
    summaryLines(tune) {
        this.check(this.c.zantor_summary_text(tune, this.scratch), 'zantor_summary_text');
        return this.string(this.view().getUint32(this.scratch, true))
            .replace(/\n$/, '')
            .split('\n');
    }
}
