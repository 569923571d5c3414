// The fixture of the Windows code's unit tests: every test starts as a fresh process (the
// program's globals at their start values, a fresh platform double and fake core) and ends by
// checking that the double saw no misuse of the platform.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_core.h"
#include "platform_double.h"

class WindowsProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

  public:
    // Runs WinMain as the platform would start the program. body runs when the message loop
    // first waits for a message; then the window is closed by its close button.
    int RunProgram(std::function<void()> body = {}, int showCommand = SW_SHOWNORMAL);
    // Hands a message to the main window as the message loop does.
    LRESULT Deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void Command(WORD command) { Deliver(WM_COMMAND, command); }
    void Drop(std::vector<std::string> paths);
    // Dispatches what is queued for the window, as the message loop would before it waits.
    void DispatchPending();
    // Forgets the calls made so far, so that a check sees only what follows.
    void ClearCalls() { winapi::platform.calls.clear(); }
};
