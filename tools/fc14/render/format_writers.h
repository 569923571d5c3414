// The writers of the table's formats: WAV and raw samples are written here, FLAC through libFLAC,
// Ogg Vorbis through libvorbisenc and libogg. A build without those libraries links writers that
// are not available in their place.
#pragma once

#include "sound_formats.h"

namespace fc14tool {

SoundWriter WavWriter();
SoundWriter RawWriter();
SoundWriter FlacWriter();
SoundWriter OggVorbisWriter();

}  // namespace fc14tool
