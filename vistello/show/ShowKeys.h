// "Keys control the show": which keys steer the slideshow instead of ending
// it. Only a few plain keys do; every other key (system keys such as Alt
// included), a click and mouse movement still end the saver. Keys arrive as
// Win32 virtual-key codes, plain integers here.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vistello {

enum class TShowCommand {
    EndSaver,     // ask the form to close, as without the option
    Next,         // Right arrow, Page Down: the next picture now
    Previous,     // Left arrow, Page Up: the picture before
    PauseResume,  // Space: the show stops where it is, or goes on
};

namespace virtual_key {
constexpr int kSpace = 0x20;
constexpr int kPageUp = 0x21;
constexpr int kPageDown = 0x22;
constexpr int kLeft = 0x25;
constexpr int kRight = 0x27;
}  // namespace virtual_key

// The command for a key press. `systemKey`: the press came with Alt (or as
// F10), which always ends the saver; so does every key while the option is
// off.
TShowCommand ShowCommandForKey(int virtualKey, bool systemKey, bool keysControlShow);

struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;   // exclusive
    int Bottom = 0;  // exclusive
};

// Which monitor a key steers: the one under the mouse (areas in desktop
// coordinates, the primary first); the primary when the mouse is on none.
std::size_t MonitorUnderMouse(const std::vector<TScreenRect>& monitors, int x, int y);

// The small pause mark: two upright bars in the top right corner of a
// monitor of width x height device pixels (in the bottom right one when the
// caption is docked at the top), sized in logical pixels for the monitor's
// DPI: bars 6 wide and 22 tall, 6 apart, 16 from the edges.
std::array<TScreenRect, 2> PauseMarkBars(int width, int height, int dpi, bool captionAtTop);

}  // namespace vistello
