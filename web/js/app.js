// The web player: the playlist, the controls and keys, and what the page shows of the tune that
// plays. The sound is rendered on the audio thread (sound_output.js); this module only steers it
// and shows its reports. `player` is the page's own interface, which its controls call.
import {loadLibrary} from './library.js';
import {readModule} from './module_file.js';
import {choiceOf, soundText, storeChoice, storedChoice} from './sound_choice.js';
import {GAINS, LiveOutput, outputOf, renderOffline} from './sound_output.js';
import {framesOfTicks, minutes} from './time_text.js';
import {wavFile} from './wav_file.js';

const SEEK_SECONDS = 10;
const VOLUME_STEP = 10;  // percent

const element = (id) => document.getElementById(id);
const page = {
    files: element('files'),
    save: element('save'),
    errors: element('errors'),
    title: element('title'),
    fileNumber: element('file-number'),
    state: element('state'),
    speed: element('speed'),
    play: element('play'),
    seek: element('seek'),
    time: element('time'),
    loop: element('loop'),
    volume: element('volume'),
    volumeText: element('volume-text'),
    playlist: element('playlist'),
    sound: element('sound'),
    filter: element('filter'),
    channels: element('channels'),
    gain: element('gain'),
    soundText: element('sound-text'),
    info: element('info'),
    mutes: [...document.querySelectorAll('button.mute')],
    meters: [1, 2, 3, 4].map((v) => element(`meter-${v}`)),
    wheres: [1, 2, 3, 4].map((v) => element(`where-${v}`)),
};

const state = {
    modules: [],             // the playlist: {name, bytes, pass, info} (module_file.js)
    current: -1,             // the module shown and played, -1 before the first
    mode: 'stopped',         // 'playing', 'paused' or 'stopped'
    position: 0,             // the frame the renderer is at, in frames of the sound chosen
    view: null,              // what the voices do there (zantor_tick_view), null when stopped
    mutes: 0,                // bit v mutes voice v + 1; kept from tune to tune
    heardMutes: 0,           // the voices the renderer mutes, as it last said
    loop: false,             // loop each tune for ever, or play one pass and go on to the next
    volume: 100,             // percent
    renderer: 0,             // the id of the renderer whose reports count
    seeking: false,          // the user holds the seek bar
    choice: storedChoice(),  // the sound (sound_choice.js)
    output: null,            // what the renderer renders of it (outputOf), set below
};
state.output = outputOf(state.choice);

function showErrors(lines) {
    page.errors.replaceChildren(...lines.map((line) => {
        const p = document.createElement('p');
        p.textContent = line;
        return p;
    }));
}

// Whatever goes wrong in the page or its renderer is shown on it, not only in the console.
window.addEventListener('error', (event) => showErrors([`The player failed: ${event.message}`]));
window.addEventListener('unhandledrejection', (event) => {
    showErrors([`The player failed: ${event.reason?.message ?? event.reason}`]);
});

// The library: on the page for checking files, and its bytes for every renderer.
async function loadPageLibrary() {
    try {
        const response = await fetch(new URL('../zantor.wasm', import.meta.url));
        if (!response.ok) {
            throw new Error(`${response.status} ${response.statusText}`);
        }
        const bytes = await response.arrayBuffer();
        return {library: await loadLibrary(bytes), bytes};
    } catch (error) {
        throw new Error(`zantor.wasm could not be loaded (${error.message})`);
    }
}
const libraryReady = loadPageLibrary();

let output = null;

async function liveOutput() {
    const {bytes} = await libraryReady;
    if (output === null) {
        output = new LiveOutput(bytes, {
            onReport,
            onChange: show,
            onFailure: (line) => showErrors([line]),
        });
    }
    return output;
}

function currentModule() {
    return state.modules[state.current];
}

// One pass of a module in frames of the sound chosen.
function passFrames(module, rate = state.output.rate) {
    return framesOfTicks(module.pass.ticks, rate);
}

// How long the renderer plays a module: one pass, or for ever (null).
function lengthOf(module) {
    return state.loop ? null : passFrames(module);
}

function show() {
    const module = currentModule();
    page.title.textContent = module ? module.name : 'No module';
    page.fileNumber.textContent = module ? `(${state.current + 1} of ${state.modules.length})` : '';
    const waiting = state.mode === 'playing' && output !== null && !output.running();
    page.state.textContent =
        waiting ? 'waiting for the browser: press play to hear it' : state.mode;
    page.play.textContent = state.mode === 'playing' && !waiting ? 'Pause' : 'Play';
    page.speed.textContent = state.view ? `speed ${state.view.speed}` : '';
    const pass = module ? passFrames(module) : 0;
    page.seek.max = String(pass);
    if (!state.seeking) {
        page.seek.value =
            String(pass > 0 && state.position > pass ? state.position % pass : state.position);
    }
    const heard = state.seeking ? Number(page.seek.value) : state.position;
    const rate = state.output.rate;
    page.time.textContent = `${minutes(heard, rate)} / ${minutes(pass, rate)}`;
    page.sound.value = state.choice.sound;
    page.filter.value = state.choice.filter;
    page.channels.value = state.choice.stereo ? 'stereo' : 'mono';
    page.filter.disabled = state.output.format === null;
    page.channels.disabled = state.output.format === null;
    page.gain.value = state.choice.gain;
    page.gain.disabled = state.output.format === null;
    page.soundText.textContent = soundText(state.choice, state.output);
    page.save.disabled = !module;
    page.info.textContent = module ? module.info.join('\n') : '';
    page.mutes.forEach((button, v) => {
        button.setAttribute('aria-pressed', String((state.mutes & (1 << v)) !== 0));
        // The meters and rows show what is heard: the renderer's word, not the button's.
        const muted = (state.heardMutes & (1 << v)) !== 0;
        const voice = state.view?.voices[v];
        page.meters[v].value = voice && voice.on && !muted ? voice.volume : 0;
        let where = '';
        if (voice) {
            where = muted ? 'muted' : `seq ${voice.sequenceRow} row ${voice.patternRow}`;
        }
        page.wheres[v].textContent = where;
    });
    [...page.playlist.children].forEach((item, i) => {
        item.classList.toggle('current', i === state.current);
    });
}

function showPlaylist() {
    page.playlist.replaceChildren(...state.modules.map((module, i) => {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.textContent = `${module.name} (${minutes(module.pass.samples)})`;
        button.addEventListener('click', () => player.play(i));
        item.append(button);
        return item;
    }));
}

function onReport(report) {
    if (report.id !== state.renderer) {
        return;  // from a renderer that has been replaced
    }
    state.position = report.position;
    state.view = report.view;
    state.heardMutes = report.mutes;
    if (report.ended && state.mode === 'playing') {
        player.next();
        return;
    }
    show();
}

// `keepMode`: the tune goes on paused or playing as the player is when its sound is ready (a play
// or a pause may come while it gets ready); otherwise it plays.
async function startTune(index, position, keepMode = false) {
    const sound = await liveOutput();
    if (keepMode && state.mode === 'stopped') {
        return;  // stopped while the change of sound waited
    }
    state.current = index;
    state.position = position;
    state.view = null;
    if (!keepMode) {
        state.mode = 'playing';
    }
    state.renderer += 1;
    const module = currentModule();
    const tune = {
        id: state.renderer,
        bytes: module.bytes,
        start: position,
        mutes: state.mutes,
        length: lengthOf(module),
    };
    await sound.start(tune, state.output, () => state.mode === 'paused');
    show();
}

export const player = {
    // Adds files to the playlist; when nothing plays, the first of them starts. A file that cannot
    // be played gets one line on the page and is left out.
    async add(files) {
        const {library} = await libraryReady;
        const errors = [];
        const first = state.modules.length;
        for (const file of files) {
            const read = await readModule(library, file);
            if (read.error) {
                errors.push(read.error);
            } else {
                state.modules.push(read.module);
            }
        }
        showErrors(errors);
        showPlaylist();
        if (state.modules.length > first && state.mode === 'stopped') {
            await startTune(first, 0);
        }
        show();
    },

    async play(index) {
        await startTune(index, 0);
    },

    async togglePause() {
        if (state.current < 0) {
            return;
        }
        if (state.mode === 'stopped') {
            await startTune(state.current, state.position);
        } else if (state.mode === 'playing' && output.running()) {
            state.mode = 'paused';
            show();
            await output.pause();
        } else {
            state.mode = 'playing';
            await output.resume();
        }
        show();
    },

    stop() {
        output?.stop();
        state.renderer += 1;
        state.mode = 'stopped';
        state.position = 0;
        state.view = null;
        show();
    },

    // At the end of the playlist the player stops on its last module.
    async next() {
        if (state.current + 1 < state.modules.length) {
            await startTune(state.current + 1, 0);
        } else {
            player.stop();
        }
    },

    async previous() {
        if (state.current >= 0) {
            await startTune(Math.max(state.current - 1, 0), 0);
        }
    },

    // Goes to sample `position` of the tune; at or past the end of a pass that does not loop, the
    // tune is over and the next one starts.
    async seek(position) {
        const module = currentModule();
        if (!module) {
            return;
        }
        const target = Math.max(0, Math.round(position));
        if (!state.loop && target >= passFrames(module)) {
            await player.next();
            return;
        }
        state.position = target;
        if (state.mode !== 'stopped') {
            output.seek(target);
        }
        show();
    },

    // voice: 1 to 4.
    toggleMute(voice) {
        state.mutes ^= 1 << (voice - 1);
        if (state.mode !== 'stopped') {
            output.setMutes(state.mutes);
        }
        show();
    },

    setLoop(loop) {
        state.loop = loop;
        page.loop.checked = loop;
        const module = currentModule();
        if (module && state.mode !== 'stopped') {
            output.setLength(lengthOf(module));
        }
    },

    // percent: 0 to 100.
    async setVolume(percent) {
        state.volume = Math.max(0, Math.min(100, percent));
        page.volume.value = String(state.volume);
        page.volumeText.value = `${state.volume}%`;
        (await liveOutput()).setVolume(state.volume / 100);
    },

    // Chooses the sound ({sound, filter, stereo, gain}, sound_choice.js; a part left out stays as
    // it
    // is). A tune that plays or is paused goes on from the same time in it, in the new sound.
    async setSound(choice) {
        const before = state.output.rate;
        state.renderer += 1;  // the reports of the renderer of the sound before no longer count
        state.choice = choiceOf({...state.choice, ...choice});
        storeChoice(state.choice);
        state.output = outputOf(state.choice);
        // The position counts frames of the sound chosen, so it changes with the choice, at once:
        // a second change before the first one's tune has started converts it from this rate.
        state.position = Math.floor(state.position * state.output.rate / before);
        if (state.mode === 'stopped') {
            show();
            return;
        }
        await startTune(state.current, state.position, true);
    },

    // Frames of module `index` from `start` on (one pass by default) in the sound chosen (the
    // hi-fi one at `rate` if given, else at the device's), through the same audio path as the
    // live sound, with the voices muted that are muted now: the samples interleaved by channel.
    async render(index, {start = 0, count = null, rate = null} = {}) {
        const {bytes} = await libraryReady;
        const module = state.modules[index];
        const sound = outputOf(state.choice, rate);
        const pass = passFrames(module, sound.rate);
        const tune = {id: 0, bytes: module.bytes, start, mutes: state.mutes, length: pass};
        const samples = await renderOffline(sound, bytes, tune, count ?? pass - start);
        return {samples, rate: sound.rate, channels: sound.channels};
    },

    // One pass of the module shown, with the mutes set, as a WAV file to download.
    async saveWav() {
        const module = currentModule();
        if (!module) {
            return;
        }
        const {samples, rate, channels} = await player.render(state.current);
        const link = document.createElement('a');
        link.href = URL.createObjectURL(wavFile(samples, rate, channels));
        link.download = `${module.name.replace(/\.[^.]*$/, '')}.wav`;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    },
};

// The gains offered, whole dB across the library's range: a list, as the page's keys are taken
// by its shortcuts (digits and '-' among them) and no field could be typed into.
for (let gain = GAINS.lowest; gain <= GAINS.highest; gain += 1) {
    page.gain.add(new Option(`${gain > 0 ? '+' : ''}${gain} dB`, String(gain)));
}

const keys = {
    ' ': () => player.togglePause(),
    n: () => player.next(),
    p: () => player.previous(),
    ArrowRight: () => player.seek(state.position + SEEK_SECONDS * state.output.rate),
    ArrowLeft: () => player.seek(state.position - SEEK_SECONDS * state.output.rate),
    1: () => player.toggleMute(1),
    2: () => player.toggleMute(2),
    3: () => player.toggleMute(3),
    4: () => player.toggleMute(4),
    '+': () => player.setVolume(state.volume + VOLUME_STEP),
    '=': () => player.setVolume(state.volume + VOLUME_STEP),
    '-': () => player.setVolume(state.volume - VOLUME_STEP),
};

// Captured before the controls see them, so that space does not also press a focused button and
// the arrows do not also move a focused slider.
window.addEventListener('keydown', (event) => {
    const action = keys[event.key];
    if (action && !event.ctrlKey && !event.metaKey && !event.altKey) {
        event.preventDefault();
        action();
    }
}, {capture: true});
window.addEventListener('keyup', (event) => {
    if (event.key === ' ') {
        event.preventDefault();
    }
}, {capture: true});

page.files.addEventListener('change', async () => {
    const files = [...page.files.files];
    page.files.value = '';  // so that the same file can be picked again
    await player.add(files);
});
document.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    player.add([...event.dataTransfer.files]);
});

element('previous').addEventListener('click', () => player.previous());
page.play.addEventListener('click', () => player.togglePause());
element('stop').addEventListener('click', () => player.stop());
element('next').addEventListener('click', () => player.next());
page.save.addEventListener('click', () => player.saveWav());
page.seek.addEventListener('input', () => {
    state.seeking = true;
    show();
});
page.seek.addEventListener('change', () => {
    state.seeking = false;
    player.seek(Number(page.seek.value));
});
page.loop.addEventListener('change', () => player.setLoop(page.loop.checked));
page.volume.addEventListener('input', () => player.setVolume(Number(page.volume.value)));
page.sound.addEventListener('change', () => player.setSound({sound: page.sound.value}));
page.filter.addEventListener('change', () => player.setSound({filter: page.filter.value}));
page.channels.addEventListener(
    'change', () => player.setSound({stereo: page.channels.value === 'stereo'}));
page.gain.addEventListener('change', () => player.setSound({gain: Number(page.gain.value)}));
page.mutes.forEach((button) => {
    button.addEventListener('click', () => player.toggleMute(Number(button.dataset.voice)));
});
show();
