// The text `fc14 info` prints for a module, made from the library's summary and limit lines, so
// that the page and the command line describe a file in the same words.
import {minutes} from './time_text.js';

// "0-3, 7, 9-10" for the numbers whose flag is set, "none" for none.
function listNumbers(used) {
    const runs = [];
    for (let i = 0; i < used.length; i += 1) {
        if (!used[i]) {
            continue;
        }
        let last = i;
        while (last + 1 < used.length && used[last + 1]) {
            last += 1;
        }
        runs.push(last > i ? `${i}-${last}` : `${i}`);
        i = last;
    }
    return runs.length === 0 ? 'none' : runs.join(', ');
}

function slotLine(slot, i) {
    let text;
    if (slot.holdsPack) {
        const entries = listNumbers(slot.packEntriesUsed);
        text = `sample pack, ${slot.length} words; entries used: ${entries}`;
    } else if (slot.length === 0) {
        text = 'empty';
    } else {
        const repeat = `repeat from byte ${slot.repeatStart} for ${slot.repeatLength} words`;
        text = `${slot.length} words, ${repeat}`;
    }
    return `  ${i}: ${text}${slot.played ? ' (played)' : ''}`;
}

function waveformsLine(summary) {
    const waveforms = [];
    summary.waveformsUsed.forEach((used, w) => {
        if (used) {
            waveforms.push(`${w} (${summary.waveLengths[w]} words)`);
        }
    });
    return `waveforms used: ${waveforms.length === 0 ? 'none' : waveforms.join(', ')}`;
}

function limitLines(limits) {
    if (limits.length === 0) {
        return ['limits: well formed, every limit of the format holds'];
    }
    return [
        `limits: ${limits.length} broken, the file is damaged:`, ...limits.map((l) => `  ${l}`)
    ];
}

// The lines of `fc14 info NAME` for a file of `size` bytes.
export function moduleInfo(name, size, summary, pass, limits) {
    const more = pass.complete ? '' : 'more than ';
    return [
        `file: ${name} (${size} bytes)`,
        `sequence rows: ${summary.rows}`,
        `initial speed: ${summary.initialSpeed} ticks per row`,
        `one pass: ${more}${minutes(pass.samples)} (${pass.ticks} ticks)`,
        `patterns used: ${listNumbers(summary.patternsUsed)}`,
        `volume sequences used: ${listNumbers(summary.volumeSequencesUsed)}`,
        `frequency sequences used: ${listNumbers(summary.frequencySequencesUsed)}`,
        'sample slots:',
        ...summary.slots.map(slotLine),
        waveformsLine(summary),
        ...limitLines(limits),
    ];
}
