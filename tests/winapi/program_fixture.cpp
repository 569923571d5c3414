// The fixture's start of a fresh process and its program runs.
#include "program_fixture.h"

#include <gmock/gmock.h>

#include "shell/choose_file.h"
#include "shell/main_window.h"
#include "shell/play_module.h"
#include "waveout/wave_out.h"

namespace {

// The program's globals as a new process has them.
void ResetProgramState() {
    // These globals outlive a test, so a value left by one test would reach the next unless it is
    // put back here.
    sampleBits = 16;
    hWaveOut = nullptr;
    deviceOpen = 0;
    playing = 0;
    nextBuffer = 0;
    waveHeaders = {};
    waveBuffers = {};
    hAppInstance = nullptr;
    hMainWnd = nullptr;
    dropPath = {};
    startupComplete = 0;
    moduleImage = zantor::ModuleImage{};
    openFileName = {};
    lastDirectory = {};
    titleText = {};
}

}  // namespace

void WindowsProgramTest::SetUp() {
    winapi::ResetPlatform();
    winapi::ResetCore();
    ResetProgramState();
}

void WindowsProgramTest::TearDown() {
    EXPECT_THAT(winapi::platform.faults, ::testing::IsEmpty());
}

// Both steps go into whenQueueEmpty, body first and the close after it, so body works on a window
// that still exists. An empty body is left out, because calling an empty std::function throws. The
// close is posted, so WinMain's own loop has to fetch it.
int WindowsProgramTest::RunProgram(std::function<void()> body, int showCommand) {
    if (body) {
        winapi::platform.whenQueueEmpty.push_back(std::move(body));
    }
    winapi::platform.whenQueueEmpty.push_back(
        [] { winapi::Post(winapi::kMainWindow, WM_CLOSE, 0, 0); });
    char commandLine[] = "";
    return WinMain(winapi::kInstance, nullptr, commandLine, showCommand);
}

LRESULT WindowsProgramTest::Deliver(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(winapi::kMainWindow, message, wParam, lParam);
}

void WindowsProgramTest::Drop(std::vector<std::string> paths) {
    Deliver(WM_DROPFILES, reinterpret_cast<WPARAM>(winapi::MakeDrop(std::move(paths))));
}

void WindowsProgramTest::DispatchPending() {
    // The message is copied and popped before it is dispatched, so its handler may post to or
    // drain the queue without touching it. Messages a handler posts are dispatched too, as the
    // loop runs until the queue is empty.
    while (!winapi::platform.queue.empty()) {
        const MSG message = winapi::platform.queue.front();
        winapi::platform.queue.pop_front();
        DispatchMessageA(&message);
    }
}
