// The one stream of samples the device gets, tune after tune with nothing between, and which
// tune and which place in it each stretch of the stream holds: what the device takes and what
// the listener hears are places in this stream.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "tune_preparation.h"

namespace fc14tool {

// A stretch of the stream: one tune from one place on, up to where the next piece begins.
struct StreamPiece {
    std::shared_ptr<PlayingTune> tune;
    std::uint64_t streamBegin;  // stream place of the piece's first sample
    std::uint64_t tuneBegin;    // and its place in the tune
    bool startsTune;            // a new play of the file, not a seek, mute or volume change
    bool announced;             // a piece that starts a tune: its start has been made known
};

struct PlayStream {
    std::deque<StreamPiece> pieces;  // in stream order
    std::uint64_t queued = 0;        // samples queued in all, less those dropped unplayed
};

// What is queued from now on comes from `tune`, from `tuneBegin` on. A piece that got no sample
// is replaced; one of the same tune passes on that it starts the tune.
void StreamBegin(PlayStream& stream, std::shared_ptr<PlayingTune> tune, std::uint64_t tuneBegin,
                 bool startsTune);
void StreamQueued(PlayStream& stream, std::uint64_t count);
// `count` samples at the end of the queue were dropped unplayed; the pieces that began in them
// go too.
void StreamDropped(PlayStream& stream, std::uint64_t count);

// The piece that holds stream place `at` (a piece that begins there rather than one that ends
// there), or null before the first.
const StreamPiece* StreamPieceAt(const PlayStream& stream, std::uint64_t at);
// The place in its tune of stream place `at`, which lies in `piece`.
std::uint64_t TunePlace(const StreamPiece& piece, std::uint64_t at);

// The pieces that start a tune at or before stream place `at` and were not yet made known, in
// order; they count as made known from now on.
std::vector<StreamPiece> StreamTakeStarts(PlayStream& stream, std::uint64_t at);
// Forgets the pieces that end at or before `at`, with the tunes only they held.
void StreamForgetBefore(PlayStream& stream, std::uint64_t at);

}  // namespace fc14tool
