// Numbers shared by the resources (zantor.rc) and the code: menu commands and About box controls.
#pragma once

#define IDM_PLAY 110
#define IDM_STOP 111
#define IDM_QUIT 112
#define IDM_ABOUT 114
#define IDM_PLAYLIST 117
#define IDM_WAVE_SAMPLE 118

#define IDC_ABOUT_NAME 100
#define IDC_ABOUT_CREDIT 101
#define IDC_ABOUT_CONTACT 102
