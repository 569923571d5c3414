"""Small module files for the end-to-end runs: two tunes that sound different from their first
tick, and files that are not modules. A tune here is one waveform played by one or two voices
through one frequency sequence and one volume sequence; that is enough for the capture to
show, sample for sample, which tune the player is sending to the device."""

import struct

HEADER_SIZE = 180
ROW_SIZE = 13
BLOCK = 64
SLOTS = 10
WAVEFORMS = 80
END_OF_PATTERN = 0x49


def _pattern(notes):
    """A 64-byte pattern: one (note, volume sequence 0) pair per row, 0 for a rest row."""
    rows = bytearray(BLOCK)
    for row, note in enumerate(notes):
        rows[2 * row] = note
    if len(notes) < 32:
        rows[2 * len(notes)] = END_OF_PATTERN
    return bytes(rows)


def _block(data):
    return bytes(data) + bytes(BLOCK - len(data))


def build_tune(waveform, melody, bass, speed, volume_data):
    """A module whose voice 0 plays `melody` and voice 1 `bass` (note numbers, 0 for rests) on
    waveform 0, holding `waveform` (signed 8-bit values, an even count); voices 2 and 3 rest."""
    sequence = bytes([0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 0, 0, speed])
    patterns = _pattern(melody) + _pattern(bass) + _pattern([0] * 32)
    # Frequency sequence 0: start instrument 10 (waveform 0), play the note itself, hold.
    freq_sequences = _block([0xE2, 10, 0x00, 0xE1])
    # Volume sequence 0: one step per tick, frequency sequence 0, no vibrato, then the data.
    vol_sequences = _block([1, 0, 0, 0, 0] + volume_data + [0xE1])
    samples = bytes(2 * SLOTS)  # ten empty slots, each just its two skipped bytes
    waves = bytes(v & 0xFF for v in waveform)

    pattern_offset = HEADER_SIZE + len(sequence) + 9  # the sequence and 9 bytes after it
    freq_offset = pattern_offset + len(patterns)
    vol_offset = freq_offset + len(freq_sequences)
    sample_offset = vol_offset + len(vol_sequences)
    wave_offset = sample_offset + len(samples)

    header = b"FC14" + struct.pack(">9I", len(sequence), pattern_offset, len(patterns),
                                   freq_offset, len(freq_sequences), vol_offset,
                                   len(vol_sequences), sample_offset, wave_offset)
    header += bytes(6 * SLOTS)
    header += bytes([len(waveform) // 2] + [0] * (WAVEFORMS - 1))
    assert len(header) == HEADER_SIZE
    return (header + sequence + bytes(9) + patterns + freq_sequences + vol_sequences + samples
            + waves)


def tune_a():
    """A rising saw-tooth arpeggio over a slow bass, loud and then fading."""
    saw = [(i * 16) - 128 for i in range(16)] * 2
    melody = [0x18, 0, 0x1C, 0, 0x1F, 0, 0x24, 0, 0x1F, 0, 0x1C, 0, 0x18, 0x1F, 0x24, 0x28]
    bass = [0x0C, 0, 0, 0, 0, 0, 0, 0, 0x13, 0, 0, 0, 0, 0, 0, 0]
    return build_tune(saw, melody, bass, 3, [64, 0xE8, 6, 0xEA, 0xFF, 30])


def tune_b():
    """A square wave falling in steps, at another speed and volume."""
    square = [100] * 8 + [-100] * 8
    melody = [0x30, 0x2B, 0x28, 0x24, 0, 0x24, 0x28, 0x2B]
    bass = [0x18, 0, 0x18, 0, 0x11, 0, 0x13, 0]
    return build_tune(square, melody, bass, 4, [48, 0xE8, 3, 0xEA, 0xFE, 12])


NOT_A_MODULE = b"FC13 is not the magic this player looks for; this is a text file.\n" * 4
