// Choosing the sample width, and opening and closing the default wave-output device.
#include "waveout/wave_out.h"

std::int32_t sampleBits = 16;
HWAVEOUT hWaveOut = nullptr;
HWND hWaveReceiver = nullptr;
int deviceOpen = 0;

int WaveProbe() {
    WAVEOUTCAPSA caps{};
    if (waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps) != MMSYSERR_NOERROR) {
        MessageBoxA(nullptr, "WaveOut Device already in use.", "HARLEX ERROR.",
                    MB_OK | MB_ICONHAND);
        return 0;
    }
    // Only the two 22.05 kHz mono formats count; the mixer renders nothing else.
    if ((caps.dwFormats & WAVE_FORMAT_2M16) != 0) {
        sampleBits = 16;
        return 1;
    }
    if ((caps.dwFormats & WAVE_FORMAT_2M08) != 0) {
        sampleBits = 8;
        return 1;
    }
    MessageBoxA(nullptr, "WaveOut Device does not support playback.", "HARLEX ERROR.",
                MB_OK | MB_ICONHAND);
    return 0;
}

int WaveOpen(HWND receiver) {
    deviceOpen = 0;
    hWaveReceiver = receiver;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = zantor::kSampleRate;
    format.nAvgBytesPerSec = zantor::kSampleRate * static_cast<std::uint32_t>(sampleBits) / 8;
    format.nBlockAlign = static_cast<WORD>(sampleBits / 8);
    format.wBitsPerSample = static_cast<WORD>(sampleBits);
    format.cbSize = 0;
    if (waveOutOpen(&hWaveOut, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(receiver), 0,
                    CALLBACK_WINDOW) == MMSYSERR_NOERROR) {
        deviceOpen = 1;
        return 1;
    }
    MessageBoxA(nullptr, "WaveOut Device Already in Use.", "ZANTOR-Error",
                MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void WaveClose() {
    if (deviceOpen == 0) {
        return;
    }
    // Cleared before the reset: the done messages it posts, left in the queue, are ignored.
    playing = 0;
    waveOutReset(hWaveOut);
    WaveUnprepareAll();
    waveOutClose(hWaveOut);
    deviceOpen = 0;
    nextBuffer = 0;
}
