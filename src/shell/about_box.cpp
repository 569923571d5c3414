// The About box's dialog procedure.
#include "shell/about_box.h"

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            // The system gives the focus to the first tab stop, the OK button.
            return TRUE;
        case WM_COMMAND:
            // Escape arrives as IDCANCEL and is not answered: only OK ends the box.
            if (LOWORD(wParam) == IDOK) {
                EndDialog(dialog, 1);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            EndDialog(dialog, 1);
            return TRUE;
        default:
            return FALSE;
    }
}
