// The hand-driven tune of the hi-fi tests.
#include "hifi_fixture.h"

#include <cmath>
#include <numbers>

using namespace zantor;

// Only the exact mixer is readied here; the hi-fi state waits for InitHifi, since its format is
// not known yet.
HifiFixture::HifiFixture()
    : tune_(std::make_unique<Tune>()), state_(std::make_unique<HifiState>()) {
    ChannelsReset(tune_->channels);
    // The mixer keeps `this` as the context for Tick, so the fixture must stay at its address
    // while it renders.
    MixerInit(tune_->mixer, &HifiFixture::Tick, this, ZANTOR_TICK_RATE, ZANTOR_EXACT_RATE);
}

HifiFixture::~HifiFixture() {
    MixerFree(tune_->mixer);
}

void HifiFixture::Tick(void* context) {
    auto& fixture = *static_cast<HifiFixture*>(context);
    if (fixture.onTick) {
        fixture.onTick(*fixture.tune_, fixture.ticks);
    }
    // Counted after the hook, so the first tick reaches onTick as 0.
    ++fixture.ticks;
}

void HifiFixture::Play(std::int32_t channel, const std::vector<std::uint8_t>& bytes,
                       std::uint16_t period, std::uint8_t volume) {
    MixerSetData(tune_->channels, channel, bytes.data());
    // The length is in words: 32 bytes give 16, and an odd last byte is dropped.
    MixerSetLength(tune_->channels, channel, static_cast<std::uint16_t>(bytes.size() / 2));
    MixerSetPeriod(tune_->channels, channel, period);
    MixerSetVolume(tune_->channels, channel, volume);
    // Comes last, because switching on takes up the data and length just written; channel 2 writes
    // 0x8004.
    MixerControl(tune_->channels, static_cast<std::uint16_t>(0x8000 | (1u << channel)));
}

void HifiFixture::InitHifi(const HifiFormat& format) {
    HifiInit(*state_, format, &HifiFixture::Tick, this);
}

std::vector<std::int16_t> HifiFixture::RenderHifi(const HifiFormat& format, std::uint32_t frames,
                                                  const std::vector<std::uint32_t>& calls) {
    // Starts the hi-fi state afresh, but leaves the channels and `ticks` as they stand.
    InitHifi(format);
    std::vector<std::int16_t> out(std::size_t{frames} * format.channels);
    std::size_t call = 0;
    for (std::uint32_t done = 0; done < frames;) {
        // The sizes repeat in turn and the last is cut to fit; one must be above zero or the loop
        // never ends.
        std::uint32_t n = calls.empty() ? frames : calls[call++ % calls.size()];
        n = std::min(n, frames - done);
        HifiRender(tune_->channels, *state_, out.data() + std::size_t{done} * format.channels, n);
        done += n;
    }
    return out;
}

std::vector<std::int16_t> HifiFixture::RenderExact(std::uint32_t samples) {
    // Rounded up to whole chunks: at 16384 a chunk, 20000 samples render as 32768 and are then cut
    // back.
    std::vector<std::int16_t> out((samples + kRenderChunk - 1) / kRenderChunk * kRenderChunk);
    for (std::size_t at = 0; at < out.size(); at += kRenderChunk) {
        MixerRender(tune_->mixer, tune_->channels, out.data() + at, kRenderChunk);
    }
    out.resize(samples);
    return out;
}

std::vector<std::uint8_t> SineWave() {
    std::vector<std::uint8_t> wave(32);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double value = 127.0 * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 32);
        // Through int8_t first, to keep the sign's bit pattern: the trough, -127, is stored as
        // 0x81.
        wave[i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(value)));
    }
    return wave;
}
