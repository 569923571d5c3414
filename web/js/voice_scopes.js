// One oscilloscope per voice: the last stretch of each voice's own samples up to the frame heard,
// drawn on its canvas once a display frame. A muted voice's samples are 0: its line lies flat.

// The stretch shown: some 25 ms, a few periods of the lowest notes.
const SHOWN_SECONDS = 0.025;
// The largest a voice's sample gets: the four channels together stay within 16 bits.
const VOICE_PEAK = 8192;

export class VoiceScopes {
    // canvases: the four voices' <canvas> elements.
    constructor(canvases) {
        this.canvases = canvases;
        this.contexts = canvases.map((canvas) => canvas.getContext('2d'));
        this.drawn = null;  // what the canvases show: the frame, the blocks and the sizes
    }

    // Draws each voice's samples up to the tune's frame `heard` from `sound` (a HeardSound) at
    // `rate` frames a second; null for `heard` draws every line flat.
    draw(sound, heard, rate) {
        const count = Math.max(2, Math.round(SHOWN_SECONDS * rate));
        // Drawn at the screen's own pixels, whatever the layout has made of the canvases; a
        // picture that would not change (paused, or stopped) is not drawn again.
        const scale = window.devicePixelRatio || 1;
        const pixels = (length) => Math.max(1, Math.round(length * scale));
        const sizes = this.canvases.map(
            (canvas) => [pixels(canvas.clientWidth), pixels(canvas.clientHeight)]);
        const drawing = `${heard} ${sound.received} ${sizes.join(' ')}`;
        if (drawing === this.drawn) {
            return;
        }
        this.drawn = drawing;
        this.canvases.forEach((canvas, v) => {
            const [width, height] = sizes[v];
            if (canvas.width !== width || canvas.height !== height) {
                canvas.width = width;
                canvas.height = height;
            }
            const samples =
                heard === null ? new Int16Array(count) : sound.voiceSamples(v, heard, count);
            const context = this.contexts[v];
            context.clearRect(0, 0, width, height);
            context.strokeStyle = getComputedStyle(canvas).color;
            context.lineWidth = Math.max(1, scale);
            context.beginPath();
            const middle = height / 2;
            for (let x = 0; x < width; x += 1) {
                const sample = samples[Math.floor(x * count / width)];
                const y = middle - Math.max(-1, Math.min(1, sample / VOICE_PEAK)) * (middle - 1);
                if (x === 0) {
                    context.moveTo(x, y);
                } else {
                    context.lineTo(x, y);
                }
            }
            context.stroke();
        });
    }
}
