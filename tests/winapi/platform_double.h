// What a test sets and reads of the platform double: the log of calls, the results to give, and
// the emulated window, menu, message queue, settings file, drops and wave-output device.
#pragma once

#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace winapi {

// One call the program made, platform or core: integer, flag and handle arguments in order
// (pointers as addresses), and the string arguments copied at the call.
struct Call {
    std::string function;
    std::vector<std::uintptr_t> values;
    std::vector<std::string> texts;
};

// Shows a call in a failed check as: function(values...) "texts"...
void PrintTo(const Call& call, std::ostream* out);

// Wide text as UTF-8, and back. The double keeps every text it is handed or gives out as UTF-8:
// in the call log, the window title, the settings, the dialog's choice and the drops.
std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);

// What GetOpenFileNameW was handed, with the strings it pointed to copied.
struct DialogRecord {
    OPENFILENAMEW record;
    std::wstring filter;  // every character up to and including the list's closing zero
    std::string file;
    std::string initialDir;
    std::string title;
    std::string defExt;
};

struct RegisteredClass {
    WNDCLASSW fields;
    std::string className;
    std::string menuName;
};

// The About box as the double runs it: the dialog procedure's answer to each message.
struct AboutBox {
    int shown = 0;
    bool ended = false;
    INT_PTR endResult = 0;
    std::vector<INT_PTR> replies;  // WM_INITDIALOG first, then each of aboutInput
};

struct Platform {
    std::vector<Call> calls;
    // Misuse of the platform that the double noticed (for example a buffer changed while the
    // device held it); every test expects none unless it provokes one.
    std::vector<std::string> faults;

    // Results the test sets.
    bool registerClassFails = false;
    bool createWindowFails = false;
    MMRESULT capsResult = MMSYSERR_NOERROR;
    DWORD deviceFormats = WAVE_FORMAT_2M16 | WAVE_FORMAT_2M08;
    MMRESULT openResult = MMSYSERR_NOERROR;
    std::optional<std::string> dialogChoice;  // none: the user cancels
    std::function<void()> duringDialog;       // runs inside the open-file dialog's modal loop
    std::deque<std::function<void()>> duringMessageBox;  // each box runs the next, if any
    // Runs, one at a time, whenever the message loop finds the queue empty; with none left the
    // loop would wait for ever, which the double reports as a fault and ends the loop.
    std::deque<std::function<void()>> whenQueueEmpty;
    std::vector<std::pair<UINT, WPARAM>> aboutInput;  // messages the About box gets after init
    std::map<std::string, std::string> settings;      // "file|section|key" to value
    std::function<void()> duringReset;  // runs inside waveOutReset, before the buffers come back

    // Emulated state.
    std::deque<MSG> queue;
    std::optional<RegisteredClass> registeredClass;
    HWND window = nullptr;
    bool windowExists = false;
    std::string windowTitle;
    UINT stopItemFlags = MF_GRAYED;  // as the menu resource has it
    bool acceptsFiles = false;
    std::vector<DialogRecord> dialogs;
    AboutBox about;
    std::vector<std::vector<std::string>> drops;
    std::vector<bool> dropsFinished;
    bool deviceIsOpen = false;
    HWND deviceCallbackWindow = nullptr;
    std::optional<WAVEFORMATEX> openedFormat;
    std::deque<WAVEHDR*> deviceQueue;  // written and not yet handed back, oldest first
    std::map<const WAVEHDR*, std::string> writtenBytes;  // each queued buffer as written
};

extern Platform platform;

// Starts a test from a fresh platform: no calls, default results, empty queue.
void ResetPlatform();
// Appends a posted message to the thread's queue.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A drop of the given files, as WM_DROPFILES hands it over.
HDROP MakeDrop(std::vector<std::string> paths);
// The device finishes the oldest queued buffer: marks it done and posts its MM_WOM_DONE.
void DeviceFinishOldest();
// The calls of the given functions, in the order they were made.
std::vector<Call> CallsOf(std::initializer_list<std::string> functions);
// The names of all calls, in order.
std::vector<std::string> CallNames();
// Records a call; used by the double's definitions and by the fake core.
void Record(std::string function, std::vector<std::uintptr_t> values = {},
            std::vector<std::string> texts = {});

// The handles the double gives out.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
HWND const kMainWindow = reinterpret_cast<HWND>(std::uintptr_t{0x1001});
HMENU const kMenuBar = reinterpret_cast<HMENU>(std::uintptr_t{0x2001});
HWND const kAboutDialog = reinterpret_cast<HWND>(std::uintptr_t{0x7001});
HWAVEOUT const kDevice = reinterpret_cast<HWAVEOUT>(std::uintptr_t{0x5001});

}  // namespace winapi
