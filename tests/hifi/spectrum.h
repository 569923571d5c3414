// A windowed spectrum of rendered sound, for the hi-fi tests: where its components lie and how
// strong they are, and which of them a real channel playing a looped waveform cannot make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The magnitudes of a Blackman-Harris-windowed FFT of the samples (their count a power of two),
// bins 0 to half the count.
std::vector<double> Spectrum(const std::vector<double>& samples);

// The frequency of bin i of a spectrum of `points` samples at `rate`.
double BinFrequency(std::size_t bin, std::size_t points, double rate);

// The strongest bin, DC excepted.
std::size_t StrongestBin(const std::vector<double>& spectrum);

// For a channel playing a `bytes`-byte waveform looped at `period` clock ticks per byte: the
// strongest component of the spectrum, in dB below its fundamental, that lies at none of the
// frequencies the channel makes (k x byte rate +/- the note's frequency): what folded back or
// came from anywhere else. DC and the bins beside it are left out.
double StrongestForeignComponentDb(const std::vector<double>& spectrum, double rate,
                                   std::uint32_t period, std::uint32_t bytes);

// One channel of interleaved 16-bit frames as doubles: `count` frames from `first` on.
std::vector<double> ChannelOf(const std::vector<std::int16_t>& frames, std::size_t channels,
                              std::size_t channel, std::size_t first, std::size_t count);
