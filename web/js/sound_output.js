// The audio path: a renderer in an AudioWorklet, then the volume, then the context's output. The
// live sound and the offline renders (Save WAV) are built by one function, so that what is saved
// is what plays.

import {filterNames, limit, soundNames} from './library_offer.js';

const WORKLET = new URL('./renderer_worklet.js', import.meta.url);

// The sounds the library renders, by its names for them. The exact sound is the format's own,
// mono at the library's exact rate: its context runs at that rate so that the samples reach Web
// Audio unchanged. The hi-fi sound is rendered at the device's own rate (that of a context made
// without one), so that the browser resamples nothing, in stereo or mono.
const SOUND_EXACT = 0;  // zantor_sound values
const SOUND_HIFI = 1;

export function exactSoundName() {
    return soundNames()[SOUND_EXACT];
}

export function hifiSoundName() {
    return soundNames()[SOUND_HIFI];
}

// The hi-fi sound's gain in dB, as the library takes it: {lowest, highest, normal}.
export function gains() {
    return {
        lowest: limit('ZANTOR_GAIN_LOWEST'),
        highest: limit('ZANTOR_GAIN_HIGHEST'),
        normal: limit('ZANTOR_GAIN_DEFAULT'),
    };
}

let deviceRate = null;

// The rate a context runs at when none is asked for: the device's own. Found once, by a context
// that never sounds. A device outside the library's rates gets the nearest, which the browser
// then resamples.
function deviceSampleRate() {
    if (deviceRate === null) {
        const probe = new AudioContext();
        deviceRate = Math.min(Math.max(probe.sampleRate, limit('ZANTOR_HIFI_LOWEST_RATE')),
                              limit('ZANTOR_HIFI_HIGHEST_RATE'));
        probe.close();
    }
    return deviceRate;
}

// What the renderer renders for a choice of sound ({sound: 'exact' or 'hifi', filter: one of the
// library's filter names, stereo, gain in dB}), at `rate` for the hi-fi sound (the device's own
// unless given), in stereo at the library's default separation, fc14's unless told otherwise:
// {rate, channels, format}, format being the library's output format (null for the exact sound).
export function outputOf(choice, rate = null) {
    if (choice.sound !== hifiSoundName()) {
        return {rate: limit('ZANTOR_EXACT_RATE'), channels: 1, format: null};
    }
    const hifiRate = rate ?? deviceSampleRate();
    const channels = choice.stereo ? 2 : 1;
    return {
        rate: hifiRate,
        channels,
        format: {
            rate: hifiRate,
            channels,
            separation: limit('ZANTOR_HIFI_DEFAULT_SEPARATION'),
            filter: filterNames().indexOf(choice.filter),
            gain: choice.gain,
        },
    };
}

// tune: {id, bytes, start, mutes, length, format}, as the renderer takes it
// (renderer_worklet.js); output: outputOf's.
function buildPath(context, output, libraryBytes, tune, volume) {
    const renderer = new AudioWorkletNode(context, 'zantor-renderer', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [output.channels],
        processorOptions: {library: libraryBytes, tune: {...tune, format: output.format}},
    });
    const gain = new GainNode(context, {gain: volume});
    renderer.connect(gain).connect(context.destination);
    return {renderer, gain};
}

// `count` frames of a tune through the audio path, as fast as the machine renders them: the
// samples interleaved by channel, as floats.
export async function renderOffline(output, libraryBytes, tune, count) {
    const context = new OfflineAudioContext({
        numberOfChannels: output.channels,
        length: count,
        sampleRate: output.rate,
    });
    await context.audioWorklet.addModule(WORKLET);
    buildPath(context, output, libraryBytes, tune, 1);
    const rendered = await context.startRendering();
    if (output.channels === 1) {
        return rendered.getChannelData(0);
    }
    const channels = Array.from({length: output.channels}, (_, c) => rendered.getChannelData(c));
    const samples = new Float32Array(rendered.length * output.channels);
    for (let i = 0; i < rendered.length; i += 1) {
        channels.forEach((channel, c) => {
            samples[i * output.channels + c] = channel[i];
        });
    }
    return samples;
}

// The sound the user hears: one context for as long as the sound's rate stays, one renderer a
// tune. onReport gets the renderer's reports ({id, position, frame, ended, mutes, view, ring}:
// `position` the frame of the tune its output reached at the context's frame `frame`), onBlock
// what it sends of each block it renders ({id, block: {start, frames, ticks, voices}}), onChange
// a call when the context starts or stops sounding, and onFailure a line when the renderer fails.
export class LiveOutput {
    constructor(libraryBytes, {onReport, onBlock, onChange, onFailure}) {
        this.libraryBytes = libraryBytes;
        this.onReport = onReport;
        this.onBlock = onBlock;
        this.onChange = onChange;
        this.onFailure = onFailure;
        this.context = null;
        this.ready = null;
        this.path = null;
        this.volume = 1;
    }

    // Made on the first play, which a click or a key brings about: browsers start sound only then.
    // A sound at another rate gets a context of its own in place of the one there was.
    prepare(rate) {
        if (this.context !== null && this.context.sampleRate !== rate) {
            this.stop();
            this.context.onstatechange = null;
            this.context.close();
            this.context = null;
        }
        if (this.context === null) {
            this.context = new AudioContext({sampleRate: rate});
            this.context.onstatechange = () => this.onChange();
            this.ready = this.context.audioWorklet.addModule(WORKLET);
        }
        return this.ready;
    }

    // output: outputOf's. `held()` says, once the tune is ready, whether the context is to be
    // held, as a pause holds it: the user may pause or play while the context gets ready.
    async start(tune, output, held = () => false) {
        const ready = this.prepare(output.rate);
        const context = this.context;
        try {
            await ready;
        } catch (error) {
            if (this.context === context) {
                throw error;
            }
        }
        if (this.context !== context) {
            return;  // a start at another rate came meanwhile and has closed this context
        }
        this.stop();
        this.path = buildPath(this.context, output, this.libraryBytes, {...tune, live: true},
                              this.volume);
        this.path.renderer.port.onmessage = ({data}) => {
            if (data.block) {
                this.onBlock(data);
            } else {
                this.onReport(data);
            }
        };
        this.path.renderer.onprocessorerror = () => this.onFailure('the sound renderer failed');
        // Not waited for: without a click on the page a browser may hold the sound back until
        // the next one, and the page says so meanwhile.
        if (held()) {
            this.context.suspend();
        } else {
            this.context.resume();
        }
    }

    // Ends the tune that plays; the renderer then lets its processor go.
    stop() {
        if (this.path !== null) {
            this.path.renderer.port.postMessage({type: 'close'});
            this.path.renderer.port.onmessage = null;
            this.path.renderer.disconnect();
            this.path.gain.disconnect();
            this.path = null;
        }
    }

    pause() {
        return this.context?.suspend();
    }

    resume() {
        return this.context?.resume();
    }

    // Whether the browser lets the context sound (it may wait for a click on the page).
    running() {
        return this.context?.state === 'running';
    }

    // The context's frame that the listener hears now: the output's own timestamp (what the
    // device plays, behind what the context has handed it) carried on to this moment while the
    // context runs. Null before there is a context.
    heardFrame() {
        if (this.context === null) {
            return null;
        }
        const {contextTime, performanceTime} = this.context.getOutputTimestamp();
        let seconds = contextTime ?? 0;
        if (this.running() && performanceTime > 0) {
            seconds += (performance.now() - performanceTime) / 1000;
        }
        return Math.max(0, Math.round(seconds * this.context.sampleRate));
    }

    send(command) {
        this.path?.renderer.port.postMessage(command);
    }

    seek(position) {
        this.send({type: 'seek', position});
    }

    setMutes(mutes) {
        this.send({type: 'mutes', mutes});
    }

    setLength(length) {
        this.send({type: 'length', length});
    }

    // From the frame heard on, the renderer sends the voices' own samples too.
    sendVoices() {
        this.send({type: 'voices'});
    }

    setVolume(volume) {
        this.volume = volume;
        if (this.path !== null) {
            this.path.gain.gain.value = volume;
        }
    }
}
