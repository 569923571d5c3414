// RIFF/WAVE PCM, 16-bit, as `fc14 render` writes it: the same 44-byte header and samples.

// samples: floats of a sound (int16 / 32768), interleaved by channel, turned back into the int16
// they came from.
export function wavFile(samples, rate, channels) {
    const dataBytes = samples.length * 2;
    const frameBytes = 2 * channels;
    const file = new DataView(new ArrayBuffer(44 + dataBytes));
    const text = (at, word) => [...word].forEach((c, i) => file.setUint8(at + i, c.charCodeAt(0)));
    text(0, 'RIFF');
    file.setUint32(4, 36 + dataBytes, true);
    text(8, 'WAVE');
    text(12, 'fmt ');
    file.setUint32(16, 16, true);  // size of the format chunk
    file.setUint16(20, 1, true);   // PCM
    file.setUint16(22, channels, true);
    file.setUint32(24, rate, true);
    file.setUint32(28, rate * frameBytes, true);
    file.setUint16(32, frameBytes, true);
    file.setUint16(34, 16, true);
    text(36, 'data');
    file.setUint32(40, dataBytes, true);
    samples.forEach((sample, i) => {
        const value = Math.max(-32768, Math.min(32767, Math.round(sample * 32768)));
        file.setInt16(44 + 2 * i, value, true);
    });
    return new Blob([file.buffer], {type: 'audio/wav'});
}
