// FLAC through libFLAC's stream encoder, laid out as the reference encoder lays out its files by
// default: a seek table with a point every 10 seconds, the Vorbis comments (TITLE, ENCODER), and
// padding for tags added later. The encoder writes through callbacks on the tool's own FILE
// stream, so that a temporary file, a device or a pipe takes it as it takes a WAV. Where the
// stream can seek, the end of the file completes its head: libFLAC fills in the seek table, and
// the ReplayGain of the samples written joins the comments, in room taken from the padding. A
// pipe keeps the seek table's placeholders, as the reference encoder's does, and has no
// ReplayGain, which is known only once the last sample is written.
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <vector>

#include "format_writers.h"
#include "replay_gain.h"

namespace fc14tool {

namespace {

constexpr std::uint32_t kSeekPointSeconds = 10;
// The reference encoder's padding, and its larger one for a sound of more than 20 minutes.
constexpr std::uint32_t kPadding = 8192;
constexpr std::uint32_t kLongPadding = 65536;
constexpr std::uint64_t kLongSeconds = 20 * 60;
constexpr unsigned kCompressionLevel = 5;  // the reference encoder's default

constexpr std::size_t kBlockHeader = 4;  // a metadata block's type and 24-bit length

struct FlacState {
    std::FILE* out = nullptr;
    FLAC__StreamEncoder* encoder = nullptr;
    std::array<FLAC__StreamMetadata*, 3> blocks{};  // seek table, comments, padding
    std::vector<FLAC__int32> wide;                  // samples as the encoder takes them
    LoudnessMeter* gain = nullptr;
    // The comment block as the encoder wrote it, and where: the file's end adds to it.
    std::vector<FLAC__byte> comments;
    off_t commentsAt = -1;
    bool framesBegun = false;
};

// Passes the encoder's bytes on, and notes where the comment block goes: libFLAC writes each
// metadata block in one call, before the first frame.
FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder*, const FLAC__byte bytes[],
                                          std::size_t count, std::uint32_t samples, std::uint32_t,
                                          void* user) {
    auto* state = static_cast<FlacState*>(user);
    state->framesBegun = state->framesBegun || samples > 0;
    if (!state->framesBegun && count >= kBlockHeader &&
        (bytes[0] & 0x7F) == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        state->commentsAt = ftello(state->out);
        state->comments.assign(bytes, bytes + count);
    }
    return std::fwrite(bytes, 1, count, state->out) == count
               ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
               : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}

FLAC__StreamEncoderSeekStatus SeekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* user) {
    return fseeko(static_cast<FlacState*>(user)->out, static_cast<off_t>(offset), SEEK_SET) == 0
               ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
               : FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
}

FLAC__StreamEncoderTellStatus TellAt(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* user) {
    const off_t at = ftello(static_cast<FlacState*>(user)->out);
    if (at < 0) {
        return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
    }
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

bool AddComment(FLAC__StreamMetadata* comments, const char* name, const std::string& value) {
    if (value.empty()) {
        return true;
    }
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    return FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name,
                                                                          value.c_str()) &&
           FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false);
}

// The metadata blocks after STREAMINFO, in the reference encoder's order; false when libFLAC
// could not make them (no memory).
bool MakeBlocks(FlacState& state, const SoundTarget& target) {
    auto& [seekTable, comments, padding] = state.blocks;
    seekTable = FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE);
    comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    padding = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING);
    if (seekTable == nullptr || comments == nullptr || padding == nullptr) {
        return false;
    }
    padding->length = target.frames > kLongSeconds * target.rate ? kLongPadding : kPadding;
    return (target.frames == 0 ||
            (FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
                 seekTable, kSeekPointSeconds * target.rate, target.frames) &&
             FLAC__metadata_object_seektable_template_sort(seekTable, true))) &&
           AddComment(comments, "TITLE", target.title) &&
           AddComment(comments, "ENCODER", target.encoder);
}

void PutLittleEndian(std::vector<FLAC__byte>& to, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        to[at + i] = static_cast<FLAC__byte>(value >> (8 * i));
    }
}

std::uint32_t LittleEndian(const std::vector<FLAC__byte>& from, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = value << 8 | from[at + i];
    }
    return value;
}

void PutHeader(FLAC__byte* header, FLAC__byte type, std::size_t length) {
    header[0] = type;
    header[1] = static_cast<FLAC__byte>(length >> 16);
    header[2] = static_cast<FLAC__byte>(length >> 8);
    header[3] = static_cast<FLAC__byte>(length);
}

// Adds `tags` to the comment block the encoder wrote and shortens the padding after it by as
// much, so that no frame moves. The block is [header][vendor length][vendor][count][entries].
void AddComments(FlacState& state, const std::vector<std::pair<std::string, std::string>>& tags) {
    std::vector<FLAC__byte> block = state.comments;
    if (tags.empty() || block.size() < kBlockHeader + 4 ||
        kBlockHeader + 8 + LittleEndian(block, kBlockHeader) > block.size()) {
        return;
    }
    const std::size_t countAt = kBlockHeader + 4 + LittleEndian(block, kBlockHeader);
    PutLittleEndian(block, countAt,
                    LittleEndian(block, countAt) + static_cast<std::uint32_t>(tags.size()));
    for (const auto& [name, value] : tags) {
        const std::string entry = name + "=" + value;
        const std::size_t at = block.size();
        block.resize(at + 4 + entry.size());
        PutLittleEndian(block, at, static_cast<std::uint32_t>(entry.size()));
        std::copy(entry.begin(), entry.end(), block.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
    const std::size_t grown = block.size() - state.comments.size();
    const std::size_t padding = state.blocks[2]->length;
    if (grown > padding) {
        return;
    }
    PutHeader(block.data(), block[0], block.size() - kBlockHeader);
    // The padding that is left, still the last block: the zeros after its header are the old
    // padding's.
    block.resize(block.size() + kBlockHeader);
    PutHeader(block.data() + block.size() - kBlockHeader, 0x80 | FLAC__METADATA_TYPE_PADDING,
              padding - grown);
    if (fseeko(state.out, state.commentsAt, SEEK_SET) == 0) {
        std::fwrite(block.data(), 1, block.size(), state.out);
        fseeko(state.out, 0, SEEK_END);
    }
}

void Release(FlacState* state) {
    EndLoudnessMeter(state->gain);
    if (state->encoder != nullptr) {
        FLAC__stream_encoder_delete(state->encoder);
    }
    for (FLAC__StreamMetadata* block : state->blocks) {
        if (block != nullptr) {
            FLAC__metadata_object_delete(block);
        }
    }
    delete state;
}

bool OpenFlac(SoundStream& stream, const SoundTarget& target, std::string& error) {
    auto* state = new FlacState;
    state->out = target.out;
    state->encoder = FLAC__stream_encoder_new();
    state->gain = StartReplayGain(target.rate, target.channels);
    if (state->encoder == nullptr || state->gain == nullptr || !MakeBlocks(*state, target)) {
        Release(state);
        error = "out of memory for the FLAC encoder";
        return false;
    }
    FLAC__StreamEncoder* encoder = state->encoder;
    FLAC__stream_encoder_set_channels(encoder, target.channels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, target.rate);
    FLAC__stream_encoder_set_compression_level(encoder, kCompressionLevel);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, target.frames);
    FLAC__stream_encoder_set_metadata(encoder, state->blocks.data(),
                                      static_cast<std::uint32_t>(state->blocks.size()));
    const FLAC__StreamEncoderInitStatus status =
        FLAC__stream_encoder_init_stream(encoder, WriteBytes, SeekTo, TellAt, nullptr, state);
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        error = FLAC__StreamEncoderInitStatusString[status];
        Release(state);
        return false;
    }
    stream.codec = state;
    return true;
}

bool WriteFlac(SoundStream& stream, std::span<const std::int16_t> samples, std::string& error) {
    auto* state = static_cast<FlacState*>(stream.codec);
    MeasureLoudness(state->gain, samples);
    state->wide.assign(samples.begin(), samples.end());
    if (!FLAC__stream_encoder_process_interleaved(
            state->encoder, state->wide.data(),
            static_cast<std::uint32_t>(samples.size() / stream.channels))) {
        error = FLAC__stream_encoder_get_resolved_state_string(state->encoder);
        return false;
    }
    return true;
}

bool CloseFlac(SoundStream& stream, std::string& error) {
    auto* state = static_cast<FlacState*>(stream.codec);
    const bool finished = FLAC__stream_encoder_finish(state->encoder);
    if (!finished) {
        error = FLAC__stream_encoder_get_resolved_state_string(state->encoder);
    } else if (state->commentsAt >= 0 && fseeko(state->out, 0, SEEK_END) == 0) {
        AddComments(*state, ReplayGainTags(MeasuredLoudness(state->gain)));
    }
    Release(state);
    stream.codec = nullptr;
    return finished;
}

}  // namespace

SoundWriter FlacWriter() {
    return {true, false, OpenFlac, WriteFlac, CloseFlac};
}

}  // namespace fc14tool
