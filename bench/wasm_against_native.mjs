// The library in WebAssembly, run in Node as the page runs it, beside the native library doing
// the same: the demo rendered in the exact sound and in hi-fi at 48000 Hz stereo, in calls of 128
// frames (a quantum of Web Audio), of 2048 and 4096, and of 16384 (the exact sound's own call,
// and the block the audio worklet renders ahead in). Each round times the
// native program render_calls and then the wasm on the same stretch of sound; the figure is the
// median of the rounds' ratios wasm/native, with the lowest and highest beside it.
// Usage (one pinned core): taskset -c 3 node bench/wasm_against_native.mjs \
//     build/web/site/zantor.wasm build/release/bin/render_calls [rounds]
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';

const here = new URL('.', import.meta.url);
const [wasmPath, nativePath, roundsText = '9'] = process.argv.slice(2);
if (nativePath === undefined) {
    console.error('usage: node wasm_against_native.mjs ZANTOR_WASM RENDER_CALLS [ROUNDS]');
    process.exit(2);
}
const rounds = Number(roundsText);
const modulePath = new URL('../examples/demo.fc4', here).pathname;
const moduleBytes = readFileSync(modulePath);

// The page's own loader, web/js/library.js, is an ES module in a folder Node takes for CommonJS:
// it is imported from its text.
const librarySource = readFileSync(new URL('../web/js/library.js', here));
const {loadLibraryNow} =
    await import(`data:text/javascript;base64,${librarySource.toString('base64')}`);
const library = loadLibraryNow(readFileSync(wasmPath));

const sounds = {
    // Seconds of sound a round: about a tenth of a second of the wasm's time at -O2.
    exact: {rate: 22050, channels: 1, format: null, seconds: 1200},
    hifi: {rate: 48000, channels: 2, seconds: 80,
           format: {rate: 48000, channels: 2, separation: 50, filter: 0, gain: 0}},
};

// Nanoseconds a frame, rendering `seconds` of sound in calls of `perCall` frames.
function wasmFrameTime(sound, perCall, seconds) {
    const {rate, channels, format} = sounds[sound];
    const {tune, status} = library.open(moduleBytes, format);
    if (tune === undefined) {
        throw new Error(`demo.fc4: ${library.statusMessage(status)}`);
    }
    library.setLength(tune, null);
    const frames = seconds * rate;
    let done = 0;
    const start = process.hrtime.bigint();
    while (done < frames) {
        done += library.render(tune, perCall, channels).length / channels;
    }
    const elapsed = Number(process.hrtime.bigint() - start);
    library.close(tune);
    return elapsed / done;
}

function nativeFrameTime(sound, perCall, seconds) {
    return Number(execFileSync(nativePath, [modulePath, sound, String(perCall), String(seconds)],
                               {encoding: 'utf8'}));
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

// The engine compiles the wasm in a quick tier first and optimises it while it runs: a warm-up
// of one round of each sound leaves the rounds to the optimised code.
for (const sound of Object.keys(sounds)) {
    wasmFrameTime(sound, 128, sounds[sound].seconds);
}

console.log(`${wasmPath}: wasm/native, median of ${rounds} rounds [lowest-highest]; ns a frame`);
for (const sound of Object.keys(sounds)) {
    for (const perCall of [128, 2048, 4096, 16384]) {
        const ratios = [];
        const wasmTimes = [];
        const nativeTimes = [];
        for (let round = 0; round < rounds; round += 1) {
            const native = nativeFrameTime(sound, perCall, sounds[sound].seconds);
            const wasm = wasmFrameTime(sound, perCall, sounds[sound].seconds);
            nativeTimes.push(native);
            wasmTimes.push(wasm);
            ratios.push(wasm / native);
        }
        const realTime = 1e9 / sounds[sound].rate / median(wasmTimes);
        console.log(`${sound.padEnd(5)} ${String(perCall).padStart(5)}-frame calls: ` +
                    `${median(ratios).toFixed(2)} [${Math.min(...ratios).toFixed(2)}-` +
                    `${Math.max(...ratios).toFixed(2)}]  wasm ${median(wasmTimes).toFixed(2)} ns ` +
                    `(${Math.round(realTime)}x real time)  native ` +
                    `${median(nativeTimes).toFixed(2)} ns`);
    }
}
