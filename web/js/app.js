// The web player: the playlist, the controls and keys, and what the page shows of the tune that
// plays. The sound is rendered on the audio thread (sound_output.js); this module only steers it
// and shows its reports. `player` is the page's own interface, which its controls call.
import {droppedFiles, inFolderOrder} from './folder_files.js';
import {HeardSound} from './heard_sound.js';
import {takeLaunchedFiles} from './launch_files.js';
import {loadLibrary} from './library.js';
import {filterNames, soundNames, takeOffer} from './library_offer.js';
import {showInMediaSession, takeMediaControls} from './media_session.js';
import {readModule} from './module_file.js';
import {fetchModule, linkedModule, linkTo} from './module_link.js';
import {keepOfflineCopy} from './offline_copy.js';
import {PatternSource, PatternView} from './pattern_view.js';
import {ENTRY_TYPE, showEntries} from './playlist_view.js';
import {KEPT_BYTES, keepCurrent, keepPlaylist, keptPlaylist} from './playlist_store.js';
import {choiceOf, soundText, storeChoice, storedChoice} from './sound_choice.js';
import {gains, LiveOutput, outputOf, renderOffline} from './sound_output.js';
import {framesOfTicks, minutes} from './time_text.js';
import {storedViews, storeViews} from './view_choice.js';
import {VoiceScopes} from './voice_scopes.js';
import {wavFile} from './wav_file.js';

const SEEK_SECONDS = 10;
const VOLUME_STEP = 10;  // percent

const element = (id) => document.getElementById(id);
const page = {
    files: element('files'),
    folder: element('folder'),
    save: element('save'),
    copyLink: element('copy-link'),
    errors: element('errors'),
    title: element('title'),
    fileNumber: element('file-number'),
    state: element('state'),
    speed: element('speed'),
    play: element('play'),
    playWord: document.querySelector('#play .word'),
    dismiss: element('dismiss'),
    seek: element('seek'),
    time: element('time'),
    loop: element('loop'),
    repeat: element('repeat'),
    volume: element('volume'),
    volumeText: element('volume-text'),
    playlist: element('playlist'),
    clear: element('clear'),
    kept: element('kept'),
    sound: element('sound'),
    filter: element('filter'),
    channels: element('channels'),
    gain: element('gain'),
    soundText: element('sound-text'),
    info: element('info'),
    mutes: [...document.querySelectorAll('button.mute')],
    meters: [1, 2, 3, 4].map((v) => element(`meter-${v}`)),
    wheres: [1, 2, 3, 4].map((v) => element(`where-${v}`)),
    showScopes: element('show-scopes'),
    showPatterns: element('show-patterns'),
    scopes: element('scopes'),
    scopeCanvases: [1, 2, 3, 4].map((v) => element(`scope-${v}`)),
    patternView: element('pattern-view'),
    patterns: element('patterns'),
};

const state = {
    modules: [],             // the playlist: {name, bytes, pass, info} (module_file.js), and
                             // href for a module that came by a link
    current: -1,             // the module shown and played, -1 before the first
    mode: 'stopped',         // 'playing', 'paused' or 'stopped'
    position: 0,             // the frame the renderer is at, in frames of the sound chosen
    view: null,              // what the voices do there (zantor_tick_view), null when stopped
    mutes: 0,                // bit v mutes voice v + 1; kept from tune to tune
    heardMutes: 0,           // the voices the renderer mutes, as it last said
    loop: false,             // loop each tune for ever, or play one pass and go on to the next
    repeat: false,           // after the last module, start the first again
    volume: 100,             // percent
    renderer: 0,             // the id of the renderer whose reports count
    seeking: false,          // the user holds the seek bar
    choice: null,            // the sound (sound_choice.js), once the library has said what
                             // it offers
    output: null,            // what the renderer renders of it (outputOf)
    views: storedViews(),    // the views shown (view_choice.js)
    report: null,            // the renderer's last report, null until its first
    // How the renderer's ring has run since the tune started (its reports' `ring`): the quanta it
    // could not fill, and the fewest and the most frames it held.
    ring: null,
};

// The lines stay until the next files that all play, or until they are dismissed.
function showErrors(lines) {
    page.errors.replaceChildren(...lines.map((line) => {
        const p = document.createElement('p');
        p.textContent = line;
        return p;
    }));
    page.dismiss.hidden = lines.length === 0;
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
        const library = await loadLibrary(bytes);
        takeOffer(library);
        return {library, bytes};
    } catch (error) {
        throw new Error(`zantor.wasm could not be loaded (${error.message})`);
    }
}
const libraryReady = loadPageLibrary();

// The page's words for the library's sounds (by zantor_sound value); a sound it has none for is
// shown by its name.
const SOUND_WORDS = ['Exact', 'Hi-fi'];

// The sounds, filters and gains the library offers, as the controls list them, and the choice
// kept from the last visit among them. The gains are whole dB across the library's range: a list,
// as the page's keys are taken by its shortcuts (digits and '-' among them) and no field could be
// typed into.
async function offerSounds() {
    await libraryReady;
    page.sound.replaceChildren(...soundNames().map(
        (name, value) => new Option(SOUND_WORDS[value] ?? name, name)));
    page.filter.replaceChildren(...filterNames().map((name) => new Option(name, name)));
    const {lowest, highest} = gains();
    for (let gain = lowest; gain <= highest; gain += 1) {
        page.gain.add(new Option(`${gain > 0 ? '+' : ''}${gain} dB`, String(gain)));
    }
    state.choice = storedChoice();
    state.output = outputOf(state.choice);
    show();
}
const offered = offerSounds();

let output = null;

async function liveOutput() {
    const {bytes} = await libraryReady;
    if (output === null) {
        output = new LiveOutput(bytes, {
            onReport,
            onBlock: ({id, block}) => id === state.renderer && heardSound.add(block),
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

// The page as its markup has it until the library has said what it offers (offerSounds).
function show() {
    if (state.output === null) {
        return;
    }
    const module = currentModule();
    page.title.textContent = module ? module.name : 'No module';
    page.fileNumber.textContent = module ? `(${state.current + 1} of ${state.modules.length})` : '';
    const waiting = state.mode === 'playing' && output !== null && !output.running();
    page.state.textContent =
        waiting ? 'waiting for the browser: press play to hear it' : state.mode;
    const pauses = state.mode === 'playing' && !waiting;
    page.playWord.textContent = pauses ? 'Pause' : 'Play';
    page.play.classList.toggle('pauses', pauses);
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
    showInMediaSession(module ? {
        title: module.name,
        number: state.current + 1,
        count: state.modules.length,
        mode: state.mode,
        position: Number(page.seek.value) / rate,
        duration: pass / rate,
    } : null);
    page.sound.value = state.choice.sound;
    page.filter.value = state.choice.filter;
    page.channels.value = state.choice.stereo ? 'stereo' : 'mono';
    page.filter.disabled = state.output.format === null;
    page.channels.disabled = state.output.format === null;
    page.gain.value = state.choice.gain;
    page.gain.disabled = state.output.format === null;
    page.soundText.textContent = soundText(state.choice, state.output);
    page.save.disabled = !module;
    page.copyLink.disabled = !module?.href;
    page.clear.disabled = state.modules.length === 0;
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

// What the next visit gets of the playlist, said beside it.
async function keepList() {
    const kept = await keepPlaylist(state.modules);
    const cap = `up to ${KEPT_BYTES / 2 ** 20} MiB`;
    if (kept === null) {
        page.kept.textContent = 'Not kept for the next visit: this browser keeps nothing for it.';
    } else if (kept < state.modules.length) {
        page.kept.textContent = `Kept for the next visit: the first ${kept} of ` +
            `${state.modules.length} files (${cap}).`;
    } else {
        page.kept.textContent =
            state.modules.length > 0 ? `Kept for the next visit (${cap}).` : '';
    }
}

// The playlist of the last visit, back as it was, stopped on the module that was shown.
async function restorePlaylist() {
    await offered;
    const {library} = await libraryReady;
    const {entries, current} = await keptPlaylist();
    for (const {name, bytes, href} of entries) {
        const read = await readModule(library, new File([bytes], name));
        if (read.module) {
            state.modules.push({...read.module, href});
        }
    }
    if (state.modules.length > 0) {
        state.current = Math.min(Math.max(current, 0), state.modules.length - 1);
        showPlaylist();
        await keepList();
    }
    show();
}
const restored = restorePlaylist();

function showPlaylist(focused = null) {
    showEntries(page.playlist, state.modules, {
        play: (index) => player.play(index),
        move: (from, to) => player.move(from, to),
        remove: (index) => player.remove(index),
    }, focused);
}

function onReport(report) {
    if (report.id !== state.renderer) {
        return;  // from a renderer that has been replaced
    }
    state.report = report;
    state.ring = state.ring === null ? {...report.ring} : {
        underruns: report.ring.underruns,
        lowest: Math.min(state.ring.lowest, report.ring.lowest),
        highest: Math.max(state.ring.highest, report.ring.highest),
        capacity: report.ring.capacity,
    };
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
    const {library} = await libraryReady;
    if (keepMode && state.mode === 'stopped') {
        return;  // stopped while the change of sound waited
    }
    state.current = index;
    keepCurrent(index);
    state.position = position;
    state.view = null;
    if (!keepMode) {
        state.mode = 'playing';
    }
    state.renderer += 1;
    state.report = null;
    state.ring = null;
    heardSound.clear(state.output.rate);
    const module = currentModule();
    followPatterns(library, module);
    const tune = {
        id: state.renderer,
        bytes: module.bytes,
        start: position,
        mutes: state.mutes,
        length: lengthOf(module),
        voices: state.views.scopes,
    };
    await sound.start(tune, state.output, () => state.mode === 'paused');
    show();
}

// What the views show: the blocks the renderer has sent, and the patterns of the module that
// plays, read from a tune of the page's own library.
const heardSound = new HeardSound();
const patternView = new PatternView(page.patterns);
const voiceScopes = new VoiceScopes(page.scopeCanvases);
let patternSource = null;
let patternModule = null;  // the module whose patterns patternSource reads

function followPatterns(library, module) {
    if (patternModule === module) {
        return;
    }
    patternSource?.close();
    patternSource = new PatternSource(library, module.bytes);
    patternModule = module;
}

// The frame of the tune the listener hears now: where the renderer's output was at its last
// report, moved on by the frames the context has played since, less those the device still
// holds. Null while nothing plays.
function heardFrame() {
    if (state.mode === 'stopped' || state.report === null || output === null) {
        return null;
    }
    return Math.max(0, state.report.position + output.heardFrame() - state.report.frame);
}

function showViews() {
    page.scopes.hidden = !state.views.scopes;
    page.patternView.hidden = !state.views.patterns;
    page.showScopes.checked = state.views.scopes;
    page.showPatterns.checked = state.views.patterns;
}

// Once a display frame: the views follow what is heard. Nothing is drawn before the library has
// said what it offers, since no sound is chosen till then.
function drawViews() {
    requestAnimationFrame(drawViews);
    if (state.output === null) {
        return;
    }
    const heard = heardFrame();
    const view = heard === null ? null : heardSound.tickAt(heard);
    if (state.views.patterns) {
        patternView.show(view === null ? null : patternSource, view, state.heardMutes, heard);
    }
    if (state.views.scopes) {
        voiceScopes.draw(heardSound, view === null ? null : heard, state.output.rate);
        page.scopeCanvases.forEach((canvas, v) => {
            const muted = (state.heardMutes & (1 << v)) !== 0;
            canvas.setAttribute('aria-label', `Voice ${v + 1}: ${muted ? 'muted' : 'its sound'}`);
        });
    }
}

export const player = {
    // Adds files to the playlist; when nothing plays, the first of them starts. A file that cannot
    // be played gets one line on the page and is left out.
    async add(files) {
        const {library} = await libraryReady;
        await restored;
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
        if (state.modules.length > first) {
            await keepList();
        }
        if (state.modules.length > first && state.mode === 'stopped') {
            await startTune(first, 0);
        }
        show();
    },

    // Follows the link in the page's address (module_link.js): the module it names, taken from
    // the playlist if it is there and fetched into it if not, plays from the time it gives.
    async openLink() {
        const link = linkedModule(location.hash, location.href);
        if (link === null) {
            return;
        }
        if (link.error) {
            showErrors([link.error]);
            return;
        }
        const {library} = await libraryReady;
        await restored;
        let index = state.modules.findIndex((module) => module.href === link.href);
        if (index < 0) {
            let read;
            try {
                read = await readModule(library, await fetchModule(link.href, link.named));
            } catch (error) {
                read = {error: error.message};
            }
            if (read.error) {
                showErrors([read.error]);
                return;
            }
            state.modules.push({...read.module, href: link.href});
            index = state.modules.length - 1;
            showPlaylist();
            await keepList();
        }
        showErrors([]);
        const frames = Math.round(link.seconds * state.output.rate);
        const fits = state.loop || frames < passFrames(state.modules[index]);
        await startTune(index, fits ? frames : 0);
    },

    // Copies a link to the module shown, at the time heard, for one that came by a link.
    async copyLink() {
        const module = currentModule();
        if (!module?.href) {
            return;
        }
        const seconds = Number(page.seek.value) / state.output.rate;
        try {
            await navigator.clipboard.writeText(linkTo(module.href, seconds, location.href));
        } catch (error) {
            showErrors([`cannot copy the link: ${error.message}`]);
        }
    },

    // Empties the playlist, and what is kept of it for the next visit.
    async clear() {
        player.stop();
        state.modules = [];
        state.current = -1;
        showPlaylist();
        await keepList();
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
    // Past the last module the player stops on it, or starts the first again when the list
    // repeats; before the first it starts that one again, or the last when the list repeats.
    async next() {
        if (state.current + 1 < state.modules.length) {
            await startTune(state.current + 1, 0);
        } else if (state.repeat && state.modules.length > 0) {
            await startTune(0, 0);
        } else {
            player.stop();
        }
    },

    async previous() {
        if (state.current < 0) {
            return;
        }
        let index = state.current - 1;
        if (index < 0) {
            index = state.repeat ? state.modules.length - 1 : 0;
        }
        await startTune(index, 0);
    },

    setRepeat(repeat) {
        state.repeat = repeat;
        page.repeat.checked = repeat;
    },

    // Moves the entry at `from` to `to`; the module that plays plays on, wherever it goes.
    async move(from, to) {
        if (to < 0 || to >= state.modules.length || from === to) {
            return;
        }
        const shown = currentModule();
        const [module] = state.modules.splice(from, 1);
        state.modules.splice(to, 0, module);
        state.current = state.modules.indexOf(shown);
        showPlaylist({index: to, kind: from < to ? 'down' : 'up'});
        show();
        keepCurrent(state.current);
        await keepList();
    },

    // Removes the entry at `index`. The module shown, removed, stops; the one after it is shown.
    async remove(index) {
        const shown = index === state.current ? null : currentModule();
        if (shown === null) {
            player.stop();
        }
        state.modules.splice(index, 1);
        state.current = shown ? state.modules.indexOf(shown) :
                                Math.min(index, state.modules.length - 1);
        showPlaylist({index: Math.min(index, state.modules.length - 1), kind: 'remove'});
        show();
        keepCurrent(state.current);
        await keepList();
    },

    // Puts the playlist in a random order, as fc14 play --shuffle does; the module that plays
    // plays on.
    async shuffle() {
        const shown = currentModule();
        const modules = state.modules;
        for (let i = modules.length - 1; i > 0; i -= 1) {
            const j = Math.floor(Math.random() * (i + 1));
            [modules[i], modules[j]] = [modules[j], modules[i]];
        }
        state.current = shown ? modules.indexOf(shown) : state.current;
        showPlaylist();
        show();
        keepCurrent(state.current);
        await keepList();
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

    // Shows or hides the views ({scopes, patterns}; a part left out stays as it is).
    setViews(views) {
        const before = state.views;
        state.views = {...state.views, ...views};
        storeViews(state.views);
        if (state.views.scopes && !before.scopes && state.mode !== 'stopped') {
            output.sendVoices();
        }
        showViews();
    },

    // How the renderer's ring has run since the tune started: {underruns, lowest, highest,
    // capacity} in frames, or null before its first report.
    ringFigures() {
        return state.ring;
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
    // Nothing to act on until the library has said what it offers.
    if (action && state.output !== null && !event.ctrlKey && !event.metaKey && !event.altKey) {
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
page.folder.addEventListener('change', async () => {
    const files = inFolderOrder([...page.folder.files]);
    page.folder.value = '';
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
    if (event.dataTransfer.types.includes(ENTRY_TYPE)) {
        return;  // an entry of the playlist let go outside the list: it stays where it was
    }
    document.body.classList.remove('dropping');
    droppedFiles(event.dataTransfer).then((files) => player.add(files));
});

element('previous').addEventListener('click', () => player.previous());
page.play.addEventListener('click', () => player.togglePause());
element('stop').addEventListener('click', () => player.stop());
element('next').addEventListener('click', () => player.next());
page.save.addEventListener('click', () => player.saveWav());
page.dismiss.addEventListener('click', () => showErrors([]));
page.clear.addEventListener('click', () => player.clear());
page.copyLink.addEventListener('click', () => player.copyLink());
window.addEventListener('hashchange', () => player.openLink());
page.repeat.addEventListener('change', () => player.setRepeat(page.repeat.checked));
element('shuffle').addEventListener('click', () => player.shuffle());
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
page.showScopes.addEventListener(
    'change', () => player.setViews({scopes: page.showScopes.checked}));
page.showPatterns.addEventListener(
    'change', () => player.setViews({patterns: page.showPatterns.checked}));
page.mutes.forEach((button) => {
    button.addEventListener('click', () => player.toggleMute(Number(button.dataset.voice)));
});
takeMediaControls({
    play: () => (state.mode !== 'playing' || !output.running()) && player.togglePause(),
    pause: () => state.mode === 'playing' && output.running() && player.togglePause(),
    stop: () => player.stop(),
    next: () => player.next(),
    previous: () => player.previous(),
    seekBy: (seconds) => player.seek(state.position + seconds * state.output.rate),
    seekTo: (seconds) => player.seek(seconds * state.output.rate),
});
takeLaunchedFiles((files) => player.add(files));
keepOfflineCopy();
show();
showViews();
requestAnimationFrame(drawViews);
player.openLink();
