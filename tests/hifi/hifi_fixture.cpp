// The hand-driven tune of the hi-fi tests.
#include "hifi_fixture.h"

#include <cmath>
#include <numbers>

using namespace zantor;

HifiFixture::HifiFixture()
    : tune_(std::make_unique<Tune>()), state_(std::make_unique<HifiState>()) {
    MixerInit(*tune_, &HifiFixture::Tick, ZANTOR_TICK_RATE, ZANTOR_EXACT_RATE);
    tune_->owner = this;
}

HifiFixture::~HifiFixture() {
    MixerFree(*tune_);
}

void HifiFixture::Tick(Tune& tune) {
    auto& fixture = *static_cast<HifiFixture*>(tune.owner);
    if (fixture.onTick) {
        fixture.onTick(tune, fixture.ticks);
    }
    ++fixture.ticks;
}

void HifiFixture::Play(std::int32_t channel, const std::vector<std::uint8_t>& bytes,
                       std::uint16_t period, std::uint8_t volume) {
    MixerSetData(*tune_, channel, bytes.data());
    MixerSetLength(*tune_, channel, static_cast<std::uint16_t>(bytes.size() / 2));
    MixerSetPeriod(*tune_, channel, period);
    MixerSetVolume(*tune_, channel, volume);
    MixerControl(*tune_, static_cast<std::uint16_t>(0x8000 | (1u << channel)));
}

std::vector<std::int16_t> HifiFixture::RenderHifi(const HifiFormat& format, std::uint32_t frames,
                                                  const std::vector<std::uint32_t>& calls) {
    HifiInit(*state_, format);
    std::vector<std::int16_t> out(std::size_t{frames} * format.channels);
    std::size_t call = 0;
    for (std::uint32_t done = 0; done < frames;) {
        std::uint32_t n = calls.empty() ? frames : calls[call++ % calls.size()];
        n = std::min(n, frames - done);
        HifiRender(*tune_, *state_, out.data() + std::size_t{done} * format.channels, n);
        done += n;
    }
    return out;
}

std::vector<std::int16_t> HifiFixture::RenderExact(std::uint32_t samples) {
    std::vector<std::int16_t> out((samples + kRenderChunk - 1) / kRenderChunk * kRenderChunk);
    for (std::size_t at = 0; at < out.size(); at += kRenderChunk) {
        MixerRender(*tune_, out.data() + at, kRenderChunk);
    }
    out.resize(samples);
    return out;
}

std::vector<std::uint8_t> SineWave() {
    std::vector<std::uint8_t> wave(32);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double value = 127.0 * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 32);
        wave[i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(value)));
    }
    return wave;
}
