// Modules in folders, in the order fc14 play --recursive takes them: in each folder its entries
// by name (the bytes of their UTF-8 names), a subfolder's files where the subfolder comes among
// them, and names that begin with '.' passed over with all they hold.
const encoder = new TextEncoder();

function compareNames(a, b) {
    const x = encoder.encode(a);
    const y = encoder.encode(b);
    for (let i = 0; i < Math.min(x.length, y.length); i += 1) {
        if (x[i] !== y[i]) {
            return x[i] - y[i];
        }
    }
    return x.length - y.length;
}

// Paths as lists of names: by their first name, then their next, so that a folder's files stay
// together where the folder's name comes ("a/z" before "a-b", which a plain string order turns).
function comparePaths(a, b) {
    for (let i = 0; i < Math.min(a.length, b.length); i += 1) {
        const order = compareNames(a[i], b[i]);
        if (order !== 0) {
            return order;
        }
    }
    return a.length - b.length;
}

const hidden = (names) => names.some((name) => name.startsWith('.'));

// The files a folder picker gives (each with its webkitRelativePath), in that order.
export function inFolderOrder(files) {
    return files.map((file) => ({file, path: file.webkitRelativePath.split('/')}))
        .filter(({path}) => !hidden(path.slice(1)))  // the folder picked counts, whatever its name
        .sort((a, b) => comparePaths(a.path, b.path))
        .map(({file}) => file);
}

function readBatch(reader) {
    return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
}

function fileOf(entry) {
    return new Promise((resolve, reject) => entry.file(resolve, reject));
}

// The files of a dropped folder (a FileSystemDirectoryEntry) and of its subfolders.
async function walk(folder) {
    const reader = folder.createReader();
    const entries = [];
    for (let batch = await readBatch(reader); batch.length > 0; batch = await readBatch(reader)) {
        entries.push(...batch);
    }
    entries.sort((a, b) => compareNames(a.name, b.name));
    const files = [];
    for (const entry of entries.filter((e) => !e.name.startsWith('.'))) {
        files.push(...(entry.isDirectory ? await walk(entry) : [await fileOf(entry)]));
    }
    return files;
}

// What a drop carries, in the order dropped, each folder walked. The entries are taken at once:
// the browser gives them only while the drop event lasts.
export function droppedFiles(dataTransfer) {
    const items = [...dataTransfer.items].filter((item) => item.kind === 'file')
        .map((item) => ({entry: item.webkitGetAsEntry?.(), file: item.getAsFile()}));
    return (async () => {
        const files = [];
        for (const {entry, file} of items) {
            files.push(...(entry?.isDirectory ? await walk(entry) : [file]));
        }
        return files;
    })();
}
