// One pass of a module rendered into a loudness meter, in each sound asked for.
#include "info_loudness.h"

#include "sound_pieces.h"

namespace fc14tool {

std::vector<zantor_output_format> SoundsToMeasure(const Request& request) {
    if (!LoudnessMeasured()) {
        return {};
    }
    // The exact sound comes first whatever the request, so --hifi gives two sounds and its absence
    // one. A copy with `hifi` off lets OutputFormatOf describe it.
    Request exact = request;
    exact.hifi = false;
    std::vector<zantor_output_format> sounds = {OutputFormatOf(exact)};
    if (request.hifi) {
        sounds.push_back(OutputFormatOf(request));
    }
    return sounds;
}

std::vector<SoundLoudness> MeasurePass(const LoadedModule& module,
                                       std::span<const zantor_output_format> sounds) {
    std::vector<SoundLoudness> measured;
    for (const zantor_output_format& sound : sounds) {
        // Each sound gets a tune of its own, so no pass starts where another ended.
        const TunePtr tune = OpenInSound(module, sound);
        LoudnessMeter* meter =
            tune ? StartLoudnessMeter(sound.rate, sound.channels, LoudnessMeasures::all,
                                      MonoSound::oneSpeaker)
                 : nullptr;
        // A sound whose tune or meter cannot be had is simply absent from the result.
        if (meter == nullptr) {
            continue;
        }
        zantor_set_length(tune.get(), PassLength(tune.get(), 1).samples, 0);
        const std::string failed =
            RenderPieces(tune.get(), false, [meter](const SoundPiece& piece) {
                MeasureLoudness(meter, piece.whole);
                return true;
            });
        // Readings of a pass that broke off are dropped, but the meter is ended either way.
        if (failed.empty()) {
            measured.push_back({sound, MeasuredLoudness(meter)});
        }
        EndLoudnessMeter(meter);
    }
    return measured;
}

}  // namespace fc14tool
