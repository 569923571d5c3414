// FLAC through libsndfile, on the tool's own FILE stream by libsndfile's virtual I/O, so that a
// temporary file, a device or a pipe takes it as it takes a WAV. Frames go in as 16-bit shorts,
// not as libsndfile's ints, which it reads as left-justified 32-bit samples.
#include "flac_writer.h"

#include <sndfile.h>
#include <sys/types.h>

namespace fc14tool {

struct FlacStream {
    SNDFILE* file;
    std::FILE* out;
    std::uint32_t channels;
};

namespace {

std::FILE* Out(void* user) {
    return static_cast<FlacStream*>(user)->out;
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

}  // namespace

bool FlacAvailable() {
    return true;
}

FlacStream* FlacOpen(std::FILE* out, std::uint32_t rate, std::uint32_t channels,
                     const FlacTags& tags, std::string& error) {
    auto* stream = new FlacStream{nullptr, out, channels};
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = static_cast<int>(channels);
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    stream->file = sf_open_virtual(&virtualIo, SFM_WRITE, &info, stream);
    if (stream->file == nullptr) {
        error = sf_strerror(nullptr);
        delete stream;
        return nullptr;
    }
    // Tags go into the stream's header, which is written with the first frames.
    sf_set_string(stream->file, SF_STR_TITLE, tags.title.c_str());
    sf_set_string(stream->file, SF_STR_SOFTWARE, tags.software.c_str());
    return stream;
}

bool FlacWrite(FlacStream* stream, std::span<const std::int16_t> samples, std::string& error) {
    const auto frames = static_cast<sf_count_t>(samples.size() / stream->channels);
    if (sf_writef_short(stream->file, samples.data(), frames) != frames) {
        error = sf_strerror(stream->file);
        return false;
    }
    return true;
}

bool FlacClose(FlacStream* stream, std::string& error) {
    const int status = sf_close(stream->file);
    delete stream;
    if (status != 0) {
        error = sf_error_number(status);
        return false;
    }
    return true;
}

}  // namespace fc14tool
