// The player in the system's media controls (media keys, the lock screen, the desktop's media
// panel): what plays, where it is, and the controls that steer it.
const ARTWORK = [
    {src: '../icons/zantor.svg', sizes: 'any', type: 'image/svg+xml'},
    {src: '../icons/zantor-192.png', sizes: '192x192', type: 'image/png'},
    {src: '../icons/zantor-512.png', sizes: '512x512', type: 'image/png'},
].map((image) => ({...image, src: new URL(image.src, import.meta.url).href}));
const DEFAULT_SKIP_SECONDS = 10;
const PLAYBACK_STATES = {playing: 'playing', paused: 'paused'};

const session = navigator.mediaSession;
let shown = null;  // the metadata last set, as a key, so that it is not made afresh each report

// actions: {play, pause, stop, next, previous, seekBy(seconds, + or -), seekTo(seconds)}.
export function takeMediaControls(actions) {
    if (!session) {
        return;
    }
    const handlers = {
        play: () => actions.play(),
        pause: () => actions.pause(),
        stop: () => actions.stop(),
        nexttrack: () => actions.next(),
        previoustrack: () => actions.previous(),
        seekbackward: (details) => actions.seekBy(-(details.seekOffset ?? DEFAULT_SKIP_SECONDS)),
        seekforward: (details) => actions.seekBy(details.seekOffset ?? DEFAULT_SKIP_SECONDS),
        seekto: (details) => actions.seekTo(details.seekTime),
    };
    for (const [action, handler] of Object.entries(handlers)) {
        try {
            session.setActionHandler(action, handler);
        } catch {
            // An action this browser does not know: its controls lack that button.
        }
    }
}

// What the controls show: the module's name as its title and its place in the playlist as its
// track ("2 of 5"), the mode ('playing', 'paused' or 'stopped'), and the time in it and one pass's
// length in seconds. `playing` is null when there is no module.
export function showInMediaSession(playing) {
    if (!session) {
        return;
    }
    const key = playing && `${playing.title}\n${playing.number}\n${playing.count}`;
    if (key !== shown) {
        shown = key;
        session.metadata = playing && new MediaMetadata({
            title: playing.title,
            artist: 'ZANTOR',
            album: `Playlist, track ${playing.number} of ${playing.count}`,
            artwork: ARTWORK,
        });
    }
    session.playbackState = PLAYBACK_STATES[playing?.mode] ?? 'none';
    if (playing && playing.duration > 0) {
        session.setPositionState({
            duration: playing.duration,
            playbackRate: 1,
            position: Math.min(playing.position, playing.duration),
        });
    } else {
        session.setPositionState();
    }
}
