// The playlist on the page: an entry a line, its name and length to play it, buttons to move it
// up or down and to remove it, and a drag to move it to another place. `actions` are the
// player's: {play(index), move(from, to), remove(index)}.
import {minutes} from './time_text.js';

// What a drag inside the list carries, so that a drop of files on the page is told apart.
export const ENTRY_TYPE = 'application/x-zantor-entry';

function editButton(kind, symbol, label, action) {
    const button = document.createElement('button');
    button.className = kind;
    button.textContent = symbol;
    button.title = label;
    button.setAttribute('aria-label', label);
    button.addEventListener('click', action);
    return button;
}

function entry(module, i, count, actions) {
    const item = document.createElement('li');
    const play = document.createElement('button');
    play.className = 'entry';
    play.textContent = `${module.name} (${minutes(module.pass.samples)})`;
    play.addEventListener('click', () => actions.play(i));
    const move = (to) => () => actions.move(i, to);
    const up = editButton('up', '▲', `Move ${module.name} up`, move(i - 1));
    const down = editButton('down', '▼', `Move ${module.name} down`, move(i + 1));
    up.disabled = i === 0;
    down.disabled = i === count - 1;
    const remove = editButton('remove', '✕', `Remove ${module.name}`, () => actions.remove(i));
    item.append(play, up, down, remove);

    item.draggable = true;
    item.addEventListener('dragstart', (event) => {
        event.dataTransfer.setData(ENTRY_TYPE, String(i));
        event.dataTransfer.effectAllowed = 'move';
    });
    item.addEventListener('dragover', (event) => {
        if (event.dataTransfer.types.includes(ENTRY_TYPE)) {
            event.preventDefault();
            event.stopPropagation();
            event.dataTransfer.dropEffect = 'move';
        }
    });
    item.addEventListener('drop', (event) => {
        if (event.dataTransfer.types.includes(ENTRY_TYPE)) {
            event.preventDefault();
            event.stopPropagation();
            actions.move(Number(event.dataTransfer.getData(ENTRY_TYPE)), i);
        }
    });
    return item;
}

// Shows `modules` in `list` (an <ol>); the one at `focused` ({index, kind}: an entry and the
// class of one of its buttons) gets the focus back, so that the keyboard stays where it was.
export function showEntries(list, modules, actions, focused = null) {
    list.replaceChildren(...modules.map((module, i) => entry(module, i, modules.length, actions)));
    if (focused !== null && focused.index >= 0 && focused.index < modules.length) {
        const button = list.children[focused.index].querySelector(`.${focused.kind}`);
        (button.disabled ? list.children[focused.index].querySelector('.entry') : button).focus();
    }
}
