// Until the options dialog, preview and password change exist, those modes
// end at once.
#include "Modes.h"

namespace vistello {

void RunSettingsDialog() {}
void RunPreview(HWND) {}
void RunPasswordChange(HWND) {}

}  // namespace vistello
