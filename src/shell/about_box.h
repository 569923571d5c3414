// The About box, the modal dialog built from the resource "DIALOG_1".
#pragma once

#include <windows.h>

// OK and the close button end the box; every other control, Escape included, leaves it open.
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
