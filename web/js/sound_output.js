// The audio path: a renderer in an AudioWorklet, then the volume, then the context's output. The
// live sound and the offline renders (Save WAV) are built by one function, so that what is saved
// is what plays.

const WORKLET = new URL('./renderer_worklet.js', import.meta.url);

// The sounds the library renders, each with the context it needs. The exact sound is the format's
// own, 22050 Hz mono: the context runs at that rate so that the samples reach Web Audio unchanged.
// A hi-fi renderer would be one more entry here (the device's rate, two channels, its processor).
export const SOUNDS = {
    exact: {processor: 'zantor-exact', sampleRate: 22050, channels: 1},
};

// tune: {id, bytes, start, mutes, length}, as the renderer takes it (renderer_worklet.js).
function buildPath(context, sound, libraryBytes, tune, volume) {
    const renderer = new AudioWorkletNode(context, sound.processor, {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [sound.channels],
        processorOptions: {library: libraryBytes, tune},
    });
    const gain = new GainNode(context, {gain: volume});
    renderer.connect(gain).connect(context.destination);
    return {renderer, gain};
}

// `count` samples of a tune through the audio path, as fast as the machine renders them: one
// Float32Array per channel.
export async function renderOffline(sound, libraryBytes, tune, count) {
    const context = new OfflineAudioContext({
        numberOfChannels: sound.channels,
        length: count,
        sampleRate: sound.sampleRate,
    });
    await context.audioWorklet.addModule(WORKLET);
    buildPath(context, sound, libraryBytes, tune, 1);
    const rendered = await context.startRendering();
    return Array.from({length: sound.channels}, (_, c) => rendered.getChannelData(c));
}

// The sound the user hears: one context for as long as the page lives, one renderer a tune.
// onReport gets the renderer's reports ({id, position, ended, mutes, view}), onChange a call when
// the context starts or stops sounding, and onFailure a line when the renderer fails.
export class LiveOutput {
    constructor(sound, libraryBytes, {onReport, onChange, onFailure}) {
        this.sound = sound;
        this.libraryBytes = libraryBytes;
        this.onReport = onReport;
        this.onChange = onChange;
        this.onFailure = onFailure;
        this.context = null;
        this.ready = null;
        this.path = null;
        this.volume = 1;
    }

    // Made on the first play, which a click or a key brings about: browsers start sound only then.
    prepare() {
        if (this.ready === null) {
            this.context = new AudioContext({sampleRate: this.sound.sampleRate});
            this.context.onstatechange = () => this.onChange();
            this.ready = this.context.audioWorklet.addModule(WORKLET);
        }
        return this.ready;
    }

    async start(tune) {
        await this.prepare();
        this.stop();
        this.path = buildPath(this.context, this.sound, this.libraryBytes, tune, this.volume);
        this.path.renderer.port.onmessage = (event) => this.onReport(event.data);
        this.path.renderer.onprocessorerror = () => this.onFailure('the sound renderer failed');
        // Not waited for: without a click on the page a browser may hold the sound back until
        // the next one, and the page says so meanwhile.
        this.context.resume();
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

    setVolume(volume) {
        this.volume = volume;
        if (this.path !== null) {
            this.path.gain.gain.value = volume;
        }
    }
}
