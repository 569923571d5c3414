// A file the user gives the page, read and checked by the library: what the playlist keeps of
// it (its bytes, one pass's length, the `fc14 info` text), or why it cannot be played.
import {limit} from './library_offer.js';

const TOO_SHORT = 3;  // zantor_status ZANTOR_ERROR_TOO_SHORT

function readError(name, error) {
    const reason = error?.name === 'NotFoundError' ? 'it is no longer there, or it is a folder' :
                                                     'the browser could not read it';
    return `cannot read ${name}: ${reason}`;
}

function openError(library, name, size, status) {
    if (status === TOO_SHORT) {
        return `${name}: too short for a Future Composer 1.4 module (${size} bytes; its header ` +
            `and first row need ${limit('ZANTOR_MODULE_SMALLEST_SIZE')})`;
    }
    return `${name}: ${library.statusMessage(status)}`;
}

// {module: {name, bytes, pass, info}} for a file that plays, {error: line} for one that does not.
export async function readModule(library, file) {
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        return {error: readError(file.name, error)};
    }
    const {tune, status} = library.open(bytes);
    if (tune === undefined) {
        return {error: openError(library, file.name, bytes.length, status)};
    }
    try {
        const pass = library.measurePasses(tune, 1);
        const info = [`file: ${file.name} (${bytes.length} bytes)`, ...library.summaryLines(tune)];
        return {module: {name: file.name, bytes, pass, info}};
    } finally {
        library.close(tune);
    }
}
