// The pattern view: the rows of the four voices' patterns around the ones heard, as a tracker
// lays them out and as fc14 play's pattern view writes them, the rows heard highlighted. The
// rows come from the library (zantor_pattern_at), the note names too (zantor_note_name).
import {PORTAMENTO} from './library.js';

const hex = (value) => value.toString(16).toUpperCase().padStart(2, '0');

function effectOf(row) {
    switch (row.portamento) {
        case PORTAMENTO.on:
            return `P${hex(row.portamentoParameter)}`;
        case PORTAMENTO.off:
            // A note ends a portamento anyway: only a row without one says so.
            return row.noteByte === 0 ? 'P--' : '---';
        default:
            return '---';
    }
}

// The patterns of one module, read once each from a tune of the page's own library.
export class PatternSource {
    constructor(library, moduleBytes) {
        this.library = library;
        const opened = library.open(moduleBytes);
        this.tune = opened.tune ?? null;
        this.patterns = new Map();
    }

    close() {
        if (this.tune !== null) {
            this.library.close(this.tune);
            this.tune = null;
        }
    }

    // What voice `voice` plays in sequence row `row` (Library.patternAt's), or null where the
    // library has none.
    patternAt(row, voice) {
        if (this.tune === null) {
            return null;
        }
        const key = `${row} ${voice}`;
        if (!this.patterns.has(key)) {
            let pattern = null;
            try {
                pattern = this.library.patternAt(this.tune, row, voice);
            } catch {
                // a row outside the sequence: nothing to show
            }
            this.patterns.set(key, pattern);
        }
        return this.patterns.get(key);
    }

    noteName(note) {
        return this.library.noteName(note);
    }
}

export class PatternView {
    // table: the view's <table>, with a <thead> row of four <th>, and a <tbody> of an odd
    // number of rows of four cells, the middle one the row heard.
    constructor(table) {
        this.table = table;
        this.heads = [...table.querySelectorAll('thead th')];
        const lines = [...table.querySelector('tbody').rows];
        this.rows = lines.map((line, i) => ({
            offset: i - (lines.length - 1) / 2,
            cells: [...line.cells],
        }));
        this.shown = null;
    }

    // Shows the rows around those of `view` (a tick view, or null for none) from `source`
    // (a PatternSource, or null), the voices of `mutes` (bit v: voice v + 1) shown muted, for
    // the tune's frame `heard`.
    show(source, view, mutes, heard) {
        this.table.dataset.heard = view === null ? '' : String(heard);
        const key = view === null || source === null ? '' : [
            mutes,
            ...view.voices.map((voice) => `${voice.sequenceRow}.${voice.patternRow}`),
        ].join(' ');
        if (key === this.shown && source === this.source) {
            return;
        }
        this.shown = key;
        this.source = source;
        this.heads.forEach((head, v) => {
            const voice = view?.voices[v];
            const muted = (mutes & (1 << v)) !== 0;
            const name = document.createElement('span');
            name.textContent = `Voice ${v + 1}`;
            head.replaceChildren(name);
            if (voice && source !== null) {
                const where = document.createElement('span');
                where.className = 'where';
                where.textContent = `seq ${voice.sequenceRow}${muted ? ' · muted' : ''}`;
                head.append(' ', where);
            }
            head.classList.toggle('muted', muted);
        });
        for (const {offset, cells} of this.rows) {
            cells.forEach((cell, v) => {
                const voice = view?.voices[v];
                const pattern =
                    voice && source !== null ? source.patternAt(voice.sequenceRow, v) : null;
                const row = voice ? voice.patternRow + offset : -1;
                this.fillCell(cell, source, pattern, row);
                cell.classList.toggle('muted', (mutes & (1 << v)) !== 0);
                if (offset === 0) {
                    cell.dataset.sequenceRow = voice ? String(voice.sequenceRow) : '';
                    cell.dataset.patternRow = voice ? String(voice.patternRow) : '';
                }
            });
        }
    }

    // A voice's cell: its pattern row, note, volume sequence and effect, each in a span of its
    // own so that a narrow screen can leave some out; blank past the pattern's rows.
    fillCell(cell, source, pattern, row) {
        if (pattern === null || row < 0 || row >= pattern.rows.length) {
            cell.replaceChildren();
            return;
        }
        const data = pattern.rows[row];
        const parts = [
            ['number', String(row).padStart(2, '0')],
            ['note', data.startsNote ? source.noteName(data.note) : '---'],
            ['volume', data.startsNote ? hex(data.volumeSequence) : '--'],
            ['effect', effectOf(data)],
        ];
        cell.replaceChildren(...parts.flatMap(([kind, text], p) => {
            const span = document.createElement('span');
            span.className = kind;
            span.textContent = text;
            return p === 0 ? [span] : [' ', span];
        }));
    }
}
