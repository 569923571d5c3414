// Ogg Vorbis through libvorbisenc and libogg, on the tool's own FILE stream, so that a temporary
// file, a device or a pipe takes it as it takes a WAV. The comment header, which comes before
// the audio, holds TITLE, ENCODER and the ReplayGain of the samples the render measured before
// the file was opened; a pipe gets all of them too. Vorbis at quality 0.4 of its scale from -0.1
// to 1, some 128 kbit/s for stereo at 44100 Hz.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include "format_writers.h"

namespace fc14tool {

namespace {

constexpr float kQuality = 0.4f;

struct VorbisState {
    std::FILE* out = nullptr;
    vorbis_info info{};
    vorbis_comment comments{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state ogg{};
    bool encoding = false;  // dsp, block and ogg are set up, and want clearing
};

// A serial number for the file's one logical stream that is the same for the same title, so
// that a render is the same file every time, and differs from one stem to the next, so that
// files joined into one stream stay apart (FNV-1a of the title).
int SerialOf(const std::string& title) {
    std::uint32_t hash = 2166136261u;
    for (const char c : title) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return static_cast<int>(hash & 0x7FFFFFFF);
}

// Writes the pages that are full (`flush`: every packet taken so far, each header packet on a
// page of its own as the format asks); false when the file took no more.
bool WritePages(VorbisState& state, bool flush) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&state.ogg, &page) : ogg_stream_pageout(&state.ogg, &page)) !=
           0) {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), state.out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), state.out);
    }
    return std::ferror(state.out) == 0;
}

// Encodes what libvorbis has been given so far into pages and writes those that are full.
bool Encode(VorbisState& state) {
    while (vorbis_analysis_blockout(&state.dsp, &state.block) == 1) {
        vorbis_analysis(&state.block, nullptr);
        vorbis_bitrate_addblock(&state.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&state.dsp, &packet) == 1) {
            ogg_stream_packetin(&state.ogg, &packet);
            if (!WritePages(state, false)) {
                return false;
            }
        }
    }
    return true;
}

void Release(VorbisState* state) {
    if (state->encoding) {
        ogg_stream_clear(&state->ogg);
        vorbis_block_clear(&state->block);
        vorbis_dsp_clear(&state->dsp);
    }
    vorbis_comment_clear(&state->comments);
    vorbis_info_clear(&state->info);
    delete state;
}

void AddComment(vorbis_comment& comments, const char* name, const std::string& value) {
    if (!value.empty()) {
        vorbis_comment_add_tag(&comments, name, value.c_str());
    }
}

bool OpenVorbis(SoundStream& stream, const SoundTarget& target, std::string& error) {
    auto* state = new VorbisState;
    state->out = target.out;
    vorbis_info_init(&state->info);
    vorbis_comment_init(&state->comments);
    if (vorbis_encode_init_vbr(&state->info, static_cast<long>(target.channels),
                               static_cast<long>(target.rate), kQuality) != 0) {
        error = "the Vorbis encoder takes no sound of " + std::to_string(target.rate) + " Hz";
        Release(state);
        return false;
    }
    AddComment(state->comments, "TITLE", target.title);
    AddComment(state->comments, "ENCODER", target.encoder);
    for (const auto& [name, value] : target.replayGain) {
        AddComment(state->comments, name.c_str(), value);
    }
    vorbis_analysis_init(&state->dsp, &state->info);
    vorbis_block_init(&state->dsp, &state->block);
    ogg_stream_init(&state->ogg, SerialOf(target.title));
    state->encoding = true;
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&state->dsp, &state->comments, &identification, &comments,
                              &codebooks);
    ogg_stream_packetin(&state->ogg, &identification);
    ogg_stream_packetin(&state->ogg, &comments);
    ogg_stream_packetin(&state->ogg, &codebooks);
    // The audio begins on a page of its own.
    if (!WritePages(*state, true)) {
        Release(state);
        return false;
    }
    stream.codec = state;
    return true;
}

bool WriteVorbis(SoundStream& stream, std::span<const std::int16_t> samples, std::string&) {
    auto* state = static_cast<VorbisState*>(stream.codec);
    const std::size_t channels = stream.channels;
    const std::size_t frames = samples.size() / channels;
    float** planes = vorbis_analysis_buffer(&state->dsp, static_cast<int>(frames));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            planes[channel][frame] = samples[frame * channels + channel] / 32768.0f;
        }
    }
    vorbis_analysis_wrote(&state->dsp, static_cast<int>(frames));
    return Encode(*state);
}

bool CloseVorbis(SoundStream& stream, std::string&) {
    auto* state = static_cast<VorbisState*>(stream.codec);
    // No more samples: libvorbis ends the stream, its last page marked as the last.
    vorbis_analysis_wrote(&state->dsp, 0);
    const bool written = Encode(*state) && WritePages(*state, true);
    Release(state);
    stream.codec = nullptr;
    return written;
}

}  // namespace

SoundWriter OggVorbisWriter() {
    return {true, true, OpenVorbis, WriteVorbis, CloseVorbis};
}

}  // namespace fc14tool
