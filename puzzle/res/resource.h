// Resource ids of the puzzle saver, shared by the resource script and the code.
#pragma once

#define IDS_DESCRIPTION 1
#define IDS_PLACEHOLDER_MESSAGE 123
#define IDD_CONFIG 133
#define IDI_PUZZLE 128
#define IDC_FOUR_WAY_ARROW 129
#define IDB_TILE 229
#define IDC_HOME_PAGE 1012
#define IDC_SPEED_SLIDER 1013
// The dialog's labels; ids of their own so tests can find them.
#define IDC_VERSION 1014
#define IDC_NOTICE 1015
#define IDC_SLOW 1016
#define IDC_FAST 1017
