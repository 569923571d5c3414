// The open-file dialog: the record it is handed, field by field, and the remembered directory
// read before and written after each choice.
#include "shell/choose_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "shell/main_window.h"
#include "shell/play_module.h"
#include "waveout/wave_out.h"

using ::testing::IsEmpty;
using winapi::platform;

namespace {

// File, section and key joined by bars, the form in which the platform double keys its settings.
constexpr const char* kSetting = "zantor.ini|FC14TUNES|DIRECTORY";
// Two pairs of description and pattern, the list closed by one more zero (the literal's own).
constexpr wchar_t kFilter[] = L"FC 1.4 Music (*.FC4)\0*.fc4\0All files (*.*)\0*.*\0";

// Recorded calls keep their arguments as numbers, so a buffer's address is turned into one to
// check which buffer was passed.
std::uintptr_t Value(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

class ChooseFileTest : public WindowsProgramTest {};

TEST_F(ChooseFileTest, TheDialogRecordIsFilledInFullBeforeEachDialog) {
    platform.settings[kSetting] = "C:\\MODS\\";
    // Without a choice the dialog ends as if it had been cancelled.
    platform.dialogChoice.reset();
    openFileName[0] = L'x';  // left over from an earlier dialog
    RunProgram([this] { Command(110); });

    ASSERT_EQ(platform.dialogs.size(), 1u);
    const winapi::DialogRecord& seen = platform.dialogs[0];
    const OPENFILENAMEW& r = seen.record;
    // The size of the 32-bit record up to lpTemplateName, OPENFILENAME_SIZE_VERSION_400W. It is a
    // fixed number because sizeof would count the later fields, and wider pointers on a 64-bit
    // build.
    EXPECT_EQ(r.lStructSize, 76u);
    EXPECT_EQ(r.hwndOwner, winapi::kMainWindow);
    EXPECT_EQ(r.hInstance, nullptr);
    // The length is given because the text has zeros inside it; built from the pointer alone, the
    // string would end after the first description. std::size also counts the literal's own zero,
    // so the double zero that closes the list is compared too.
    EXPECT_EQ(seen.filter, std::wstring(kFilter, std::size(kFilter)));
    EXPECT_EQ(r.lpstrCustomFilter, nullptr);
    EXPECT_EQ(r.nMaxCustFilter, 0u);
    EXPECT_EQ(r.nFilterIndex, 1u);
    EXPECT_EQ(r.lpstrFile, openFileName.data());
    EXPECT_EQ(seen.file, "");  // the name field starts empty
    EXPECT_EQ(r.nMaxFile, 260u);
    EXPECT_EQ(r.lpstrFileTitle, nullptr);
    EXPECT_EQ(r.nMaxFileTitle, 0u);
    EXPECT_EQ(r.lpstrInitialDir, lastDirectory.data());
    EXPECT_EQ(seen.initialDir, "C:\\MODS\\");
    EXPECT_EQ(seen.title, "Select an FC File");
    // 0x1000 + 0x800 + 0x4: OFN_FILEMUSTEXIST, OFN_PATHMUSTEXIST and OFN_HIDEREADONLY.
    EXPECT_EQ(r.Flags, 0x1804u);
    EXPECT_EQ(r.nFileOffset, 0);
    EXPECT_EQ(r.nFileExtension, 0);
    EXPECT_EQ(seen.defExt, "fc4");
    EXPECT_EQ(r.lCustData, 0);
    EXPECT_EQ(r.lpfnHook, nullptr);
    EXPECT_EQ(r.lpTemplateName, nullptr);
}

TEST_F(ChooseFileTest, TheRememberedDirectoryIsReadAnewBeforeEveryDialog) {
    platform.dialogChoice.reset();
    RunProgram([this] {
        Command(110);
        platform.settings[kSetting] = "D:\\ELSEWHERE\\";  // changed behind the program's back
        Command(110);
    });

    const auto reads = winapi::CallsOf({"GetPrivateProfileStringW"});
    ASSERT_EQ(reads.size(), 2u);
    for (const auto& read : reads) {
        // The empty third text is the default value, which is what the directory becomes when the
        // setting is missing.
        EXPECT_EQ(read.texts,
                  (std::vector<std::string>{"FC14TUNES", "DIRECTORY", "", "zantor.ini"}));
        EXPECT_EQ(read.values, (std::vector<std::uintptr_t>{Value(lastDirectory.data()), 260}));
    }
    ASSERT_EQ(platform.dialogs.size(), 2u);
    // Both records point at the same lastDirectory buffer, so the two texts can differ only
    // because the double keeps a copy for each dialog.
    EXPECT_EQ(platform.dialogs[0].initialDir, "");  // no settings file: the dialog's default
    EXPECT_EQ(platform.dialogs[1].initialDir, "D:\\ELSEWHERE\\");
    // Each read happens before its dialog.
    std::vector<std::string> order;
    // Asking for both functions in one call gives their calls in the order they were made, which
    // two separate lists could not show.
    for (const auto& call : winapi::CallsOf({"GetPrivateProfileStringW", "GetOpenFileNameW"})) {
        order.push_back(call.function);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"GetPrivateProfileStringW", "GetOpenFileNameW",
                                               "GetPrivateProfileStringW", "GetOpenFileNameW"}));
}

struct DirectoryCase {
    const char* chosen;
    const char* remembered;
};

// What is remembered runs up to and including the last separator, whichever slash it is. With no
// separator at all, as in C:TUNE.FC4, the drive and its colon remain.
TEST_F(ChooseFileTest, AChosenFileRemembersItsDriveAndDirectoryWithTheSeparator) {
    const std::vector<DirectoryCase> cases{
        {"C:\\MODS\\SUNRISE.FC4", "C:\\MODS\\"},
        {"C:\\SUNRISE.FC4", "C:\\"},
        {"D:\\MUSIC\\AMIGA\\FC\\tune.fc4", "D:\\MUSIC\\AMIGA\\FC\\"},
        {"E:/forward/slashes.fc4", "E:/forward/"},
        {"\\\\server\\share\\tune.fc4", "\\\\server\\share\\"},
        {"C:TUNE.FC4", "C:"},
        {"C:\\音楽\\日本の曲.FC4", "C:\\音楽\\"},
    };
    // All cases share one run of the program, so each finds the directory of the case before it
    // still in the buffer. The short E:/forward/ after the longer D: path shows that no old tail
    // is left behind.
    RunProgram([&] {
        for (const DirectoryCase& c : cases) {
            SCOPED_TRACE(c.chosen);
            platform.dialogChoice = c.chosen;
            // Forgets the calls of the case before, so that exactly one write can be expected for
            // each choice.
            ClearCalls();
            Command(110);
            const auto writes = winapi::CallsOf({"WritePrivateProfileStringW"});
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].texts, (std::vector<std::string>{"FC14TUNES", "DIRECTORY",
                                                                 c.remembered, "zantor.ini"}));
            EXPECT_EQ(winapi::Utf8(lastDirectory.data()), c.remembered);
        }
    });
}

TEST_F(ChooseFileTest, TheDirectoryIsWrittenBeforeTheFileIsReadEvenWhenItIsRejected) {
    // The content lacks the magic FC14, so the fake FcStart answers 0 and the program shows its
    // message box.
    winapi::core.files["C:\\JUNK\\README.TXT"] = "not a module";
    platform.dialogChoice = "C:\\JUNK\\README.TXT";
    RunProgram([this] { Command(110); });

    std::vector<std::string> order;
    for (const auto& call :
         winapi::CallsOf({"GetOpenFileNameW", "MakeSettingsFileUnicode",
                          "WritePrivateProfileStringW", "LoadFileImage", "MessageBoxA"})) {
        order.push_back(call.function);
    }
    // The settings file is made Unicode before the write, which then keeps it so.
    EXPECT_EQ(order, (std::vector<std::string>{"GetOpenFileNameW", "MakeSettingsFileUnicode",
                                               "WritePrivateProfileStringW", "LoadFileImage",
                                               "MessageBoxA"}));
    EXPECT_EQ(winapi::CallsOf({"MakeSettingsFileUnicode"})[0].texts,
              std::vector<std::string>{"zantor.ini"});
    EXPECT_EQ(platform.settings[kSetting], "C:\\JUNK\\");
    EXPECT_EQ(winapi::CallsOf({"LoadFileImage"})[0].texts[0], "C:\\JUNK\\README.TXT");
}

TEST_F(ChooseFileTest, CancellingWhilePlayingTouchesNeitherTheSettingsNorThePlayback) {
    // The four bytes of the magic are all the fake replayer needs to start a module.
    winapi::core.files["C:\\MODS\\SUNRISE.FC4"] = "FC14";
    platform.settings[kSetting] = "C:\\MODS\\";
    RunProgram([this] {
        platform.dialogChoice = "C:\\MODS\\SUNRISE.FC4";
        Command(110);
        ASSERT_EQ(playing, 1);
        platform.dialogChoice.reset();
        // The dialog's modal loop keeps the stream going.
        platform.duringDialog = [this] {
            // Finishing a block and then dispatching lets the window refill it while the dialog is
            // still open; this is the single MixerRender expected below.
            winapi::DeviceFinishOldest();
            DispatchPending();
        };
        // The first choice wrote the setting, loaded the file and set the title, so its calls must
        // go before the cancelled dialog is checked.
        ClearCalls();

        Command(110);

        EXPECT_THAT(winapi::CallsOf({"WritePrivateProfileStringW", "LoadFileImage", "waveOutReset",
                                     "SetWindowTextW", "EnableMenuItem"}),
                    IsEmpty());
        EXPECT_EQ(winapi::CallsOf({"MixerRender"}).size(), 1u);
        EXPECT_EQ(playing, 1);
        EXPECT_EQ(platform.windowTitle, "Playing:SUNRISE");
    });
    EXPECT_EQ(platform.settings[kSetting], "C:\\MODS\\");
}

}  // namespace
