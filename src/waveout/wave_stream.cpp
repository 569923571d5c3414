// The ring of sixteen buffers: rendering, queueing, refilling on each done message, stopping.
#include "mixer/mixer.h"
#include "waveout/wave_out.h"

int playing = 0;
std::int32_t nextBuffer = 0;
zantor::Tune* streamTune = nullptr;
std::array<WAVEHDR, kWaveBufferCount> waveHeaders{};
std::array<std::array<std::int16_t, kWaveBufferSamples>, kWaveBufferCount> waveBuffers{};

namespace {

// The mixer renders signed 16-bit samples only; for an 8-bit device they are rendered here and
// converted into the buffer, which the device has handed back by then.
std::array<std::int16_t, kWaveBufferSamples> scratchSamples{};

void UnprepareIfPrepared(WAVEHDR& header) {
    if ((header.dwFlags & WHDR_PREPARED) != 0) {
        waveOutUnprepareHeader(hWaveOut, &header, sizeof header);
    }
}

void RenderBuffer(std::int32_t i) {
    if (sampleBits == 16) {
        zantor::MixerRender(streamTune->mixer, streamTune->channels, waveBuffers[i].data(),
                            kWaveBufferSamples);
        return;
    }
    zantor::MixerRender(streamTune->mixer, streamTune->channels, scratchSamples.data(),
                        kWaveBufferSamples);
    auto* bytes = reinterpret_cast<std::uint8_t*>(waveBuffers[i].data());
    for (std::int32_t s = 0; s < kWaveBufferSamples; ++s) {
        bytes[s] = static_cast<std::uint8_t>((scratchSamples[s] >> 8) + 128);
    }
}

}  // namespace

void WaveUnprepareAll() {
    for (WAVEHDR& header : waveHeaders) {
        UnprepareIfPrepared(header);
    }
}

void WaveQueueBuffer(std::int32_t i) {
    WAVEHDR& header = waveHeaders[i];
    UnprepareIfPrepared(header);
    header.lpData = reinterpret_cast<LPSTR>(waveBuffers[i].data());
    header.dwBufferLength = static_cast<DWORD>(kWaveBufferSamples * (sampleBits / 8));
    RenderBuffer(i);
    waveOutPrepareHeader(hWaveOut, &header, sizeof header);
    waveOutWrite(hWaveOut, &header, sizeof header);
}

void WaveStart(zantor::Tune& tune) {
    streamTune = &tune;
    nextBuffer = 0;
    for (std::int32_t i = 0; i < kWaveBufferCount; ++i) {
        WaveQueueBuffer(i);
    }
    playing = 1;
}

void WaveOnDone() {
    if (playing == 0) {
        return;
    }
    // The device hands buffers back in the order they were written, so the one to refill is
    // always the next of the ring; the header named in the message is not needed.
    WaveQueueBuffer(nextBuffer);
    nextBuffer += 1;
    if (nextBuffer == kWaveBufferCount) {
        nextBuffer = 0;
    }
}

void WaveStop() {
    if (playing == 0) {
        return;
    }
    // Cleared first, so that a done message dispatched from here on is ignored.
    playing = 0;
    if (deviceOpen == 0) {
        return;
    }
    // The reset hands every queued buffer back and posts a done message for each; they are
    // taken out of the queue so that none of them refills a buffer of the next stream.
    waveOutReset(hWaveOut);
    MSG doneMessage;
    while (PeekMessageA(&doneMessage, hWaveReceiver, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE) != 0) {
    }
    WaveUnprepareAll();
    nextBuffer = 0;
}
