// The Windows side of a render's output: the bytes go to a file that the system makes with a
// unique name in the target's folder, and that replaces the target once complete. Ctrl-C, Ctrl-
// Break or closing the console removes the temporary files being written and ends the program.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "file_names.h"
#include "output_file_platform.h"
#include "wide_text_windows.h"

namespace fc14tool {

namespace {

// The exit status of a program that a console event ends: that of a POSIX program ended by
// SIGINT for Ctrl-C and Ctrl-Break, by SIGHUP for a console closed, or a session ending.
constexpr UINT kInterruptedStatus = 130;
constexpr UINT kHungUpStatus = 129;

// Held while a temporary file is made and noted, or renamed or removed and forgotten; the
// console's handler takes it for good before it removes the files, so that no file is made or
// renamed between the removal and the end. Made before main, while there is one thread only.
struct FileSteps {
    CRITICAL_SECTION section;
    FileSteps() { InitializeCriticalSection(&section); }
};
FileSteps fileSteps;

// The temporary files the handler must remove, one slot for each output open at once (a batch
// writes one on each of its threads); a free slot is empty. Read and changed holding fileSteps.
std::vector<std::wstring> pendingTemporaries;
// What the handler writes to standard error before the program ends: a line to clear, a batch's
// counts.
std::atomic<SignalNote> signalNote = nullptr;

template <typename Step>
void WithFileSteps(Step step) {
    EnterCriticalSection(&fileSteps.section);
    step();
    LeaveCriticalSection(&fileSteps.section);
}

// The system's sentence for an error code, without its full stop and line break.
std::string SystemMessage(DWORD code) {
    wchar_t text[256] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, std::size(text), nullptr);
    std::string message = Utf8FromWide(std::wstring_view(text, length));
    while (!message.empty() && std::strchr(".\r\n ", message.back()) != nullptr) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}

// Runs on a thread of its own that the system starts for the event. The files are opened with
// delete sharing, so that a file another thread still writes goes once the program has ended.
// Ended at once, as a signal ends a POSIX program: no exit handler runs, and no thread of the
// batch goes on to make a file.
BOOL WINAPI RemoveTemporariesAndEnd(DWORD event) {
    EnterCriticalSection(&fileSteps.section);
    for (const std::wstring& temporary : pendingTemporaries) {
        if (!temporary.empty()) {
            DeleteFileW(temporary.c_str());
        }
    }
    if (const SignalNote note = signalNote.load()) {
        char text[kSignalNoteRoom];
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(note(text, sizeof text)),
                  &written, nullptr);
    }
    const bool interrupted = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    TerminateProcess(GetCurrentProcess(), interrupted ? kInterruptedStatus : kHungUpStatus);
    return TRUE;
}

// Installs the handler once. A program started with Ctrl-C ignored gets no Ctrl-C events, so
// it still ignores them.
void RemoveTemporariesOnConsoleEvents() {
    static std::atomic<bool> installed = false;
    if (!installed.exchange(true)) {
        SetConsoleCtrlHandler(RemoveTemporariesAndEnd, TRUE);
    }
}

// Notes `temporary` for the handler; holding fileSteps. Returns its slot.
std::size_t NoteTemporary(const std::wstring& temporary) {
    for (std::size_t slot = 0; slot < pendingTemporaries.size(); ++slot) {
        if (pendingTemporaries[slot].empty()) {
            pendingTemporaries[slot] = temporary;
            return slot;
        }
    }
    pendingTemporaries.push_back(temporary);
    return pendingTemporaries.size() - 1;
}

// Frees the slot of a temporary file that is gone or has taken the target's place; holding
// fileSteps.
void ForgetTemporary(std::size_t slot) {
    if (slot < pendingTemporaries.size()) {
        pendingTemporaries[slot].clear();
    }
}

}  // namespace

bool PrepareStandardOutput() {
    // A console, not _isatty: that also says yes for NUL, which takes samples well.
    DWORD consoleMode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &consoleMode) != 0) {
        return false;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    return true;
}

std::string OpenOutputFile(OutputFile& output) {
    // In the target's folder, so that the replace is a rename within one volume.
    std::filesystem::path folder = PathOf(output.name).parent_path();
    if (folder.empty()) {
        folder = std::filesystem::current_path();
    }
    RemoveTemporariesOnConsoleEvents();
    wchar_t temporary[MAX_PATH];
    std::string reason;
    HANDLE file = INVALID_HANDLE_VALUE;
    WithFileSteps([&] {
        if (GetTempFileNameW(folder.c_str(), L"fc1", 0, temporary) == 0) {
            reason = SystemMessage(GetLastError());
            return;
        }
        file = CreateFileW(temporary, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            reason = SystemMessage(GetLastError());
            DeleteFileW(temporary);
            return;
        }
        output.pendingSlot = NoteTemporary(temporary);
    });
    if (!reason.empty()) {
        return reason;
    }
    output.temporary = Utf8FromWide(temporary);
    output.replaced = output.name;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(file);
    } else if ((output.stream = _fdopen(descriptor, "wb")) == nullptr) {
        _close(descriptor);
    }
    if (output.stream == nullptr) {
        const std::string noStream = std::strerror(errno);  // the C runtime has no room left
        RemoveTemporary(output);
        output.temporary.clear();
        return noStream;
    }
    return "";
}

std::string ReplaceWithTemporary(OutputFile& output) {
    std::string reason;
    WithFileSteps([&] {
        if (MoveFileExW(WideFromUtf8(output.temporary).c_str(),
                        WideFromUtf8(output.replaced).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
            reason = SystemMessage(GetLastError());
        } else {
            ForgetTemporary(output.pendingSlot);
        }
    });
    return reason;
}

void RemoveTemporary(OutputFile& output) {
    WithFileSteps([&] {
        DeleteFileW(WideFromUtf8(output.temporary).c_str());
        ForgetTemporary(output.pendingSlot);
    });
}

// A new file takes the folder's rights: only the handler is to be readied, so that Ctrl-C before
// the batch's first file ends the program as during the batch.
void PrepareOutputs() {
    RemoveTemporariesOnConsoleEvents();
}

void WriteOnSignal(SignalNote note) {
    signalNote = note;
}

}  // namespace fc14tool
