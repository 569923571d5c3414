// The wave-out stream: a ring of sixteen buffers kept queued on the default wave-output device,
// each one rendered again by the voice mixer when the device hands it back.
#pragma once

#include <windows.h>
// The multimedia declarations build on the types of windows.h.
#include <mmsystem.h>

#include <array>
#include <cstdint>

#include "tune/tune.h"

inline constexpr std::int32_t kWaveBufferCount = 16;
// One buffer is one of the mixer's render calls.
inline constexpr std::int32_t kWaveBufferSamples = zantor::kRenderChunk;

// Device sample width, 16 or 8, chosen by WaveProbe.
extern std::int32_t sampleBits;
extern HWAVEOUT hWaveOut;
// The window the device posts its done messages to, given to WaveOpen.
extern HWND hWaveReceiver;
// The tune the stream renders, given to WaveStart.
extern zantor::Tune* streamTune;
// The device is open.
extern int deviceOpen;
// The stream runs: done messages are answered.
extern int playing;
// The buffer that the next done message refills, 0..15.
extern std::int32_t nextBuffer;
extern std::array<WAVEHDR, kWaveBufferCount> waveHeaders;
// An 8-bit device gets its samples in the first 16384 bytes of each buffer.
extern std::array<std::array<std::int16_t, kWaveBufferSamples>, kWaveBufferCount> waveBuffers;

// Reads the default device's capabilities and chooses sampleBits. Returns 1, or 0 after a
// message box when the query fails or the device has no 22.05 kHz mono format.
int WaveProbe();
// Opens the default device for 22050 Hz mono PCM of sampleBits, its done messages posted to
// receiver. Returns 1, or 0 after a message box.
int WaveOpen(HWND receiver);
// Renders and queues all sixteen buffers of tune from the ring's start; the stream then runs
// and renders tune until it stops.
void WaveStart(zantor::Tune& tune);
// Renders buffer i (0..15) and queues it on the device.
void WaveQueueBuffer(std::int32_t i);
// Answers one done message: refills and queues the next buffer of the ring while the stream runs.
void WaveOnDone();
// Stops a running stream at once and discards the done messages it has left; the device stays
// open.
void WaveStop();
// Stops the stream and closes the device.
void WaveClose();
// Unprepares every header that is still prepared. Used by WaveStop and WaveClose.
void WaveUnprepareAll();
