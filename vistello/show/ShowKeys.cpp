#include "ShowKeys.h"

namespace vistello {

TShowCommand ShowCommandForKey(int virtualKey, bool systemKey, bool keysControlShow) {
    if (!keysControlShow || systemKey) return TShowCommand::EndSaver;
    switch (virtualKey) {
        case virtual_key::kRight:
        case virtual_key::kPageDown: return TShowCommand::Next;
        case virtual_key::kLeft:
        case virtual_key::kPageUp: return TShowCommand::Previous;
        case virtual_key::kSpace: return TShowCommand::PauseResume;
        default: return TShowCommand::EndSaver;
    }
}

std::size_t MonitorUnderMouse(const std::vector<TMonitorArea>& monitors, int x, int y) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const TMonitorArea& m = monitors[i];
        if (x >= m.Left && x < m.Right && y >= m.Top && y < m.Bottom) return i;
    }
    return 0;
}

}  // namespace vistello
