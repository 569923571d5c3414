// FLAC through libFLAC's stream encoder, laid out as the reference encoder lays out its files by
// default: a seek table with a point every 10 seconds, the Vorbis comments (TITLE, ENCODER, then
// the ReplayGain the render measured before the file was opened), and padding for tags added
// later, of which the ReplayGain takes its room, so that the comments and the padding keep the
// reference encoder's size. The encoder writes through callbacks on the tool's own FILE stream,
// so that a temporary file, a device or a pipe takes it as it takes a WAV, and a pipe carries the
// same comments. Where the stream can seek, libFLAC completes the head at the end: the seek
// table and the samples' MD5 signature; a pipe keeps their placeholders, as the reference
// encoder's does.
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <vector>

#include "format_writers.h"

namespace fc14tool {

namespace {

constexpr std::uint32_t kSeekPointSeconds = 10;
// The reference encoder's padding, and its larger one for a sound of more than 20 minutes.
constexpr std::uint32_t kPadding = 8192;
constexpr std::uint32_t kLongPadding = 65536;
constexpr std::uint64_t kLongSeconds = 20 * 60;
constexpr unsigned kCompressionLevel = 5;  // the reference encoder's default

struct FlacState {
    std::FILE* out = nullptr;
    FLAC__StreamEncoder* encoder = nullptr;
    std::array<FLAC__StreamMetadata*, 3> blocks{};  // seek table, comments, padding
    std::vector<FLAC__int32> wide;                  // samples as the encoder takes them
};

FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder*, const FLAC__byte bytes[],
                                          std::size_t count, std::uint32_t, std::uint32_t,
                                          void* user) {
    return std::fwrite(bytes, 1, count, static_cast<FlacState*>(user)->out) == count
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
    std::uint32_t room = target.frames > kLongSeconds * target.rate ? kLongPadding : kPadding;
    if (!(target.frames == 0 ||
          (FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
               seekTable, kSeekPointSeconds * target.rate, target.frames) &&
           FLAC__metadata_object_seektable_template_sort(seekTable, true))) ||
        !AddComment(comments, "TITLE", target.title) ||
        !AddComment(comments, "ENCODER", target.encoder)) {
        return false;
    }
    for (const auto& [name, value] : target.replayGain) {
        if (!AddComment(comments, name.c_str(), value)) {
            return false;
        }
        // A comment is its 32-bit length and NAME=VALUE; a ReplayGain comment is some 30 bytes.
        room -= std::min<std::uint32_t>(
            room, static_cast<std::uint32_t>(4 + name.size() + 1 + value.size()));
    }
    padding->length = room;
    return true;
}

void Release(FlacState* state) {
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
    if (state->encoder == nullptr || !MakeBlocks(*state, target)) {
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
    }
    Release(state);
    stream.codec = nullptr;
    return finished;
}

}  // namespace

SoundWriter FlacWriter() {
    return {true, true, OpenFlac, WriteFlac, CloseFlac};
}

}  // namespace fc14tool
