// Start-up decisions of the puzzle saver that need no Windows: the command
// line, the settings' registry place, the full-screen window's message rules
// and the configuration slider's mapping.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "ShowInput.h"

namespace puzzle {

// ---- command line ----

// Skips one leading '-' or '/', then compares the whole rest with the letter,
// ignoring case: "/p", "-P" and "p" match 'p'; "/p:1234", "//p" and "/preview" do not.
bool MatchSwitch(const char* argument, char letter);

// The preview parent's handle: leading white space, one optional sign, then
// decimal digits up to the first non-digit; no digits give 0. Values beyond
// the 64-bit range saturate.
std::int64_t ParseWindowHandle(const char* text);

enum class StartMode { Preview, FullScreen, Configure };

// argv[0] is the program; only argv[1] decides.
StartMode SelectStartMode(int argc, const char* const* argv);

// ---- settings ----

constexpr int kDefaultSpeed = 8;
constexpr const char* kRegistryKey = "Tarvo Screen Savers";
constexpr const char* kSpeedSection = "PUZZLE";
constexpr const char* kSpeedEntry = "Speed";

// The application name: the module's file name without its directory and
// without its last extension ("C:\\x\\Sea.scr" gives "Sea").
std::string AppNameFromModulePath(std::string_view modulePath);

// "Software\\Tarvo Screen Savers\\<app name>\\PUZZLE" under HKEY_CURRENT_USER.
std::string SpeedKeyPath(std::string_view appName);

// ---- full-screen window ----

enum class SaverReply {
    Default,        // default window processing
    Ignore,         // handled, nothing done, no default processing (result 0)
    ReturnFalse,    // handled with result FALSE
    HideCursor,     // set no cursor, report the message handled
    EndSaver,       // the user ended the saver
    TakeFocusBack,  // lost the activation within the start's grace: come to the front again
};

// How the full-screen window answers a message; mouse moves go through the
// window's own reference point. m.time: the message's time for a mouse move,
// the tick count of its handling for the rest. Within the grace a mouse move
// changes nothing and a lost activation asks for the focus back.
SaverReply SaverWindowRule(const QueuedMessage& m, MouseReference& windowRef, const StartGrace* grace = nullptr);

// ---- configuration dialog ----

constexpr int kSliderMin = 1;
constexpr int kSliderMax = 64;

// The slider position shown for a stored speed, clamped to the slider's range
// as the trackbar does (speed 8 -> 57, speed 0 -> 64).
int SliderPositionForSpeed(int speed);
// The speed stored for a slider position: range maximum - position + 1.
int SpeedForSliderPosition(int position, int rangeMax = kSliderMax);

// Where a window of width x height goes to stand centred in a monitor's work
// area; one larger than the area keeps its top left corner (and so its
// caption) inside it.
Rect CentredInArea(const Rect& area, int width, int height);

}  // namespace puzzle
