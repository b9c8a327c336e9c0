// Resource and control ids of PuzzleMaker.exe. The end-to-end tests find the
// controls by these ids.
#pragma once

#define IDI_MAKER 1
#define IDR_BARE_SAVER 2
#define IDD_MAKER 100

#define IDC_PICTURE_PATH 1001
#define IDC_BROWSE 1002
#define IDC_PREVIEW 1003
#define IDC_MESSAGE 1004
#define IDC_FONT 1005
#define IDC_FONT_NAME 1006
#define IDC_FIT_SCREEN 1007
#define IDC_ORIGINAL_SIZE 1008
#define IDC_USE_AS_SAVER 1009
#define IDC_TRY 1010
#define IDC_SAVE 1011
