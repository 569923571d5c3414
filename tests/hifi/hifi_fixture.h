// A tune whose channel registers a test writes by hand, rendered by the hi-fi renderer or the
// exact mixer, with a hook that runs on every tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "hifi/hifi.h"
#include "tune/tune.h"

class HifiFixture {
  public:
    HifiFixture();
    ~HifiFixture();

    // Switches `channel` on, playing the bytes from their start, looped when more than one word.
    void Play(std::int32_t channel, const std::vector<std::uint8_t>& bytes, std::uint16_t period,
              std::uint8_t volume);
    // Readies the hi-fi renderer in `format` (valid), with the fixture's tick as its tick.
    void InitHifi(const zantor::HifiFormat& format);
    // Writes `frames` frames of hi-fi sound in calls of the given sizes, taken in turn (one call
    // of all the frames when none is given).
    std::vector<std::int16_t> RenderHifi(const zantor::HifiFormat& format, std::uint32_t frames,
                                         const std::vector<std::uint32_t>& calls = {});
    // The exact mixer's 22050 Hz mono samples, in its calls of 16384.
    std::vector<std::int16_t> RenderExact(std::uint32_t samples);

    zantor::Tune& tune() { return *tune_; }
    zantor::HifiState& state() { return *state_; }
    // Runs at the start of every tick with the ticks run before it.
    std::function<void(zantor::Tune&, std::uint32_t)> onTick;
    std::uint32_t ticks = 0;

  private:
    static void Tick(void* context);
    std::unique_ptr<zantor::Tune> tune_;
    std::unique_ptr<zantor::HifiState> state_;
};

// A 32-byte sine at full amplitude.
std::vector<std::uint8_t> SineWave();
