// The pieces of the device's stream, kept in a deque from the one being heard to the one
// being queued.
#include "play_stream.h"

#include <algorithm>
#include <utility>

namespace fc14tool {

// Keeps the pieces ordered by the stream place where they begin, each reaching to the start of the
// next, with `queued` as the open end of the last. StreamBegin opens a piece at that end,
// StreamQueued moves the end on and StreamDropped takes it back, while lookups scan from the
// front, where StreamForgetBefore trims.
void StreamBegin(PlayStream& stream, std::shared_ptr<PlayingTune> tune, std::uint64_t tuneBegin,
                 bool startsTune) {
    if (!stream.pieces.empty() && stream.pieces.back().streamBegin == stream.queued) {
        const StreamPiece empty = stream.pieces.back();
        stream.pieces.pop_back();
        if (empty.tune == tune) {
            startsTune = startsTune || empty.startsTune;
        }
    }
    stream.pieces.push_back({.tune = std::move(tune),
                             .streamBegin = stream.queued,
                             .tuneBegin = tuneBegin,
                             .startsTune = startsTune,
                             .announced = false});
}

void StreamQueued(PlayStream& stream, std::uint64_t count) {
    stream.queued += count;
}

void StreamDropped(PlayStream& stream, std::uint64_t count) {
    stream.queued -= std::min(count, stream.queued);
    // With pieces at 0, 1000 and 3000, cutting `queued` from 4000 to 1000 removes only the last.
    // The one at 1000 stays, empty, until StreamBegin replaces it.
    while (!stream.pieces.empty() && stream.pieces.back().streamBegin > stream.queued) {
        stream.pieces.pop_back();
    }
}

const StreamPiece* StreamPieceAt(const PlayStream& stream, std::uint64_t at) {
    const StreamPiece* found = nullptr;
    for (const StreamPiece& piece : stream.pieces) {
        if (piece.streamBegin > at) {
            break;
        }
        found = &piece;
    }
    return found;
}

std::uint64_t TunePlace(const StreamPiece& piece, std::uint64_t at) {
    // The subtraction is unsigned, so `at` must not lie before the piece.
    return piece.tuneBegin + (at - piece.streamBegin);
}

std::vector<StreamPiece> StreamTakeStarts(PlayStream& stream, std::uint64_t at) {
    std::vector<StreamPiece> starts;
    for (StreamPiece& piece : stream.pieces) {
        if (piece.streamBegin > at) {
            break;
        }
        if (piece.startsTune && !piece.announced) {
            piece.announced = true;
            starts.push_back(piece);
        }
    }
    return starts;
}

void StreamForgetBefore(PlayStream& stream, std::uint64_t at) {
    // A piece ends where the second one begins; the last has no known end and is kept.
    while (stream.pieces.size() > 1 && stream.pieces[1].streamBegin <= at) {
        stream.pieces.pop_front();
    }
}

}  // namespace fc14tool
