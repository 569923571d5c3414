// Playing and stopping a module file: the state table of the window, the order of the steps,
// the playing title, the rejected-module box and a second play from inside that box.
#include "shell/play_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "shell/main_window.h"
#include "waveout/wave_out.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using winapi::platform;

namespace {

// These paths are keys into the fake core's file map as well as arguments to the program, so a
// test must spell them the same in both places. SetUp enters the first four; kMissing stays out,
// which is what makes its load fail.
constexpr const char* kGood = "C:\\MODS\\SUNRISE.FC4";
constexpr const char* kOther = "C:\\MODS\\OTHER.FC4";
constexpr const char* kRejected = "C:\\MODS\\NOTAMOD.FC4";
constexpr const char* kEmpty = "C:\\MODS\\EMPTY.FC4";
constexpr const char* kMissing = "C:\\MODS\\MISSING.FC4";
// Serves both for the emulated item state and for the third argument of EnableMenuItem: 1 is
// MF_GRAYED and 0 is MF_ENABLED, each with MF_BYCOMMAND, which is 0.
constexpr UINT kGrayed = 1;
constexpr UINT kEnabled = 0;
constexpr const char* kIdle = "AMIGA-FuturComposer 1.4";

// The tests name their files in UTF-8; the program takes paths wide.
void Play(const char* path) {
    PlayModuleFile(winapi::Wide(path).c_str());
}

class PlayModuleTest : public WindowsProgramTest {
  protected:
    void SetUp() override {
        // The base resets the fake core, so the files have to be entered after it.
        WindowsProgramTest::SetUp();
        winapi::core.files[kGood] = "FC14 sunrise";
        winapi::core.files[kOther] = "FC14 other";
        // Readable but without the FC14 start of the playable files, so it loads and is then
        // refused with the box. The empty file below counts as a missing one: no box and no image.
        winapi::core.files[kRejected] = "MOD. not a module";
        winapi::core.files[kEmpty] = "";
    }
};

// How the window looks after an event, as the state table of playback has it.
struct WindowState {
    std::string title;
    UINT stopItem;
    int playing;
    int boxes;         // "Not a FuturComposer 1.4 Module" boxes shown
    // A refused module stays held, and so does a module that was stopped; a failed load leaves
    // none, because the old image is released before the new file is read.
    std::string held;  // the module image held afterwards, "" for none
};

struct StateCase {
    const char* name;
    bool startPlaying;  // play kOther first
    std::function<void(PlayModuleTest&)> event;
    WindowState after;

    friend void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }
};

class PlaybackStateTest : public PlayModuleTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(PlaybackStateTest, FollowsTheStateTable) {
    const StateCase& c = GetParam();
    // The state is copied inside the run and compared after it, because RunProgram closes the
    // window before it returns and the live globals then no longer show the event's outcome.
    WindowState seen;
    RunProgram([&] {
        if (c.startPlaying) {
            Play(kOther);
            // A failed assertion leaves only this lambda; the program still gets its WM_CLOSE and
            // ends.
            ASSERT_EQ(playing, 1);
        }
        c.event(*this);
        seen.title = platform.windowTitle;
        seen.stopItem = platform.stopItemFlags;
        seen.playing = playing;
        seen.boxes = static_cast<int>(winapi::CallsOf({"MessageBoxA"}).size());
        seen.held = moduleImage
                        ? std::string(reinterpret_cast<const char*>(moduleImage.bytes.get()),
                                      moduleImage.size)
                        : "";
    });

    EXPECT_EQ(seen.title, c.after.title);
    EXPECT_EQ(seen.stopItem, c.after.stopItem);
    EXPECT_EQ(seen.playing, c.after.playing);
    EXPECT_EQ(seen.boxes, c.after.boxes);
    EXPECT_EQ(seen.held, c.after.held);
}

// Several events have an idle and a playing row, so that a trace of the old tune shows up: a
// missing file must end the same way from both. The stop and the cancelled dialog are the two
// playing rows that keep the old image. The row names become test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Events, PlaybackStateTest,
    ::testing::Values(
        StateCase{"idleStart", false, [](PlayModuleTest&) {}, {kIdle, kGrayed, 0, 0, ""}},
        StateCase{"idlePlayModule",
                  false,
                  [](PlayModuleTest&) { Play(kGood); },
                  {"Playing:SUNRISE", kEnabled, 1, 0, "FC14 sunrise"}},
        StateCase{"idleRejectedFile",
                  false,
                  [](PlayModuleTest&) { Play(kRejected); },
                  {kIdle, kGrayed, 0, 1, "MOD. not a module"}},
        StateCase{"idleMissingFile",
                  false,
                  [](PlayModuleTest&) { Play(kMissing); },
                  {kIdle, kGrayed, 0, 0, ""}},
        StateCase{"idleEmptyFile",
                  false,
                  [](PlayModuleTest&) { Play(kEmpty); },
                  {kIdle, kGrayed, 0, 0, ""}},
        StateCase{"idleStop",
                  false,
                  [](PlayModuleTest& t) { t.Command(111); },
                  {kIdle, kGrayed, 0, 0, ""}},
        StateCase{"playingStop",
                  true,
                  [](PlayModuleTest& t) { t.Command(111); },
                  {kIdle, kGrayed, 0, 0, "FC14 other"}},
        StateCase{"playingPlayModule",
                  true,
                  [](PlayModuleTest&) { Play(kGood); },
                  {"Playing:SUNRISE", kEnabled, 1, 0, "FC14 sunrise"}},
        StateCase{"playingRejectedFile",
                  true,
                  [](PlayModuleTest&) { Play(kRejected); },
                  {kIdle, kGrayed, 0, 1, "MOD. not a module"}},
        StateCase{"playingMissingFile",
                  true,
                  [](PlayModuleTest&) { Play(kMissing); },
                  {kIdle, kGrayed, 0, 0, ""}},
        StateCase{"playingEmptyFile",
                  true,
                  [](PlayModuleTest&) { Play(kEmpty); },
                  {kIdle, kGrayed, 0, 0, ""}},
        StateCase{"playingCancelledDialog",
                  true,
                  [](PlayModuleTest& t) {
                      // With no choice set the dialog reports a cancel. The tune must go on, so
                      // playback may be stopped only after a file has been chosen.
                      platform.dialogChoice.reset();
                      t.Command(110);
                  },
                  {"Playing:OTHER", kEnabled, 1, 0, "FC14 other"}},
        StateCase{"playingDialogChoosesRejectedFile",
                  true,
                  [](PlayModuleTest& t) {
                      platform.dialogChoice = kRejected;
                      t.Command(110);
                  },
                  {kIdle, kGrayed, 0, 1, "MOD. not a module"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayModuleTest, StopsTheOldStreamAndReleasesItsImageBeforeReadingTheNewFile) {
    // Starts as true so the test also fails when the load hook never runs.
    bool imageHeldAtLoad = true;
    std::vector<std::string> steps;
    RunProgram([&, this] {
        Play(kOther);
        // The log is cleared and the hook set after the first play, so both see the second play
        // alone.
        ClearCalls();
        winapi::core.onLoad = [&] { imageHeldAtLoad = static_cast<bool>(moduleImage); };

        Play(kGood);

        for (const auto& call : winapi::CallsOf({"SetWindowTextW", "waveOutReset", "EnableMenuItem",
                                                 "LoadFileImage", "FcStart", "waveOutWrite"})) {
            std::string step = call.function;
            if (call.function == "SetWindowTextW") {
                step += " " + call.texts[0];
            } else if (call.function == "EnableMenuItem") {
                step += " " + std::to_string(call.values[2]);
            }
            steps.push_back(step);
        }
    });

    // The old stream is stopped first: idle title, device reset, Stop item grayed. The idle title
    // is then set once more before the load. Moving LoadFileImage ahead of waveOutReset would
    // replace the module while its stream still plays.
    std::vector<std::string> expected{
        "SetWindowTextW AMIGA-FuturComposer 1.4", "waveOutReset",  "EnableMenuItem 1",
        "SetWindowTextW AMIGA-FuturComposer 1.4", "LoadFileImage", "FcStart"};
    // One write for each buffer of the ring; the Stop item and the playing title follow only when
    // all sixteen are queued.
    expected.insert(expected.end(), 16, "waveOutWrite");
    expected.insert(expected.end(), {"EnableMenuItem 0", "SetWindowTextW Playing:SUNRISE"});
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(imageHeldAtLoad);
}

TEST_F(PlayModuleTest, TheStopItemIsChangedByCommandNumberOnTheMainWindowsMenuBar) {
    RunProgram([] {
        Play(kGood);
        StopPlayback();
    });

    // Exactly two over the entire run: the close at the end finds playback already stopped and
    // must not gray the item again.
    const auto changes = winapi::CallsOf({"EnableMenuItem"});
    ASSERT_EQ(changes.size(), 2u);
    const auto menu = reinterpret_cast<std::uintptr_t>(winapi::kMenuBar);
    // A position instead of a command number would add MF_BYPOSITION, 0x400, to the flags: 0x401
    // in place of 1.
    EXPECT_EQ(changes[0].values, (std::vector<std::uintptr_t>{menu, 111, 0}));
    EXPECT_EQ(changes[1].values, (std::vector<std::uintptr_t>{menu, 111, 1}));
}

TEST_F(PlayModuleTest, ARejectedFileShowsOneOwnerlessBoxAfterEveryChangeIsMade) {
    WindowState atBox;
    // Runs while the box is up, so the checks on atBox fail if a change is left until after the
    // box closes. The 0 for boxes is a filler that no check reads.
    platform.duringMessageBox.push_back([&] {
        atBox = {platform.windowTitle, platform.stopItemFlags, playing, 0,
                 moduleImage ? "held" : ""};
    });
    RunProgram([this] {
        Play(kOther);
        ClearCalls();
        Play(kRejected);
    });

    const auto boxes = winapi::CallsOf({"MessageBoxA"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].texts,
              (std::vector<std::string>{"Not a FuturComposer 1.4 Module", "ZANTOR-Error"}));
    EXPECT_EQ(boxes[0].values, (std::vector<std::uintptr_t>{0, 0x30}));
    EXPECT_EQ(atBox.title, kIdle);
    EXPECT_EQ(atBox.stopItem, kGrayed);
    EXPECT_EQ(atBox.playing, 0);
    EXPECT_EQ(atBox.held, "held");
    EXPECT_THAT(winapi::CallsOf({"waveOutWrite", "MixerRender"}), IsEmpty());
}

TEST_F(PlayModuleTest, APlayFromInsideTheRejectionBoxStandsAndTheOuterCallChangesNothingAfter) {
    // An index into the call log, marking where the nested play ends; clearing the log after it is
    // taken would make it meaningless.
    std::size_t callsWhenNestedPlayEnded = 0;
    platform.duringMessageBox.push_back([&] {
        // The user drops a module on the window while the box is shown.
        Drop({kGood});
        callsWhenNestedPlayEnded = platform.calls.size();
    });
    RunProgram([&] {
        ClearCalls();
        // Deliver calls the window procedure directly, so this returns only after the box, the
        // nested play and the outer call's own ending.
        Drop({kRejected});
        // After the box, the outer call only releases its own drop.
        ASSERT_GT(platform.calls.size(), callsWhenNestedPlayEnded);
        std::vector<std::string> after;
        for (auto i = callsWhenNestedPlayEnded; i < platform.calls.size(); ++i) {
            after.push_back(platform.calls[i].function);
        }
        EXPECT_THAT(after, ElementsAre("DragFinish"));

        EXPECT_EQ(platform.windowTitle, "Playing:SUNRISE");
        EXPECT_EQ(platform.stopItemFlags, kEnabled);
        EXPECT_EQ(playing, 1);
        EXPECT_EQ(winapi::core.startedModule, "FC14 sunrise");
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(moduleImage.bytes.get()), moduleImage.size),
            "FC14 sunrise");
        // Sixteen shows that the outer call neither stopped the nested stream nor queued buffers
        // of its own.
        EXPECT_EQ(platform.deviceQueue.size(), 16u);
        EXPECT_THAT(platform.dropsFinished, ElementsAre(true, true));
    });
}

TEST_F(PlayModuleTest, PlayingTheSameFileAgainReadsItAnewAndRestartsFromItsBeginning) {
    RunProgram([] {
        Play(kGood);
        winapi::DeviceFinishOldest();  // the stream moves on
        // Called by hand in place of the message loop. It moves nextBuffer to 1, so the 0 checked
        // at the end shows a real restart; the posted done message is then cleared, as it has
        // already been answered.
        WaveOnDone();
        platform.queue.clear();
        // Changed content under the same name tells a fresh read from a reuse of the held image.
        winapi::core.files[kGood] = "FC14 sunrise, saved again";

        Play(kGood);

        EXPECT_EQ(winapi::CallsOf({"LoadFileImage"}).size(), 2u);
        EXPECT_EQ(winapi::core.startedModule, "FC14 sunrise, saved again");
        EXPECT_EQ(waveBuffers[0][0], 0);
        EXPECT_EQ(nextBuffer, 0);
    });
}

TEST_F(PlayModuleTest, ANameOutsideTheAnsiCodePageReachesTheLoaderWholeFromDialogAndDrop) {
    constexpr const char* kJapanese = "C:\\音楽\\日本の曲.FC4";
    winapi::core.files[kJapanese] = "FC14 a tune";
    platform.dialogChoice = kJapanese;
    RunProgram([this] {
        Command(110);
        EXPECT_EQ(platform.windowTitle, "Playing:日本の曲");
        StopPlayback();
        Drop({kJapanese});
        EXPECT_EQ(platform.windowTitle, "Playing:日本の曲");
    });

    const auto loads = winapi::CallsOf({"LoadFileImage"});
    ASSERT_EQ(loads.size(), 2u);
    for (const auto& load : loads) {
        // The double logs text as UTF-8, so equality means the name came through whole; a trip
        // through an ANSI code page that lacks these characters would replace them.
        EXPECT_EQ(load.texts[0], kJapanese);
    }
    EXPECT_EQ(platform.settings["zantor.ini|FC14TUNES|DIRECTORY"], "C:\\音楽\\");
}

struct TitleCase {
    const char* path;
    const char* title;
};

TEST_F(PlayModuleTest, ThePlayingTitleShowsAtMostEightCharactersOfTheBaseName) {
    // The name starts after the last backslash, slash or colon, ends before its last dot and is
    // then cut to eight characters. So my.song.fc4 gives my.song, longer tune name.fc4 gives
    // longer t, .fc4 gives nothing, and the dot in MODS.OLD does not count because it stands
    // before the last separator.
    const std::vector<TitleCase> cases{
        {"C:\\MODS\\SUNRISE.FC4", "Playing:SUNRISE"},
        {"C:\\MODS\\longer tune name.fc4", "Playing:longer t"},
        {"C:\\MODS\\my.song.fc4", "Playing:my.song"},
        {"C:\\MODS.OLD\\SUNRISE", "Playing:SUNRISE"},
        {"C:\\MODS\\.fc4", "Playing:"},
        {"C:/tunes/forward.fc4", "Playing:forward"},
        {"C:SUNRISE.FC4", "Playing:SUNRISE"},
        {"SUNRISE.FC4", "Playing:SUNRISE"},
        {"C:\\MODS\\EXACTLY8.FC4", "Playing:EXACTLY8"},
        // Wide characters count one each, whatever the ANSI code page holds.
        {"C:\\MODS\\日本の曲.FC4", "Playing:日本の曲"},
        {"C:\\音楽\\とても長い曲の名前.fc4", "Playing:とても長い曲の名"},
    };
    RunProgram([&] {
        for (const TitleCase& c : cases) {
            SCOPED_TRACE(c.path);
            winapi::core.files[c.path] = "FC14";
            Play(c.path);
            EXPECT_EQ(platform.windowTitle, c.title);
            EXPECT_EQ(winapi::Utf8(titleText.data()), c.title);
            // The prefix takes eight characters and the name at most eight, so 16 without the
            // closing zero.
            EXPECT_LE(std::wcslen(titleText.data()), 16u);
        }
    });
}

}  // namespace
