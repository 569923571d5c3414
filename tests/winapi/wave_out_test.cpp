// The wave-out stream against the platform double: the device probe and open, the ring of
// sixteen buffers and its order of calls, refills on done messages, stop and close.
#include "waveout/wave_out.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "mixer/mixer.h"
#include "program_fixture.h"
#include "replay/replay.h"
#include "shell/main_window.h"
#include "shell/play_module.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using winapi::platform;

namespace {

// WAVE_MAPPER is -1 as a 32-bit UINT. Widened to pointer size it stays 0xFFFFFFFF and is not
// sign-extended, so the constant has this form on 64-bit builds too.
constexpr std::uintptr_t kWaveMapper = 0xFFFFFFFF;
// The value of MM_WOM_DONE, 0x3BD, which the system posts to the callback window when a buffer has
// been played.
constexpr UINT kDoneMessage = 957;

// Names a call of the stream's order in terms of the ring: "render 3", "prepare 3", ...
std::string RingStep(const winapi::Call& call) {
    // MixerRender is recorded with its target buffer first; the waveOut calls have the device
    // first and the header's address second.
    const auto address = call.values.at(call.function == "MixerRender" ? 0 : 1);
    if (call.function == "MixerRender") {
        for (std::size_t i = 0; i < waveBuffers.size(); ++i) {
            if (address == reinterpret_cast<std::uintptr_t>(waveBuffers[i].data())) {
                return "render " + std::to_string(i);
            }
        }
        // The target is not the start of a ring buffer. This is the expected answer for an 8-bit
        // device, whose samples are rendered to a scratch buffer first.
        return "render elsewhere";
    }
    const auto first = reinterpret_cast<std::uintptr_t>(&waveHeaders[0]);
    // The distance in bytes from header 0, divided by the size of a header, is the ring index:
    // header 3 lies 3 * sizeof(WAVEHDR) bytes on and gives "3". This holds only for addresses
    // inside waveHeaders.
    const std::string index = std::to_string((address - first) / sizeof(WAVEHDR));
    if (call.function == "waveOutUnprepareHeader") {
        return "unprepare " + index;
    }
    if (call.function == "waveOutPrepareHeader") {
        return "prepare " + index;
    }
    return "write " + index;
}

// The four functions are asked for in one list, so a test sees how their calls interleave and not
// just how often each was made.
std::vector<std::string> RingSteps() {
    std::vector<std::string> steps;
    for (const winapi::Call& call : winapi::CallsOf(
             {"waveOutUnprepareHeader", "MixerRender", "waveOutPrepareHeader", "waveOutWrite"})) {
        steps.push_back(RingStep(call));
    }
    return steps;
}

// The calls expected for one buffer. QueueSteps(3, true) gives "unprepare 3", "render 3", "prepare
// 3", "write 3". A first fill has no unprepare, because its header has not been prepared yet; a
// refill must release the header before its buffer is written again.
std::vector<std::string> QueueSteps(int buffer, bool refill) {
    std::vector<std::string> steps;
    const std::string i = std::to_string(buffer);
    if (refill) {
        steps.push_back("unprepare " + i);
    }
    steps.insert(steps.end(), {"render " + i, "prepare " + i, "write " + i});
    return steps;
}

class WaveOutTest : public WindowsProgramTest {
  protected:
    // The base SetUp has to run first: it sets hMainWnd to null and resets the platform, which
    // would undo the lines below. If the mixer's ASSERT fails here, the test body is not run.
    void SetUp() override {
        WindowsProgramTest::SetUp();
        // What start-up has done by the time the stream is used.
        hMainWnd = winapi::kMainWindow;
        platform.window = winapi::kMainWindow;
        platform.windowExists = true;
        ASSERT_EQ(zantor::MixerInit(playerTune.mixer, TickTune, &playerTune, 50, 22050), 1);
    }

    // The probe comes before the open because it chooses sampleBits, from which the format of the
    // open follows.
    void OpenAndStart() {
        ASSERT_EQ(WaveProbe(), 1);
        ASSERT_EQ(WaveOpen(hMainWnd), 1);
        WaveStart(playerTune);
    }

    // The device finishes the oldest buffer and the loop dispatches its done message.
    void FinishOne() {
        winapi::DeviceFinishOldest();
        DispatchPendingToStream();
    }

    // Takes each queued message for a done message, whatever its number, and calls WaveOnDone
    // directly, without the window procedure. Use it only while nothing but done messages is
    // queued.
    void DispatchPendingToStream() {
        while (!platform.queue.empty()) {
            platform.queue.pop_front();
            WaveOnDone();
        }
    }

    std::size_t QueuedDoneMessages() const {
        std::size_t count = 0;
        for (const MSG& message : platform.queue) {
            // The comparison adds 1 for a match and 0 otherwise; a done message for another window
            // does not count.
            count += message.message == kDoneMessage && message.hwnd == winapi::kMainWindow;
        }
        return count;
    }
};

// One answer of the device and what WaveProbe makes of it. bits is compared only in the cases
// without a box, so its 0 in the failing cases is a filler.
struct ProbeCase {
    const char* name;
    MMRESULT capsResult;
    DWORD formats;
    int result;
    std::int32_t bits;
    const char* boxText;  // null: no box

    // Lets GoogleTest name the case in its output, where it would otherwise print the bytes of the
    // struct.
    friend void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }
};

class WaveProbeTest : public WaveOutTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(WaveProbeTest, ChoosesTheSampleWidthOrShowsWhyNot) {
    const ProbeCase& c = GetParam();
    platform.capsResult = c.capsResult;
    platform.deviceFormats = c.formats;

    EXPECT_EQ(WaveProbe(), c.result);

    const auto caps = winapi::CallsOf({"waveOutGetDevCapsA"});
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].values[0], kWaveMapper);
    // The size of WAVEOUTCAPSA in bytes: 2 + 2 + 4 for the ids and version, 32 for the name, 4 + 2
    // + 2 + 4 for the rest.
    EXPECT_EQ(caps[0].values[2], 52u);
    const auto boxes = winapi::CallsOf({"MessageBoxA"});
    if (c.boxText == nullptr) {
        EXPECT_THAT(boxes, IsEmpty());
        EXPECT_EQ(sampleBits, c.bits);
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].values, (std::vector<std::uintptr_t>{0, 0x10}));  // no owner, OK + stop icon
    EXPECT_EQ(boxes[0].texts, (std::vector<std::string>{c.boxText, "HARLEX ERROR."}));
}

// Bit 0x40 is 22.05 kHz mono at 16 bits and 0x10 the same at 8 bits. With both set, 16 bits wins.
// 0xFFF & ~0x50 is 0xFAF: each of the twelve low bits but these two, and still refused. In the
// last case 0x40 is set, yet the failed query decides.
INSTANTIATE_TEST_SUITE_P(
    Devices, WaveProbeTest,
    ::testing::Values(ProbeCase{"both", 0, 0x40 | 0x10, 1, 16, nullptr},
                      ProbeCase{"only16", 0, 0x40, 1, 16, nullptr},
                      ProbeCase{"only8", 0, 0x10, 1, 8, nullptr},
                      ProbeCase{"everyOtherFormat", 0, 0xFFF & ~0x50u, 0, 0,
                                "WaveOut Device does not support playback."},
                      ProbeCase{"none", 0, 0, 0, 0, "WaveOut Device does not support playback."},
                      ProbeCase{"queryFails", 2, 0x40, 0, 0, "WaveOut Device already in use."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveOutTest, OpensTheMapperForMonoPcmAtTheProbedWidth) {
    struct Case {
        DWORD formats;
        WORD bits, blockAlign;
        DWORD bytesPerSecond;
    };
    for (const Case& c : {Case{0x50, 16, 2, 44100}, Case{0x10, 8, 1, 22050}}) {
        SCOPED_TRACE(c.bits);
        // Starts the second case afresh, so that the open recorded for the first is gone and the
        // count of one below holds for each.
        SetUp();
        platform.deviceFormats = c.formats;
        ASSERT_EQ(WaveProbe(), 1);

        EXPECT_EQ(WaveOpen(hMainWnd), 1);

        const auto open = winapi::CallsOf({"waveOutOpen"});
        ASSERT_EQ(open.size(), 1u);
        // The device handle is written straight into the global hWaveOut, whose address is passed.
        EXPECT_EQ(open[0].values[0], reinterpret_cast<std::uintptr_t>(&hWaveOut));
        EXPECT_EQ(open[0].values[1], kWaveMapper);
        EXPECT_EQ(open[0].values[3], reinterpret_cast<std::uintptr_t>(winapi::kMainWindow));
        EXPECT_EQ(open[0].values[4], 0u);
        EXPECT_EQ(open[0].values[5], 0x10000u);  // CALLBACK_WINDOW
        const WAVEFORMATEX& format = *platform.openedFormat;
        EXPECT_EQ(format.wFormatTag, 1);
        EXPECT_EQ(format.nChannels, 1);
        EXPECT_EQ(format.nSamplesPerSec, 22050u);
        // Samples per second times block size: 22050 * 2 = 44100 at 16 bits, 22050 * 1 at 8 bits.
        EXPECT_EQ(format.nAvgBytesPerSec, c.bytesPerSecond);
        EXPECT_EQ(format.nBlockAlign, c.blockAlign);
        EXPECT_EQ(format.wBitsPerSample, c.bits);
        EXPECT_EQ(format.cbSize, 0);
        EXPECT_EQ(deviceOpen, 1);
        EXPECT_EQ(hWaveOut, winapi::kDevice);
        EXPECT_THAT(winapi::CallsOf({"MessageBoxA"}), IsEmpty());
    }
}

TEST_F(WaveOutTest, AFailedOpenShowsItsBoxAndLeavesTheDeviceClosed) {
    platform.openResult = 4;  // allocated to another program
    ASSERT_EQ(WaveProbe(), 1);
    deviceOpen = 1;  // WaveOpen starts from closed whatever came before

    EXPECT_EQ(WaveOpen(hMainWnd), 0);

    // SetUp had already left deviceOpen at 0, so only the 1 set by hand above makes this check
    // tell anything.
    EXPECT_EQ(deviceOpen, 0);
    const auto boxes = winapi::CallsOf({"MessageBoxA"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].values,
              (std::vector<std::uintptr_t>{0, 0x30}));  // no owner, OK + exclamation
    EXPECT_EQ(boxes[0].texts,
              (std::vector<std::string>{"WaveOut Device Already in Use.", "ZANTOR-Error"}));
}

TEST_F(WaveOutTest, StartRendersAndQueuesAllSixteenBuffersInRingOrder) {
    OpenAndStart();

    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) {
        const auto steps = QueueSteps(i, false);
        expected.insert(expected.end(), steps.begin(), steps.end());
    }
    EXPECT_THAT(RingSteps(), ElementsAreArray(expected));
    for (const auto& call : winapi::CallsOf({"MixerRender"})) {
        EXPECT_EQ(call.values[1], 16384u);
    }
    for (const auto& call : winapi::CallsOf({"waveOutPrepareHeader", "waveOutWrite"})) {
        EXPECT_EQ(call.values[0], reinterpret_cast<std::uintptr_t>(winapi::kDevice));
        EXPECT_EQ(call.values[2], sizeof(WAVEHDR));
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(waveHeaders[i].lpData, reinterpret_cast<LPSTR>(waveBuffers[i].data()));
        // The length is in bytes while MixerRender counts samples: 16384 samples of 2 bytes each.
        EXPECT_EQ(waveHeaders[i].dwBufferLength, 32768u);
    }
    EXPECT_EQ(playing, 1);
    // Buffer 0 is the oldest in the device's queue, so the first done message must refill it.
    EXPECT_EQ(nextBuffer, 0);
    EXPECT_EQ(platform.deviceQueue.size(), 16u);
    // The stream's first samples are the mixer's first: buffer 3 holds samples 49152 on.
    EXPECT_EQ(waveBuffers[3][0], static_cast<std::int16_t>(3 * 16384));
}

TEST_F(WaveOutTest, EachDoneMessageRefillsTheNextBufferOfTheRingAndWrapsAfterSixteen) {
    OpenAndStart();
    ClearCalls();

    std::vector<std::string> expected;
    std::vector<std::int32_t> ringIndex;
    // One round more than the ring has buffers: round 16 comes back to buffer 0 and leaves
    // nextBuffer at 1.
    for (int n = 0; n < 17; ++n) {
        FinishOne();
        ringIndex.push_back(nextBuffer);
        const auto steps = QueueSteps(n % 16, true);
        expected.insert(expected.end(), steps.begin(), steps.end());
    }

    EXPECT_THAT(RingSteps(), ElementsAreArray(expected));
    EXPECT_THAT(ringIndex, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1));
    for (const auto& call : winapi::CallsOf({"waveOutUnprepareHeader"})) {
        EXPECT_EQ(call.values[2], sizeof(WAVEHDR));
    }
    // The seventeenth refill of buffer 0 carries on the stream after the first sixteen and
    // sixteen refills: 32 buffers before it.
    EXPECT_EQ(waveBuffers[0][0], static_cast<std::int16_t>(32 * 16384));
    // Each round takes one buffer off the device's queue and writes one, so the count stays at
    // sixteen.
    EXPECT_EQ(platform.deviceQueue.size(), 16u);
}

TEST_F(WaveOutTest, TheHeaderNamedInTheDoneMessageIsNotLookedAt) {
    OpenAndStart();
    ClearCalls();

    // A done message that names header 5 still refills the ring's next buffer, 0.
    winapi::DeviceFinishOldest();
    platform.queue.front().lParam = reinterpret_cast<LPARAM>(&waveHeaders[5]);
    DispatchPendingToStream();

    EXPECT_THAT(RingSteps(), ElementsAreArray(QueueSteps(0, true)));
}

TEST_F(WaveOutTest, ADoneMessageWhileNotPlayingChangesNothing) {
    ASSERT_EQ(WaveProbe(), 1);
    ASSERT_EQ(WaveOpen(hMainWnd), 1);
    ClearCalls();

    WaveOnDone();

    // Renders are recorded in the same list as platform calls, so an empty list also means that no
    // samples were drawn from the mixer.
    EXPECT_THAT(platform.calls, IsEmpty());
    EXPECT_EQ(nextBuffer, 0);
}

TEST_F(WaveOutTest, StopResetsDrainsTheDoneMessagesAndReleasesEveryHeader) {
    OpenAndStart();
    FinishOne();
    FinishOne();  // the ring has moved on to buffer 2
    // Another message waits in the queue; the drain must leave it there.
    winapi::Post(winapi::kMainWindow, WM_COMMAND, 110, 0);
    // A done message dispatched while the device resets must find the stream stopped.
    platform.duringReset = [] { WaveOnDone(); };
    ClearCalls();

    WaveStop();

    // The whole list of calls is compared, so a refill by the WaveOnDone that runs during the
    // reset would show up as extra calls. The stream must therefore be marked stopped before
    // waveOutReset. The headers come after it, because a header still queued at the device cannot
    // be unprepared.
    std::vector<std::string> expected{"waveOutReset"};
    expected.insert(expected.end(), 17, "PeekMessageA");  // sixteen done messages, then none
    expected.insert(expected.end(), 16, "waveOutUnprepareHeader");
    EXPECT_THAT(winapi::CallNames(), ElementsAreArray(expected));
    for (const auto& peek : winapi::CallsOf({"PeekMessageA"})) {
        // Window, lowest and highest message, and PM_REMOVE. With both bounds at 957 the drain
        // cannot take the WM_COMMAND.
        EXPECT_EQ(peek.values,
                  (std::vector<std::uintptr_t>{
                      reinterpret_cast<std::uintptr_t>(winapi::kMainWindow), 957, 957, 1}));
    }
    EXPECT_EQ(QueuedDoneMessages(), 0u);
    ASSERT_EQ(platform.queue.size(), 1u);
    EXPECT_EQ(platform.queue.front().message, static_cast<UINT>(WM_COMMAND));
    for (const WAVEHDR& header : waveHeaders) {
        // 0x2 is WHDR_PREPARED, which must be off once a header has been released.
        EXPECT_EQ(header.dwFlags & 0x2, 0u);
    }
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(nextBuffer, 0);
    // Stop keeps the device open, so a restart needs only WaveStart.
    EXPECT_EQ(deviceOpen, 1);
    EXPECT_TRUE(platform.deviceIsOpen);
}

TEST_F(WaveOutTest, ASecondStopDoesNothing) {
    OpenAndStart();
    WaveStop();
    ClearCalls();

    WaveStop();

    EXPECT_THAT(platform.calls, IsEmpty());
}

TEST_F(WaveOutTest, ARestartRendersSixteenFreshBuffersThatNoOldDoneMessageRefills) {
    OpenAndStart();
    FinishOne();
    WaveStop();
    // The new module is the nine characters without the closing zero. Starting it takes the fake
    // stream back to position 0, which the sample checks below rely on.
    ASSERT_EQ(FcStart(playerTune.replay, playerTune.channels,
                      std::span<const std::uint8_t>(
                          reinterpret_cast<const std::uint8_t*>("FC14 next"), 9)),
              1);
    ClearCalls();

    WaveStart(playerTune);
    // Had the stop left its done messages queued, each would cause a refill here, and the steps
    // would go on past the sixteen first fills.
    DispatchPendingToStream();

    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) {
        const auto steps = QueueSteps(i, false);
        expected.insert(expected.end(), steps.begin(), steps.end());
    }
    EXPECT_THAT(RingSteps(), ElementsAreArray(expected));
    EXPECT_EQ(waveBuffers[0][0], 0);  // from the start of the new module
    // The last sample of the sixteen buffers is at position 262143, which wraps to -1 as a 16-bit
    // value.
    EXPECT_EQ(waveBuffers[15][16383], static_cast<std::int16_t>(16 * 16384 - 1));
    EXPECT_EQ(nextBuffer, 0);
}

TEST_F(WaveOutTest, CloseWhilePlayingStopsReleasesAndClosesLeavingEveryStateAtZero) {
    OpenAndStart();
    FinishOne();
    ClearCalls();

    WaveClose();

    // Unlike WaveStop on its own, closing makes no PeekMessageA calls. waveOutClose comes last,
    // since it fails while buffers are still queued.
    std::vector<std::string> expected{"waveOutReset"};
    expected.insert(expected.end(), 16, "waveOutUnprepareHeader");
    expected.push_back("waveOutClose");
    EXPECT_THAT(winapi::CallNames(), ElementsAreArray(expected));
    EXPECT_EQ(deviceOpen, 0);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(nextBuffer, 0);
    EXPECT_FALSE(platform.deviceIsOpen);
    // The done messages of the reset are left queued, and ignored when they arrive.
    EXPECT_EQ(QueuedDoneMessages(), 16u);
    ClearCalls();
    DispatchPendingToStream();
    EXPECT_THAT(platform.calls, IsEmpty());
}

TEST_F(WaveOutTest, CloseDoesNothingWhenTheDeviceIsNotOpen) {
    ClearCalls();

    WaveClose();

    EXPECT_THAT(platform.calls, IsEmpty());
}

TEST_F(WaveOutTest, AnEightBitDeviceGetsUnsignedBytesConvertedFromAScratchRender) {
    // The expected byte is the sample divided by 256, rounded down, plus 128: -257 gives -2 and so
    // 126. The pair {-1, 127} tells rounding down from rounding towards zero, which would give
    // 128.
    const std::vector<std::pair<std::int16_t, std::uint8_t>> conversions{
        {-32768, 0}, {-257, 126}, {-256, 127},  {-1, 127},   {0, 128},
        {255, 128},  {256, 129},  {32512, 255}, {32767, 255}};
    // The nine samples repeat along the stream. As 16384 % 9 is 4, buffer 1 starts at the fifth
    // pair, so a buffer that holds another's samples is noticed.
    winapi::core.sampleAt = [&](std::int64_t position) {
        return conversions[static_cast<std::size_t>(position) % conversions.size()].first;
    };
    platform.deviceFormats = 0x10;
    OpenAndStart();
    FinishOne();  // a refill converts too

    ASSERT_EQ(sampleBits, 8);
    for (const auto& call : winapi::CallsOf({"MixerRender"})) {
        EXPECT_EQ(RingStep(call), "render elsewhere");
        EXPECT_EQ(call.values[1], 16384u);
    }
    for (int i : {0, 1, 15}) {
        SCOPED_TRACE(i);
        // Half the 16-bit length, as each sample now takes one byte.
        EXPECT_EQ(waveHeaders[i].dwBufferLength, 16384u);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(waveHeaders[i].lpData);
        // FinishOne has refilled buffer 0, so it holds the seventeenth stretch of the stream, from
        // sample 262144 on; buffers 1 and 15 still hold their first fill.
        const std::int64_t first = (i == 0 ? 16 : i) * std::int64_t{16384};
        // A step of 997 moves seven pairs on, modulo nine, so the 17 samples looked at in each
        // buffer cover all nine conversions.
        for (std::int64_t s = 0; s < 16384; s += 997) {
            EXPECT_EQ(bytes[s], conversions[(first + s) % conversions.size()].second);
        }
    }
}

}  // namespace
