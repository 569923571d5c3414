// The device's one stream, tune after tune: which tune and which place in it each stream place
// holds, through drops, seeks and the start of the next tune.
#include "play_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace fc14tool;

// Each call makes a separate object, so a test that goes on in the same tune keeps the pointer and
// passes it again.
std::shared_ptr<PlayingTune> Tune(std::size_t index) {
    return std::make_shared<PlayingTune>(PlayingTune{.index = index,
                                                     .tune = nullptr,
                                                     .length = 100000,
                                                     .firstPass = 100000,
                                                     .laterPasses = 100000,
                                                     .damage = {}});
}

struct Place {
    std::size_t file;
    std::uint64_t place;
    bool operator==(const Place&) const = default;
};

// EXPECT_NE records a failure but does not stop, so a missing piece must not be dereferenced. File
// 99 is used by no test here, so the caller's comparison then fails as well.
Place At(const PlayStream& stream, std::uint64_t at) {
    const StreamPiece* piece = StreamPieceAt(stream, at);
    EXPECT_NE(piece, nullptr) << "stream place " << at;
    return piece ? Place{piece->tune->index, TunePlace(*piece, at)} : Place{99, 0};
}

TEST(PlayStream, EachPlaceNamesItsTuneAndThePlaceInIt) {
    PlayStream stream;
    EXPECT_EQ(StreamPieceAt(stream, 0), nullptr);
    const auto first = Tune(0);
    StreamBegin(stream, first, 0, true);
    StreamQueued(stream, 1000);
    // A seek in the first tune: its stream goes on from 5000.
    StreamBegin(stream, first, 5000, false);
    StreamQueued(stream, 500);
    StreamBegin(stream, Tune(1), 0, true);
    StreamQueued(stream, 700);
    struct Case {
        std::uint64_t at;
        Place place;
    };
    // The pieces begin at stream places 0, 1000 and 1500, and each pair of cases takes the first
    // and last place of one. Place 1499 is 499 samples into the piece that began at 5000, hence
    // 5499.
    for (const Case& c : {Case{0, {0, 0}}, Case{999, {0, 999}}, Case{1000, {0, 5000}},
                          Case{1499, {0, 5499}}, Case{1500, {1, 0}}, Case{2199, {1, 699}}}) {
        EXPECT_EQ(At(stream, c.at), c.place) << "stream place " << c.at;
    }
}

TEST(PlayStream, DroppedSamplesTakeThePiecesThatBeganInThem) {
    PlayStream stream;
    StreamBegin(stream, Tune(0), 0, true);
    StreamQueued(stream, 1000);
    StreamBegin(stream, Tune(1), 0, true);
    StreamQueued(stream, 500);
    // 1500 queued less 500 leaves 1000, just where the piece of tune 1 begins, so that piece is
    // left without a sample.
    StreamDropped(stream, 500);
    // The next tune got no sample the device took; its piece stays until another replaces it.
    EXPECT_EQ(stream.queued, 1000u);
    EXPECT_EQ(At(stream, 1000), (Place{1, 0}));
    // Now the queue ends at 700, before the place 1000 where tune 1 began, so its piece goes.
    // Place 700, the next to be queued, is answered by tune 0 again.
    StreamDropped(stream, 300);
    EXPECT_EQ(stream.queued, 700u);
    ASSERT_EQ(stream.pieces.size(), 1u);
    EXPECT_EQ(At(stream, 700), (Place{0, 700}));
}

TEST(PlayStream, APieceWithNoSampleIsReplacedAndKeepsTheStartOfItsTune) {
    PlayStream stream;
    const auto first = Tune(0);
    StreamBegin(stream, first, 0, true);
    StreamBegin(stream, first, 300, false);  // a mute before the first sample was queued
    ASSERT_EQ(stream.pieces.size(), 1u);
    // The second begin passed false, so the flag must come from the piece it replaced, which was
    // of the same tune. Without that the tune's start would never be reported.
    EXPECT_TRUE(stream.pieces[0].startsTune);
    EXPECT_EQ(stream.pieces[0].tuneBegin, 300u);
    StreamBegin(stream, Tune(1), 0, false);  // another tune in its place
    ASSERT_EQ(stream.pieces.size(), 1u);
    // A different tune inherits nothing: the flag is the false that was passed with it.
    EXPECT_FALSE(stream.pieces[0].startsTune);
    EXPECT_EQ(stream.pieces[0].tune->index, 1u);
}

TEST(PlayStream, EachTuneStartIsMadeKnownOnceWhenItIsReachedAndOldPiecesAreForgotten) {
    PlayStream stream;
    const auto first = Tune(0);
    StreamBegin(stream, first, 0, true);
    StreamQueued(stream, 100);
    StreamBegin(stream, first, 900, false);
    StreamQueued(stream, 100);
    StreamBegin(stream, Tune(1), 0, true);
    StreamQueued(stream, 10);
    // The pieces now begin at 0, 100, 200 and 210, and the queue will end at 310.
    StreamBegin(stream, Tune(2), 0, true);  // a tune shorter than the distance between looks
    StreamQueued(stream, 100);
    const auto files = [](const std::vector<StreamPiece>& pieces) {
        std::vector<std::size_t> indices(pieces.size());
        std::transform(pieces.begin(), pieces.end(), indices.begin(),
                       [](const StreamPiece& piece) { return piece.tune->index; });
        return indices;
    };
    // Place 150 is past the piece at 100 too, but that one came from a seek and starts no tune.
    EXPECT_EQ(files(StreamTakeStarts(stream, 150)), std::vector<std::size_t>{0});
    EXPECT_EQ(files(StreamTakeStarts(stream, 199)), std::vector<std::size_t>{});
    // Both starts, at 200 and 210, were passed since the last look, and they come out in stream
    // order.
    EXPECT_EQ(files(StreamTakeStarts(stream, 250)), (std::vector<std::size_t>{1, 2}));
    // Place 199 is the last of the second piece, so only the piece before it can go.
    StreamForgetBefore(stream, 199);
    ASSERT_EQ(stream.pieces.size(), 3u);
    EXPECT_EQ(At(stream, 199), (Place{0, 999}));
    StreamForgetBefore(stream, 250);
    ASSERT_EQ(stream.pieces.size(), 1u);
    // The piece that holds the given place is kept even though it began earlier: 250 - 210 = 40.
    EXPECT_EQ(At(stream, 250), (Place{2, 40}));
}

}  // namespace
