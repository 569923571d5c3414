// The platform double's definitions: each call is recorded with its arguments and answered
// from what the test set, with just enough of the platform's behaviour emulated for the
// program's own logic to run: one window with its procedure and title, the Stop item's state,
// a posted-message queue, the About box's modal loop, the settings file, drops, and a
// wave-output device that holds written buffers until it hands them back.
#include "platform_double.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

#include "shell/settings_file.h"

namespace {

std::uintptr_t Value(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}
// Null becomes visible text, which lets a test tell a null argument from an empty string. Building
// a std::string straight from a null pointer would be undefined.
std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : "<null>";
}
std::string Text(const wchar_t* text) {
    return text != nullptr ? winapi::Utf8(text) : "<null>";
}

// Copies text into a buffer of size characters, cutting it to fit with its terminator.
std::size_t CopyBounded(const std::wstring& text, wchar_t* buffer, std::size_t size) {
    // With no room even for the terminator nothing is written. Without this test, size - 1 below
    // would wrap round to a huge number and the copy would not be bounded.
    if (size == 0) {
        return 0;
    }
    // One place is kept for the terminator: \"ABCDEF\" into a buffer of 4 copies \"ABC\", puts the
    // zero at index 3 and returns 3. The result does not count the terminator.
    const std::size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = L'\0';
    return length;
}

// Takes the length from the header, because sample data contains zero bytes that would end a C
// string early.
std::string BufferBytes(const WAVEHDR* header) {
    return std::string(header->lpData, header->dwBufferLength);
}

// Joins file, section and key into one map key, so the same key name in another section or file is
// a separate setting.
std::string SettingsKey(LPCWSTR file, LPCWSTR section, LPCWSTR key) {
    return Text(file) + "|" + Text(section) + "|" + Text(key);
}

}  // namespace

namespace winapi {

// The one state behind all the functions here. Tests set answers in it beforehand and read the
// log, the faults and the emulated window and device from it afterwards.
Platform platform;

namespace {

// The device hands a buffer back: it must hold what was written, it is marked done, and the
// done message goes to the window named at open.
void HandBack(WAVEHDR* header) {
    // Compares the buffer with the copy waveOutWrite took. A difference means the program wrote
    // into memory the device was still playing; it is noted as a fault and the buffer is handed
    // back all the same.
    if (BufferBytes(header) != platform.writtenBytes[header]) {
        platform.faults.push_back("a buffer changed while the device held it");
    }
    platform.writtenBytes.erase(header);
    // WHDR_PREPARED stays set, so the program still has to unprepare the header. The flags change
    // before the message is posted, and the message is only queued: the window procedure sees it
    // when the queue is next dispatched.
    header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(WHDR_INQUEUE)) | WHDR_DONE;
    Post(platform.deviceCallbackWindow, MM_WOM_DONE, Value(kDevice), Value(header));
}

}  // namespace

// Treats each wchar_t as one whole code point and writes it in the shortest UTF-8 form, with the
// lead byte first and six bits in each byte after it.
std::string Utf8(std::wstring_view text) {
    std::string utf8;
    for (const wchar_t character : text) {
        const auto c = static_cast<std::uint32_t>(character);
        const auto byte = [&](std::uint32_t value) { utf8 += static_cast<char>(value); };
        if (c < 0x80) {
            byte(c);
        } else if (c < 0x800) {
            // For example 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            byte(0xE0 | (c >> 12));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else {
            // Reached only where wchar_t is wider than 16 bits, since a 16-bit value is always
            // below 0x10000.
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Reverses Utf8 for text that is well formed. It does not validate: the lead byte alone decides
// how many bytes are taken.
std::wstring Wide(std::string_view utf8) {
    std::wstring text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        // The number of continuation bytes, from the lead byte's high bits.
        const std::size_t more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The shift removes the lead byte's length bits: the mask is 0x1F, 0x0F or 0x07 for one,
        // two or three further bytes. For E2 82 AC the lead gives 2, the next byte makes it 0x82,
        // and the last one 0x20AC.
        std::uint32_t c = more == 0 ? lead : lead & (0x3F >> more);
        // The second condition stops at the end of the text when a sequence is cut short. The
        // character is then made of the bits read so far, and the outer loop ends because i moves
        // past the size.
        for (std::size_t k = 1; k <= more && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
        }
        text += static_cast<wchar_t>(c);
        i += more + 1;
    }
    return text;
}

void ResetPlatform() {
    // Replaces everything at once, so log, queue, faults and pending callbacks cannot leak into
    // the next test. Drop handles start again at 0x6000, so handles made earlier must not be used
    // any more.
    platform = Platform{};
}

void Record(std::string function, std::vector<std::uintptr_t> values,
            std::vector<std::string> texts) {
    platform.calls.push_back({std::move(function), std::move(values), std::move(texts)});
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Appends to the one queue without checking the window. DispatchMessageA decides on delivery
    // whether the window is still there.
    platform.queue.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
}

// The two vectors run in step, one entry per drop. The handle is 0x6000 plus the index, so the
// first drop is 0x6000 and the second 0x6001, and DropIndex subtracts the base again.
HDROP MakeDrop(std::vector<std::string> paths) {
    platform.drops.push_back(std::move(paths));
    platform.dropsFinished.push_back(false);
    return reinterpret_cast<HDROP>(std::uintptr_t{0x6000} + platform.drops.size() - 1);
}

void DeviceFinishOldest() {
    // Taking the front of an empty queue would be undefined. Here it is a mistake in the test
    // itself, so it is reported like any other fault.
    if (platform.deviceQueue.empty()) {
        platform.faults.push_back("the test finished a buffer while none was queued");
        return;
    }
    WAVEHDR* header = platform.deviceQueue.front();
    // The header leaves the queue before it is handed back, so the device no longer counts it as
    // held when its done message is posted.
    platform.deviceQueue.pop_front();
    HandBack(header);
}

// Returns the matching calls in the order they were made, not in the order the names are given, so
// tests may rely on the indexes for sequence as well.
std::vector<Call> CallsOf(std::initializer_list<std::string> functions) {
    std::vector<Call> selected;
    for (const Call& call : platform.calls) {
        if (std::find(functions.begin(), functions.end(), call.function) != functions.end()) {
            selected.push_back(call);
        }
    }
    return selected;
}

// Lets GoogleTest print a failed comparison as a readable call, for example PostQuitMessage(0x0),
// with the texts quoted after it. The stream is set back to decimal after each value so that later
// output is not affected.
void PrintTo(const Call& call, std::ostream* out) {
    *out << call.function << "(";
    for (std::size_t i = 0; i < call.values.size(); ++i) {
        *out << (i == 0 ? "" : ", ") << "0x" << std::hex << call.values[i] << std::dec;
    }
    *out << ")";
    for (const std::string& text : call.texts) {
        *out << " \"" << text << "\"";
    }
}

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const Call& call : platform.calls) {
        names.push_back(call.function);
    }
    return names;
}

}  // namespace winapi

using winapi::platform;
using winapi::Record;

namespace {

// The handle's value stays the same after the window is destroyed, so the existence flag has to be
// checked too. Functions here use this to fail on a dead window.
bool IsMainWindow(HWND window) {
    return window == winapi::kMainWindow && platform.windowExists;
}

}  // namespace

// Window manager and GDI.

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    // The call is logged before the outcome is decided, here as in the other functions, so a
    // failed attempt appears in the log too.
    Record("RegisterClassW", {Value(windowClass)},
           {Text(windowClass->lpszClassName), Text(windowClass->lpszMenuName)});
    if (platform.registerClassFails) {
        return 0;
    }
    // The structure is copied, but its name pointers still lead to the caller's strings, so the
    // names are stored as text of their own.
    platform.registeredClass = winapi::RegisteredClass{
        *windowClass, Text(windowClass->lpszClassName), Text(windowClass->lpszMenuName)};
    return 0xC001;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    Record("LoadIconA", {Value(instance)}, {Text(name)});
    return reinterpret_cast<HICON>(std::uintptr_t{0x3001});
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // The cursor is named by a resource number, not a string.
    Record("LoadCursorA", {Value(instance), Value(name)});
    return reinterpret_cast<HCURSOR>(std::uintptr_t{0x3002});
}

HGDIOBJ GetStockObject(int object) {
    Record("GetStockObject", {static_cast<std::uintptr_t>(object)});
    return reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x3100} + static_cast<std::uintptr_t>(object));
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    // The position goes through 32 unsigned bits so that a negative int is not widened with its
    // sign: 0x80000000 is logged as that and not as 0xFFFFFFFF80000000.
    Record("CreateWindowExW",
           {exStyle, style, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(x)),
            static_cast<std::uintptr_t>(static_cast<std::uint32_t>(y)),
            static_cast<std::uintptr_t>(width), static_cast<std::uintptr_t>(height), Value(parent),
            Value(menu), Value(instance), Value(param)},
           {Text(className), Text(windowName)});
    // The class is matched by its name's text. Creating the window before registering the class
    // therefore fails, just as the createWindowFails switch does.
    const bool classKnown = platform.registeredClass.has_value() &&
                            platform.registeredClass->className == Text(className);
    if (platform.createWindowFails || !classKnown) {
        return nullptr;
    }
    platform.window = winapi::kMainWindow;
    platform.windowExists = true;
    platform.windowTitle = Text(windowName);
    return winapi::kMainWindow;
}

BOOL ShowWindow(HWND window, int showCommand) {
    Record("ShowWindow", {Value(window), static_cast<std::uintptr_t>(showCommand)});
    return FALSE;
}

BOOL UpdateWindow(HWND window) {
    Record("UpdateWindow", {Value(window)});
    return IsMainWindow(window);
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    Record("GetMessageA", {Value(window), filterMin, filterMax});
    // Lets the test act when the program would wait. Callbacks run one after another until one of
    // them queues a message; one that queues nothing is followed at once by the next.
    while (platform.queue.empty() && !platform.whenQueueEmpty.empty()) {
        // The callback is taken off the list before it runs, so a nested message loop inside it
        // goes on with the next one instead of running the same one again.
        auto next = std::move(platform.whenQueueEmpty.front());
        platform.whenQueueEmpty.pop_front();
        next();
    }
    if (platform.queue.empty()) {
        // A real loop would block here and hang the test run. The fault records it, and a made-up
        // WM_QUIT lets the program end.
        platform.faults.push_back("the message loop would wait for ever");
        *message = MSG{};
        message->message = WM_QUIT;
        return 0;
    }
    *message = platform.queue.front();
    platform.queue.pop_front();
    // A zero for WM_QUIT is what ends the program's loop; other messages give 1.
    return message->message == WM_QUIT ? 0 : 1;
}

BOOL TranslateMessage(const MSG* message) {
    Record("TranslateMessage", {message->message});
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    Record("DispatchMessageA", {Value(message->hwnd), message->message});
    // A message for a window that has been destroyed is dropped, as are messages with no window.
    // Done messages left over from a closed device therefore do no harm.
    if (!IsMainWindow(message->hwnd)) {
        return 0;
    }
    return platform.registeredClass->fields.lpfnWndProc(message->hwnd, message->message,
                                                        message->wParam, message->lParam);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag) {
    Record("PeekMessageA", {Value(window), filterMin, filterMax, removeFlag});
    // Two zeros mean no filter. Otherwise both ends of the range are included, and a null window
    // matches messages for every window.
    const bool allNumbers = filterMin == 0 && filterMax == 0;
    auto match = std::find_if(platform.queue.begin(), platform.queue.end(), [&](const MSG& m) {
        return (window == nullptr || m.hwnd == window) &&
               (allNumbers || (m.message >= filterMin && m.message <= filterMax));
    });
    if (match == platform.queue.end()) {
        return FALSE;
    }
    *message = *match;
    // Without PM_REMOVE the message stays in the queue and the next call finds it again. Unlike
    // GetMessageA, this function does not run the test's callbacks, so an empty queue simply gives
    // FALSE.
    if ((removeFlag & PM_REMOVE) != 0) {
        platform.queue.erase(match);
    }
    return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record("DefWindowProcW", {Value(window), message, wParam, static_cast<std::uintptr_t>(lParam)});
    // The default answer to WM_CLOSE is to destroy the window, and that call sends WM_DESTROY. The
    // program's whole shutdown therefore runs nested inside this function.
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    }
    return 0;
}

BOOL DestroyWindow(HWND window) {
    Record("DestroyWindow", {Value(window)});
    // A second call finds no window and returns FALSE, so WM_DESTROY is not sent twice.
    if (!IsMainWindow(window)) {
        return FALSE;
    }
    // WM_DESTROY reaches the window procedure while the window still exists.
    platform.registeredClass->fields.lpfnWndProc(window, WM_DESTROY, 0, 0);
    platform.windowExists = false;
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Record("PostQuitMessage", {static_cast<std::uintptr_t>(exitCode)});
    // The quit message joins the end of the queue, so messages posted earlier are still delivered
    // first. It has no window and carries the exit code in wParam.
    winapi::Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    Record("InvalidateRect", {Value(window), Value(rect), static_cast<std::uintptr_t>(erase)});
    return IsMainWindow(window);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
    Record("DialogBoxParamA",
           {Value(instance), Value(owner), Value(reinterpret_cast<void*>(dialogProc)),
            static_cast<std::uintptr_t>(initParam)},
           {Text(templateName)});
    winapi::AboutBox& about = platform.about;
    about.shown += 1;
    // The flag is cleared before WM_INITDIALOG, so a dialog procedure that ends the box during its
    // initialisation is honoured and gets no input at all.
    about.ended = false;
    about.replies.clear();
    about.replies.push_back(dialogProc(winapi::kAboutDialog, WM_INITDIALOG, 0, initParam));
    for (const auto& [message, wParam] : platform.aboutInput) {
        // Input after the end of the box is not delivered, so the number of replies shows which
        // message closed it.
        if (about.ended) {
            break;
        }
        about.replies.push_back(dialogProc(winapi::kAboutDialog, message, wParam, 0));
    }
    // A box that is still open when the test's input runs out is reported by about.ended.
    return about.ended ? about.endResult : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    Record("EndDialog", {Value(dialog), static_cast<std::uintptr_t>(result)});
    // Only marks the box as ended. As on the platform, the dialog procedure runs to its own
    // return, and the modal loop in DialogBoxParamA stops after that.
    platform.about.ended = true;
    platform.about.endResult = result;
    return TRUE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Record("MessageBoxA", {Value(owner), type}, {Text(text), Text(caption)});
    // Each box uses up one callback, which stands for what happens while the box is open. It is
    // removed before it runs, so a box opened inside it gets the next one.
    if (!platform.duringMessageBox.empty()) {
        auto whileShown = std::move(platform.duringMessageBox.front());
        platform.duringMessageBox.pop_front();
        whileShown();
    }
    return IDOK;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    Record("SetWindowTextW", {Value(window)}, {Text(text)});
    if (!IsMainWindow(window)) {
        return FALSE;
    }
    platform.windowTitle = Text(text);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    Record("GetMenu", {Value(window)});
    return IsMainWindow(window) ? winapi::kMenuBar : nullptr;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    Record("EnableMenuItem", {Value(menu), item, enable});
    // By command number, the only item the program changes is Stop.
    if (menu != winapi::kMenuBar || item != 111) {
        return -1;
    }
    // The result is the item's earlier state, or -1 above for an item that is not there. Only the
    // gray bit is kept, so an enabling call stores 0.
    const UINT previous = platform.stopItemFlags;
    platform.stopItemFlags = enable & MF_GRAYED;
    return static_cast<BOOL>(previous);
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR fileName) {
    Record("GetPrivateProfileStringW", {Value(buffer), size},
           {Text(section), Text(key), Text(defaultValue), Text(fileName)});
    // A stored value wins over the caller's default. The result is the number of characters copied
    // without the terminator, so a value too long for the buffer comes back cut to size - 1.
    const auto stored = platform.settings.find(SettingsKey(fileName, section, key));
    const std::string value =
        stored != platform.settings.end() ? stored->second : Text(defaultValue);
    return static_cast<DWORD>(CopyBounded(winapi::Wide(value), buffer, size));
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
    Record("WritePrivateProfileStringW", {},
           {Text(section), Text(key), Text(value), Text(fileName)});
    // Uses the same key as the reader, so a later read sees the new value only with the same file,
    // section and key spelled alike.
    platform.settings[SettingsKey(fileName, section, key)] = Text(value);
    return TRUE;
}

// The program's own conversion of the settings file, which the Windows build alone has: the
// emulated settings hold text, not bytes.
void MakeSettingsFileUnicode(const wchar_t* name) {
    Record("MakeSettingsFileUnicode", {}, {Text(name)});
}

// Common dialogs.

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) {
    Record("GetOpenFileNameW", {Value(dialog)});
    // The structure holds pointers into the program's buffers, and the file buffer is overwritten
    // below. The texts are therefore copied into the record before anything else happens.
    winapi::DialogRecord seen{*dialog, {}, {}, {}, {}, {}};
    if (dialog->lpstrFilter != nullptr) {
        // Pairs of zero-terminated strings; an empty string closes the list.
        const wchar_t* p = dialog->lpstrFilter;
        // Skips one string at a time until it stands on the empty one that closes the list.
        while (*p != L'\0') {
            p += std::wcslen(p) + 1;
        }
        // The + 1 takes in the closing zero. A filter of \"A\" and \"*.a\" ends with p at offset
        // 6, so 7 characters are kept, zeros included.
        seen.filter.assign(dialog->lpstrFilter,
                           static_cast<std::size_t>(p - dialog->lpstrFilter) + 1);
    }
    seen.file = Text(dialog->lpstrFile);
    seen.initialDir = Text(dialog->lpstrInitialDir);
    seen.title = Text(dialog->lpstrTitle);
    seen.defExt = Text(dialog->lpstrDefExt);
    platform.dialogs.push_back(seen);
    // Stands for what happens while the dialog is open. It runs after the dialog was recorded and
    // before the answer is read, so it may still change the choice.
    if (platform.duringDialog) {
        platform.duringDialog();
    }
    // No choice means the user cancelled: the program gets FALSE and its file buffer is left as it
    // was.
    if (!platform.dialogChoice.has_value()) {
        return FALSE;
    }
    CopyBounded(winapi::Wide(*platform.dialogChoice), dialog->lpstrFile, dialog->nMaxFile);
    return TRUE;
}

// Shell drag and drop.

void DragAcceptFiles(HWND window, BOOL accept) {
    Record("DragAcceptFiles", {Value(window), static_cast<std::uintptr_t>(accept)});
    if (IsMainWindow(window)) {
        platform.acceptsFiles = accept != FALSE;
    }
}

namespace {

// Undoes the numbering of MakeDrop. A handle that did not come from there gives an index outside
// the list, and the at() calls that use it throw.
std::size_t DropIndex(HDROP drop) {
    return reinterpret_cast<std::uintptr_t>(drop) - 0x6000;
}

}  // namespace

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
    Record("DragQueryFileW", {Value(drop), index, Value(buffer), size});
    const std::vector<std::string>& files = platform.drops.at(DropIndex(drop));
    // This special index asks for the number of files. It has to be tested before the range check,
    // which would otherwise answer 0.
    if (index == 0xFFFFFFFF) {
        return static_cast<UINT>(files.size());
    }
    if (index >= files.size() || buffer == nullptr) {
        return 0;
    }
    return static_cast<UINT>(CopyBounded(winapi::Wide(files[index]), buffer, size));
}

void DragFinish(HDROP drop) {
    Record("DragFinish", {Value(drop)});
    platform.dropsFinished.at(DropIndex(drop)) = true;
}

// Wave output.

MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, WAVEOUTCAPSA* caps, UINT capsSize) {
    Record("waveOutGetDevCapsA", {deviceId, Value(caps), capsSize});
    // On an error the caller's structure is left untouched, so the program must look at the result
    // before it reads the formats.
    if (platform.capsResult != MMSYSERR_NOERROR) {
        return platform.capsResult;
    }
    *caps = WAVEOUTCAPSA{};
    std::strcpy(caps->szPname, "Test double device");
    caps->dwFormats = platform.deviceFormats;
    caps->wChannels = 2;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    Record("waveOutOpen", {Value(device), deviceId, Value(format), callback, instance, flags});
    // The format is kept before the result is decided, so a test can examine it even when the open
    // is made to fail.
    platform.openedFormat = *format;
    if (platform.openResult != MMSYSERR_NOERROR) {
        return platform.openResult;
    }
    *device = winapi::kDevice;
    platform.deviceIsOpen = true;
    // The callback argument is taken as a window handle, and every done message of this device is
    // posted to that window.
    platform.deviceCallbackWindow = reinterpret_cast<HWND>(callback);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    Record("waveOutPrepareHeader", {Value(device), Value(header), headerSize});
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    Record("waveOutUnprepareHeader", {Value(device), Value(header), headerSize});
    // Memory must not be released while the device is using it. The header stays prepared and the
    // program has to try again after the buffer has come back.
    if ((header->dwFlags & WHDR_INQUEUE) != 0) {
        platform.faults.push_back("a header was unprepared while the device held it");
        return WAVERR_STILLPLAYING;
    }
    header->dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    Record("waveOutWrite", {Value(device), Value(header), headerSize});
    if (!platform.deviceIsOpen || device != winapi::kDevice) {
        platform.faults.push_back("a buffer was written to a device that is not open");
        return MMSYSERR_BADDEVICEID;
    }
    if ((header->dwFlags & WHDR_PREPARED) == 0) {
        platform.faults.push_back("an unprepared header was written");
        return WAVERR_UNPREPARED;
    }
    if ((header->dwFlags & WHDR_INQUEUE) != 0) {
        platform.faults.push_back("a header was written while the device held it");
        return WAVERR_STILLPLAYING;
    }
    // A header that is written again still carries WHDR_DONE from its last round, so that flag is
    // cleared as the device takes it.
    header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(WHDR_DONE)) | WHDR_INQUEUE;
    platform.deviceQueue.push_back(header);
    // A copy of the bytes at the moment of writing, which HandBack compares with the buffer when
    // the device gives it up.
    platform.writtenBytes[header] = std::string(header->lpData, header->dwBufferLength);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device) {
    Record("waveOutReset", {Value(device)});
    // Runs while the device still holds its buffers, so a test can act in the middle of a reset.
    if (platform.duringReset) {
        platform.duringReset();
    }
    // Every queued buffer comes back at once, each with its done message.
    while (!platform.deviceQueue.empty()) {
        // Goes from the oldest buffer to the newest. The done messages are only queued, so the
        // program meets them after the reset has returned, when it may already have stopped
        // playing.
        winapi::DeviceFinishOldest();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
    Record("waveOutClose", {Value(device)});
    // A close needs an empty queue, which is why a reset has to come first. When refused, the
    // device stays open.
    if (!platform.deviceQueue.empty()) {
        platform.faults.push_back("the device was closed with buffers still queued");
        return WAVERR_STILLPLAYING;
    }
    platform.deviceIsOpen = false;
    return MMSYSERR_NOERROR;
}
