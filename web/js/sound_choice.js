// The sound the user chooses: the exact one (the default, and what a first visit gets) or the
// hi-fi one with an output filter, in stereo or mono, at a gain. The browser keeps the choice from
// visit to visit; a kept one that this page cannot read counts as none.
import {filterNames} from './library_offer.js';
import {exactSoundName, gains, hifiSoundName} from './sound_output.js';

const KEY = 'zantor.sound';
const FILTER_NONE = 0;  // zantor_filter value

function defaultChoice() {
    return {
        sound: exactSoundName(),
        filter: filterNames()[FILTER_NONE],
        stereo: true,
        gain: gains().normal,
    };
}

// The choice as given, each part that is not one the page offers taken from the default.
export function choiceOf({sound, filter, stereo, gain}) {
    const defaults = defaultChoice();
    const {lowest, highest} = gains();
    // Whole dB, as the page offers them.
    const gainTaken = Number.isInteger(gain) && gain >= lowest && gain <= highest;
    return {
        sound: sound === hifiSoundName() ? sound : defaults.sound,
        filter: filterNames().includes(filter) ? filter : defaults.filter,
        stereo: typeof stereo === 'boolean' ? stereo : defaults.stereo,
        gain: gainTaken ? gain : defaults.gain,
    };
}

export function storedChoice() {
    try {
        const kept = JSON.parse(localStorage.getItem(KEY));
        return kept === null || typeof kept !== 'object' ? defaultChoice() : choiceOf(kept);
    } catch {
        return defaultChoice();  // not JSON, or a browser that keeps nothing for the page
    }
}

export function storeChoice(choice) {
    try {
        localStorage.setItem(KEY, JSON.stringify(choice));
    } catch {
        // A browser that keeps nothing for the page: the choice holds until the page closes.
    }
}

// "22050 Hz mono", "48000 Hz stereo, filter a500", "44100 Hz mono, filter none, gain -6 dB":
// what plays, for the page to show.
export function soundText(choice, output) {
    const text = `${output.rate} Hz ${output.channels === 2 ? 'stereo' : 'mono'}`;
    if (output.format === null) {
        return text;
    }
    const gain = output.format.gain === gains().normal ?
        '' :
        `, gain ${output.format.gain > 0 ? '+' : ''}${output.format.gain} dB`;
    return `${text}, filter ${choice.filter}${gain}`;
}
