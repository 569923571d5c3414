// The formats libsndfile writes, each one line: SndfileOpen<FORMAT> starts a file of that
// libsndfile format on the tool's own FILE stream by libsndfile's virtual I/O, so that a
// temporary file, a device or a pipe takes it as it takes a WAV. Frames go in as 16-bit shorts,
// not as libsndfile's ints, which it reads as left-justified 32-bit samples.
#include <sndfile.h>
#include <sys/types.h>

#include "format_writers.h"

namespace fc14tool {

namespace {

// libsndfile's handle, and the stream its virtual I/O writes to.
struct SndfileState {
    SNDFILE* file = nullptr;
    std::FILE* out = nullptr;
};

std::FILE* Out(void* user) {
    return static_cast<SndfileState*>(user)->out;
}

sf_count_t Length(void* user) {
    std::FILE* out = Out(user);
    const off_t at = ftello(out);
    if (at < 0 || fseeko(out, 0, SEEK_END) != 0) {
        return -1;
    }
    const off_t end = ftello(out);
    fseeko(out, at, SEEK_SET);
    return end;
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    std::FILE* out = Out(user);
    if (fseeko(out, static_cast<off_t>(offset), whence) != 0) {
        return -1;
    }
    return ftello(out);
}

sf_count_t Read(void* to, sf_count_t count, void* user) {
    return static_cast<sf_count_t>(std::fread(to, 1, static_cast<std::size_t>(count), Out(user)));
}

sf_count_t Write(const void* from, sf_count_t count, void* user) {
    return static_cast<sf_count_t>(
        std::fwrite(from, 1, static_cast<std::size_t>(count), Out(user)));
}

sf_count_t Tell(void* user) {
    return ftello(Out(user));
}

SF_VIRTUAL_IO virtualIo{Length, Seek, Read, Write, Tell};

template <int kFormat>
bool SndfileOpen(SoundStream& stream, const SoundTarget& target, std::string& error) {
    auto* state = new SndfileState{nullptr, target.out};
    SF_INFO info{};
    info.samplerate = static_cast<int>(target.rate);
    info.channels = static_cast<int>(target.channels);
    info.format = kFormat;
    state->file = sf_open_virtual(&virtualIo, SFM_WRITE, &info, state);
    if (state->file == nullptr) {
        error = sf_strerror(nullptr);
        delete state;
        return false;
    }
    // Tags go into the file's header, which is written with the first frames. libsndfile
    // writes its own name as ENCODER and has no way to set that field; its SOFTWARE field
    // follows no convention, so the program's name is left out.
    if (!target.title.empty()) {
        sf_set_string(state->file, SF_STR_TITLE, target.title.c_str());
    }
    stream.codec = state;
    return true;
}

bool SndfileWrite(SoundStream& stream, std::span<const std::int16_t> samples, std::string& error) {
    auto* state = static_cast<SndfileState*>(stream.codec);
    const auto frames = static_cast<sf_count_t>(samples.size() / stream.channels);
    if (sf_writef_short(state->file, samples.data(), frames) != frames) {
        error = sf_strerror(state->file);
        return false;
    }
    return true;
}

bool SndfileClose(SoundStream& stream, std::string& error) {
    auto* state = static_cast<SndfileState*>(stream.codec);
    const int status = sf_close(state->file);
    delete state;
    stream.codec = nullptr;
    if (status != 0) {
        error = sf_error_number(status);
        return false;
    }
    return true;
}

}  // namespace

SoundWriter OggVorbisWriter() {
    return {true, SndfileOpen<SF_FORMAT_OGG | SF_FORMAT_VORBIS>, SndfileWrite, SndfileClose};
}

}  // namespace fc14tool
