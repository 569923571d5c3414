// The program's start-up, window procedure, commands, drops, About box and shutdown, run
// through WinMain against the platform double.
#include "shell/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mixer/mixer.h"
#include "program_fixture.h"
#include "replay/replay.h"
#include "shell/about_box.h"
#include "shell/play_module.h"
#include "waveout/wave_out.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::IsSubsetOf;
using winapi::platform;

namespace {

// The tests set results and hooks on the shared platform and core doubles, run the program to its
// end through WinMain or RunProgram, and compare the recorded calls with the expected order and
// arguments. Checks that need the program alive run in the function given to RunProgram or in a
// queue or message box hook, because a normal run ends with the window destroyed and the playback
// state back at zero. Such steps call ClearCalls first where earlier calls would get in the way. A
// test that calls WinMain directly and reaches the message loop has to post WM_CLOSE itself.
constexpr const char* kModule = "C:\\MODS\\SUNRISE.FC4";

// The call log keeps pointers and handles as integers, so expected ones are converted before they
// are compared.
std::uintptr_t Value(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// The result includes the named call itself. If that call was never made, the whole log comes
// back, so a comparison with a list ending in that name fails and shows what happened instead.
std::vector<std::string> NamesUntil(const std::string& last) {
    std::vector<std::string> names;
    for (const std::string& name : winapi::CallNames()) {
        names.push_back(name);
        if (name == last) {
            break;
        }
    }
    return names;
}

// The calls from the first of the given function on.
std::vector<std::string> NamesFrom(const std::string& first) {
    // The names are copied into one vector first, because both iterators of the result must belong
    // to the same container. A name that is not found gives an empty list.
    const std::vector<std::string> all = winapi::CallNames();
    const auto start = std::find(all.begin(), all.end(), first);
    return {start, all.end()};
}

class MainWindowTest : public WindowsProgramTest {
  protected:
    void SetUp() override {
        WindowsProgramTest::SetUp();
        // The content starts with the magic that FcStart checks, so this path loads and starts. A
        // path without an entry here yields an empty image.
        winapi::core.files[kModule] = "FC14 a module";
    }
};

TEST_F(MainWindowTest, StartsUpInItsFixedOrderAndEndsWithExitCodeZero) {
    // The 7 is a show command chosen to be recognisable: it must come out unchanged as the second
    // value of ShowWindow below.
    EXPECT_EQ(RunProgram({}, 7), 0);

    // The comparison stops at the first GetMessageA, which keeps the message loop and the shutdown
    // out of it.
    EXPECT_THAT(NamesUntil("GetMessageA"),
                ElementsAre("LoadIconA", "LoadCursorA", "GetStockObject", "RegisterClassW",
                            "CreateWindowExW", "ShowWindow", "UpdateWindow", "DragAcceptFiles",
                            "waveOutGetDevCapsA", "waveOutOpen", "MixerInit", "GetMessageA"));
    EXPECT_EQ(hAppInstance, winapi::kInstance);

    const auto show = winapi::CallsOf({"ShowWindow", "UpdateWindow", "DragAcceptFiles"});
    EXPECT_EQ(show[0].values, (std::vector<std::uintptr_t>{Value(winapi::kMainWindow), 7}));
    EXPECT_EQ(show[1].values, (std::vector<std::uintptr_t>{Value(winapi::kMainWindow)}));
    EXPECT_EQ(show[2].values, (std::vector<std::uintptr_t>{Value(winapi::kMainWindow), 1}));

    const auto init = winapi::CallsOf({"MixerInit"});
    // The sizes are asserted before indexing, since a missing call or value would otherwise be
    // read past the end. The values stand in the order callback, context, tick rate, sample rate.
    ASSERT_EQ(init.size(), 1u);
    ASSERT_EQ(init[0].values.size(), 4u);
    EXPECT_EQ(init[0].values[1], reinterpret_cast<std::uintptr_t>(&playerTune));
    EXPECT_EQ(init[0].values[2], 50u);
    EXPECT_EQ(init[0].values[3], 22050u);
    // The mixer's tick is the replayer's tick over the player's tune.
    reinterpret_cast<zantor::TickCallback>(init[0].values[0])(
        reinterpret_cast<void*>(init[0].values[1]));
    // The fake mixer never calls its tick callback, so the one FcTick in the log comes from
    // calling the recorded address just above.
    const auto ticks = winapi::CallsOf({"FcTick"});
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].values, (std::vector<std::uintptr_t>{
                                   reinterpret_cast<std::uintptr_t>(&playerTune.replay),
                                   reinterpret_cast<std::uintptr_t>(&playerTune.channels)}));
    // The loop asks for every message of the thread, unfiltered.
    for (const auto& get : winapi::CallsOf({"GetMessageA"})) {
        EXPECT_EQ(get.values, (std::vector<std::uintptr_t>{0, 0, 0}));
    }
    EXPECT_THAT(winapi::CallsOf({"LoadFileImage", "MixerRender"}), IsEmpty());
}

TEST_F(MainWindowTest, RegistersTheClassVornexAndCreatesTheSmallFixedWindow) {
    RunProgram();

    const auto icon = winapi::CallsOf({"LoadIconA"});
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].values[0], Value(winapi::kInstance));
    EXPECT_EQ(icon[0].texts[0], "AppIcon");
    const auto cursor = winapi::CallsOf({"LoadCursorA"});
    EXPECT_EQ(cursor[0].values, (std::vector<std::uintptr_t>{0, 32512}));  // system arrow
    EXPECT_EQ(winapi::CallsOf({"GetStockObject"})[0].values[0], 0u);       // WHITE_BRUSH

    // The record is optional and empty if no class was registered, so this must stop the test
    // before the dereference below.
    ASSERT_TRUE(platform.registeredClass.has_value());
    const WNDCLASSW& wc = platform.registeredClass->fields;
    // 3 is CS_VREDRAW (1) combined with CS_HREDRAW (2).
    EXPECT_EQ(wc.style, 3u);
    EXPECT_EQ(wc.lpfnWndProc, &WindowProc);
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
    EXPECT_EQ(wc.hInstance, winapi::kInstance);
    EXPECT_EQ(Value(wc.hIcon), 0x3001u);
    EXPECT_EQ(Value(wc.hCursor), 0x3002u);
    EXPECT_EQ(Value(wc.hbrBackground), 0x3100u);
    EXPECT_EQ(platform.registeredClass->menuName, "HarlexMenu");
    EXPECT_EQ(platform.registeredClass->className, "VORNEX");

    const auto create = winapi::CallsOf({"CreateWindowExW"});
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].texts, (std::vector<std::string>{"VORNEX", "AMIGA-FuturComposer 1.4"}));
    // The values follow the parameter order with the two strings left out. 0x000A0000 is
    // WS_SYSMENU (0x00080000) plus WS_MINIMIZEBOX (0x00020000), with no sizing border or maximize
    // box. 0x80000000 is CW_USEDEFAULT seen as an unsigned 32-bit number, given for both x and y,
    // and 256 by 48 is the size.
    EXPECT_EQ(create[0].values,
              (std::vector<std::uintptr_t>{0, 0x000A0000, 0x80000000, 0x80000000, 256, 48, 0, 0,
                                           Value(winapi::kInstance), 0}));
    EXPECT_EQ(hMainWnd, winapi::kMainWindow);
}

TEST_F(MainWindowTest, ACommandLineIsIgnoredAndTheProgramStartsIdle) {
    std::string title;
    UINT stop = 0;
    // The queue hooks run one at a time and in order. This one samples the title and the Stop item
    // while the program idles in its loop; the next one posts the WM_CLOSE that lets WinMain
    // return. Swapping them would sample too late.
    platform.whenQueueEmpty.push_back([&] {
        title = platform.windowTitle;
        stop = platform.stopItemFlags;
    });
    platform.whenQueueEmpty.push_back([] { winapi::Post(winapi::kMainWindow, WM_CLOSE, 0, 0); });
    char commandLine[] = "C:\\MODS\\SUNRISE.FC4";

    EXPECT_EQ(WinMain(winapi::kInstance, nullptr, commandLine, SW_SHOWNORMAL), 0);

    EXPECT_EQ(title, "AMIGA-FuturComposer 1.4");
    EXPECT_EQ(stop, 1u);  // grayed
    EXPECT_THAT(winapi::CallsOf({"LoadFileImage"}), IsEmpty());
}

// One way for start-up to fail: arrange sets up the failure on the doubles, and the other fields
// say how the run must end.
struct StartupFailure {
    const char* name;
    void (*arrange)();
    std::vector<std::string> lastCalls;  // the program's last calls before WinMain returns
    std::vector<std::string> box;        // text and title, or empty for no box
    std::uintptr_t boxFlags;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in messages
    // instead of its raw bytes.
    friend void PrintTo(const StartupFailure& c, std::ostream* out) { *out << c.name; }
};

class StartupFailureTest : public WindowsProgramTest,
                           public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailureTest, EndsWithExitCodeZeroWithoutEnteringTheMessageLoop) {
    const StartupFailure& c = GetParam();
    c.arrange();
    char commandLine[] = "";

    EXPECT_EQ(WinMain(winapi::kInstance, nullptr, commandLine, SW_SHOWNORMAL), 0);

    const auto names = winapi::CallNames();
    // Without this check, a log shorter than lastCalls would move the iterator below to before the
    // beginning.
    ASSERT_GE(names.size(), c.lastCalls.size());
    // Comparing the tail of the log pins down the failing step and also shows that nothing follows
    // it. With windowCreation, for example, no ShowWindow may come after CreateWindowExW.
    EXPECT_THAT(std::vector<std::string>(names.end() - c.lastCalls.size(), names.end()),
                ElementsAreArray(c.lastCalls));
    EXPECT_THAT(winapi::CallsOf({"GetMessageA"}), IsEmpty());
    const auto boxes = winapi::CallsOf({"MessageBoxA"});
    if (c.box.empty()) {
        EXPECT_THAT(boxes, IsEmpty());
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].texts, c.box);
    // The first value is the owner, so 0 means the box has no owner window. The flags are
    // MB_ICONHAND (0x10) or MB_ICONEXCLAMATION (0x30), both with the plain OK button.
    EXPECT_EQ(boxes[0].values, (std::vector<std::uintptr_t>{0, c.boxFlags}));
    // The window is already on screen when a device box appears.
    EXPECT_THAT((std::vector<std::string>{"ShowWindow", "UpdateWindow"}),
                IsSubsetOf(NamesUntil("MessageBoxA")));
}

// The rows follow the order of the start-up steps. In no22kHzMonoFormat the bits 0x20 and 0x80 are
// the platform's 22.05 kHz stereo formats, so the device offers that rate but not in mono.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartupFailureTest,
    ::testing::Values(
        StartupFailure{"classRegistration",
                       [] { platform.registerClassFails = true; },
                       {"RegisterClassW"},
                       {},
                       0},
        StartupFailure{"windowCreation",
                       [] { platform.createWindowFails = true; },
                       {"CreateWindowExW"},
                       {},
                       0},
        StartupFailure{"capabilityQuery",
                       [] { platform.capsResult = 2; },
                       {"waveOutGetDevCapsA", "MessageBoxA"},
                       {"WaveOut Device already in use.", "HARLEX ERROR."},
                       0x10},
        StartupFailure{"no22kHzMonoFormat",
                       [] { platform.deviceFormats = 0x20 | 0x80; },
                       {"waveOutGetDevCapsA", "MessageBoxA"},
                       {"WaveOut Device does not support playback.", "HARLEX ERROR."},
                       0x10},
        StartupFailure{"deviceOpen",
                       [] { platform.openResult = 2; },
                       {"waveOutOpen", "MessageBoxA"},
                       {"WaveOut Device Already in Use.", "ZANTOR-Error"},
                       0x30},
        // Without its tables the mixer cannot play; the device that was opened is closed.
        StartupFailure{"mixerTables",
                       [] { winapi::core.mixerInitResult = 0; },
                       {"MixerInit", "waveOutReset", "waveOutClose"},
                       {},
                       0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, WithAPreviousInstanceTheClassIsTakenAsRegistered) {
    // The class is put into the double by hand, standing for the one an earlier instance
    // registered, because the program is expected to skip RegisterClassW when previousInstance is
    // not null.
    WNDCLASSW existing{};
    existing.lpfnWndProc = WindowProc;
    existing.lpszClassName = L"VORNEX";
    platform.registeredClass = winapi::RegisteredClass{existing, "VORNEX", "HarlexMenu"};
    platform.whenQueueEmpty.push_back([] { winapi::Post(winapi::kMainWindow, WM_CLOSE, 0, 0); });
    char commandLine[] = "";

    EXPECT_EQ(WinMain(winapi::kInstance, reinterpret_cast<HINSTANCE>(std::uintptr_t{0x300000}),
                      commandLine, SW_SHOWNORMAL),
              0);

    EXPECT_THAT(winapi::CallsOf({"RegisterClassW"}), IsEmpty());
    EXPECT_EQ(winapi::CallsOf({"CreateWindowExW"}).size(), 1u);
}

TEST_F(MainWindowTest, PlayCommandsAndDropsDuringAStartUpBoxAreIgnored) {
    platform.deviceFormats = 0;  // the probe's box, with the window already accepting drops
    // The hook runs inside MessageBoxA, while WinMain is still in its start-up, so the command and
    // the drop reach the window procedure before there is a device to play on.
    platform.duringMessageBox.push_back([this] {
        Command(110);
        Drop({kModule});
    });
    char commandLine[] = "";

    EXPECT_EQ(WinMain(winapi::kInstance, nullptr, commandLine, SW_SHOWNORMAL), 0);

    // DragQueryFileW is in the list because the path of an ignored drop must not even be read.
    EXPECT_THAT(winapi::CallsOf({"GetOpenFileNameW", "DragQueryFileW", "LoadFileImage",
                                 "MixerRender", "waveOutWrite"}),
                IsEmpty());
    // The drop is still released.
    EXPECT_THAT(platform.dropsFinished, ElementsAre(true));
}

TEST_F(MainWindowTest, ClosingWhilePlayingClosesTheDeviceThenFreesTheMixerThenQuits) {
    EXPECT_EQ(RunProgram([this] {
                  Drop({kModule});
                  // A fatal assertion returns from this function only, so the program still closes
                  // normally after a failure here. ClearCalls then leaves just the shutdown in the
                  // log.
                  ASSERT_EQ(playing, 1);
                  ClearCalls();
              }),
              0);

    // The close button's WM_CLOSE, as the loop delivers it.
    std::vector<std::string> expected{"TranslateMessage", "DispatchMessageA", "DefWindowProcW",
                                      "DestroyWindow", "waveOutReset"};
    // The reset comes first because it makes the device hand back its queued buffers, and a header
    // may be unprepared only after that. The 16 headers are released before the device is closed.
    expected.insert(expected.end(), 16, "waveOutUnprepareHeader");
    expected.insert(expected.end(), {"waveOutClose", "MixerFree", "PostQuitMessage"});
    EXPECT_THAT(NamesUntil("PostQuitMessage"), ElementsAreArray(expected));
    EXPECT_EQ(winapi::CallsOf({"PostQuitMessage"})[0].values[0], 0u);
    EXPECT_FALSE(platform.deviceIsOpen);
    EXPECT_FALSE(winapi::core.tablesHeld);
    // One sum checks all three: with the others at 0, any one left at 1 makes it nonzero.
    EXPECT_EQ(deviceOpen + playing + nextBuffer, 0);
}

TEST_F(MainWindowTest, QuitDestroysTheWindowAndShutsDownInOrder) {
    EXPECT_EQ(RunProgram([this] {
                  ClearCalls();
                  Command(112);
              }),
              0);

    // Command 112 leads straight to DestroyWindow, without the WM_CLOSE that passes through the
    // loop and DefWindowProcW. Nothing was playing, so no headers are unprepared between reset and
    // close.
    EXPECT_THAT(NamesUntil("PostQuitMessage"),
                ElementsAre("DestroyWindow", "waveOutReset", "waveOutClose", "MixerFree",
                            "PostQuitMessage"));
    // The repaint that ends every command finds no window.
    const auto invalidate = winapi::CallsOf({"InvalidateRect"});
    ASSERT_EQ(invalidate.size(), 1u);
    EXPECT_FALSE(platform.windowExists);
}

TEST_F(MainWindowTest, ClosingTheWindowDuringAStartUpBoxFreesOnlyTheMixer) {
    // The failed open brings up the box, and the hook destroys the window while that box is still
    // showing.
    platform.openResult = 2;
    platform.duringMessageBox.push_back([] { DestroyWindow(winapi::kMainWindow); });
    char commandLine[] = "";

    EXPECT_EQ(WinMain(winapi::kInstance, nullptr, commandLine, SW_SHOWNORMAL), 0);

    // This compares the whole rest of the log. There is no waveOutReset or waveOutClose because no
    // device was opened, and no MixerInit because start-up does not go on after the box.
    EXPECT_THAT(NamesFrom("DestroyWindow"),
                ElementsAre("DestroyWindow", "MixerFree", "PostQuitMessage"));
}

struct CommandCase {
    // The full wParam rather than just the command number, so that a case can also fill the high
    // word.
    WPARAM wParam;
    std::vector<std::string> calls;  // everything the command does while idle
};

TEST_F(MainWindowTest, EveryCommandEndsWithARepaintAndUnknownOnesDoNothingElse) {
    // All cases run in one session, so each must leave the program idle for the next. For the one
    // with a high word, (5 << 16) | 111 is 327791, whose low word is again 111, so it must act as
    // Stop does.
    const std::vector<CommandCase> cases{
        {113, {"InvalidateRect"}},
        {117, {"InvalidateRect"}},
        {118, {"InvalidateRect"}},
        {0, {"InvalidateRect"}},
        {0xFFFF, {"InvalidateRect"}},
        {111, {"InvalidateRect"}},                // Stop while idle
        {(5u << 16) | 111u, {"InvalidateRect"}},  // the high word is not looked at
        {114, {"DialogBoxParamA", "InvalidateRect"}},
    };
    RunProgram([&] {
        for (const CommandCase& c : cases) {
            // Names the command in a failure message, which the shared loop would otherwise hide.
            SCOPED_TRACE(c.wParam);
            ClearCalls();
            EXPECT_EQ(Deliver(WM_COMMAND, c.wParam, 0x1234), 0);
            EXPECT_THAT(winapi::CallNames(), ElementsAreArray(c.calls));
            const auto repaint = winapi::CallsOf({"InvalidateRect"});
            ASSERT_EQ(repaint.size(), 1u);
            // The null rectangle means the whole client area, and the final 1 asks for the
            // background to be erased.
            EXPECT_EQ(repaint[0].values,
                      (std::vector<std::uintptr_t>{Value(winapi::kMainWindow), 0, 1}));
        }
    });
}

TEST_F(MainWindowTest, UnknownCommandsLeaveAPlayingModulePlaying) {
    RunProgram([this] {
        Drop({kModule});
        ClearCalls();
        for (WORD command : {113, 117, 118, 200}) {
            Command(command);
        }
        // Four commands give exactly four repaints. A reset or close of the device would show up
        // here as an extra call.
        EXPECT_THAT(winapi::CallNames(), ElementsAre("InvalidateRect", "InvalidateRect",
                                                     "InvalidateRect", "InvalidateRect"));
        EXPECT_EQ(playing, 1);
        EXPECT_EQ(platform.windowTitle, "Playing:SUNRISE");
    });
}

TEST_F(MainWindowTest, DoneMessagesRefillOnlyWhilePlayingAndAlwaysReturnZero) {
    RunProgram([this] {
        ClearCalls();
        // 957 is MM_WOM_DONE (0x3BD). While idle it is swallowed: the log stays empty, so it does
        // not reach the default procedure either.
        EXPECT_EQ(Deliver(957, 123, 456), 0);
        EXPECT_THAT(platform.calls, IsEmpty());

        Drop({kModule});
        ClearCalls();
        // This marks the oldest buffer done and posts its message, which DispatchPending then
        // delivers through the window procedure.
        winapi::DeviceFinishOldest();
        DispatchPending();
        // One finished buffer leads to one refill. The header is unprepared before rendering and
        // prepared again before the write, and nextBuffer then moves on from 0 to 1.
        EXPECT_THAT(winapi::CallNames(),
                    ElementsAre("DispatchMessageA", "waveOutUnprepareHeader", "MixerRender",
                                "waveOutPrepareHeader", "waveOutWrite"));
        EXPECT_EQ(nextBuffer, 1);
    });
}

TEST_F(MainWindowTest, OtherMessagesGoToTheDefaultProcedure) {
    RunProgram([this] {
        ClearCalls();
        EXPECT_EQ(Deliver(0x000F, 1, 2), 0);  // WM_PAINT
        const auto calls = winapi::CallsOf({"DefWindowProcW"});
        ASSERT_EQ(calls.size(), 1u);
        // The window, message number and both parameters must be passed on unchanged.
        EXPECT_EQ(calls[0].values,
                  (std::vector<std::uintptr_t>{Value(winapi::kMainWindow), 0x000F, 1, 2}));
    });
}

TEST_F(MainWindowTest, ADropOfSeveralFilesPlaysTheFirstAndReleasesTheDrop) {
    winapi::core.files["C:\\MODS\\SECOND.FC4"] = "FC14 second";
    RunProgram([this] {
        ClearCalls();
        Drop({kModule, "C:\\MODS\\SECOND.FC4"});

        const auto query = winapi::CallsOf({"DragQueryFileW"});
        // A single query for index 0 means the program asks neither for the number of files nor
        // for the second path. The size is MAX_PATH, 260, counted in characters.
        ASSERT_EQ(query.size(), 1u);
        EXPECT_EQ(query[0].values[1], 0u);
        EXPECT_EQ(query[0].values[2], Value(dropPath.data()));
        EXPECT_EQ(query[0].values[3], 260u);
        const auto load = winapi::CallsOf({"LoadFileImage"});
        ASSERT_EQ(load.size(), 1u);
        EXPECT_EQ(load[0].texts[0], kModule);
        // The drop is released last, after its path has been copied to dropPath and the module has
        // been started.
        EXPECT_EQ(winapi::CallNames().back(), "DragFinish");
        EXPECT_THAT(platform.dropsFinished, ElementsAre(true));
        EXPECT_EQ(platform.windowTitle, "Playing:SUNRISE");
        // A drop never touches the remembered directory.
        EXPECT_THAT(winapi::CallsOf({"GetPrivateProfileStringW", "WritePrivateProfileStringW"}),
                    IsEmpty());
    });
}

struct AboutCase {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> input;
    bool ended;
    std::vector<INT_PTR> replies;  // to WM_INITDIALOG, then to each input message

    friend void PrintTo(const AboutCase& c, std::ostream* out) { *out << c.name; }
};

class AboutBoxTest : public WindowsProgramTest, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(AboutBoxTest, OnlyOkAndCloseEndTheBox) {
    const AboutCase& c = GetParam();
    // The input is set before the run because the box is modal: the double feeds these messages to
    // the dialog procedure inside DialogBoxParamA, so the replies are complete when Command
    // returns.
    platform.aboutInput = c.input;
    RunProgram([this] {
        ClearCalls();
        Command(114);
    });

    const auto dialog = winapi::CallsOf({"DialogBoxParamA"});
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0].texts[0], "DIALOG_1");
    // In order: the instance, the main window as owner, the dialog procedure and an unused init
    // parameter of 0.
    EXPECT_EQ(dialog[0].values,
              (std::vector<std::uintptr_t>{Value(winapi::kInstance), Value(winapi::kMainWindow),
                                           reinterpret_cast<std::uintptr_t>(&AboutDlgProc), 0}));
    EXPECT_EQ(platform.about.ended, c.ended);
    EXPECT_THAT(platform.about.replies, ElementsAreArray(c.replies));
    if (c.ended) {
        const auto end = winapi::CallsOf({"EndDialog"});
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].values, (std::vector<std::uintptr_t>{Value(winapi::kAboutDialog), 1}));
    } else {
        EXPECT_THAT(winapi::CallsOf({"EndDialog"}), IsEmpty());
    }
}

// Each replies list is one longer than its input, because the answer to WM_INITDIALOG comes first.
// Escape arrives as IDCANCEL and gets FALSE, so the box stays open. In otherControlsThenOk, (7 <<
// 16) | IDOK is 458753; its low word is 1, so it still counts as OK despite the notification code.
INSTANTIATE_TEST_SUITE_P(
    Input, AboutBoxTest,
    ::testing::Values(
        AboutCase{"ok", {{WM_COMMAND, IDOK}}, true, {TRUE, TRUE}},
        AboutCase{"closeButton", {{WM_CLOSE, 0}}, true, {TRUE, TRUE}},
        AboutCase{"escape", {{WM_COMMAND, IDCANCEL}}, false, {TRUE, FALSE}},
        AboutCase{"otherControlsThenOk",
                  {{WM_COMMAND, 100}, {WM_COMMAND, IDCANCEL}, {WM_COMMAND, (7u << 16) | IDOK}},
                  true,
                  {TRUE, FALSE, FALSE, TRUE}},
        AboutCase{"otherMessages", {{0x0200, 0}, {0x000F, 0}}, false, {TRUE, FALSE, FALSE}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
