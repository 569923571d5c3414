// Test double: the wave-output part of the multimedia API (winmm) that the program calls.
#pragma once

#include <windows.h>

// Declared but never defined: the handle is a pointer type of its own, so a window handle passed
// in its place does not compile.
struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;
using MMRESULT = UINT;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define WAVERR_STILLPLAYING 33
#define WAVERR_UNPREPARED 34

// The cast makes this 0xFFFFFFFF. Widened to the UINT_PTR of waveOutGetDevCapsA on a 64-bit build
// it stays that number and does not become all ones.
#define WAVE_MAPPER (static_cast<UINT>(-1))
#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_1M16 0x00000004
#define WAVE_FORMAT_2M08 0x00000010
#define WAVE_FORMAT_2M16 0x00000040
#define WAVE_FORMAT_4M16 0x00000400
#define CALLBACK_WINDOW 0x00010000L
#define MM_WOM_DONE 0x3BD

// Separate bits of dwFlags that can be set together: a prepared header in the queue has 0x12.
#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_INQUEUE 0x00000010

// Laid out as the platform's record: 52 bytes.
struct WAVEOUTCAPSA {
    // 2 + 2 + 4 + 32 + 4 + 2 + 2 + 4 = 52, with no padding between the fields.
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

// For PCM the sizes follow from the other fields: 16-bit stereo has a block of 4 bytes, and at
// 44100 samples a second 176400 bytes a second.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

// The device works on the caller's header and data, so both must stay in place from waveOutWrite
// until the block is done.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, WAVEOUTCAPSA* caps, UINT capsSize);
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutClose(HWAVEOUT device);
