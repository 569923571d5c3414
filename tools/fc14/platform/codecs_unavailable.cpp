// The Windows build of fc14 has neither libFLAC nor libvorbis: the table lists their formats,
// and this build says it does not write them.
#include "format_writers.h"

namespace fc14tool {

SoundWriter FlacWriter() {
    return {};
}

SoundWriter OggVorbisWriter() {
    return {};
}

}  // namespace fc14tool
