// The DPI of a monitor: its own where the system knows DPIs per monitor,
// otherwise the system's. A program that declares itself per-monitor aware in
// its manifest gets device pixels here.
#pragma once
#include <windows.h>

namespace savers {

int MonitorDpi(HMONITOR monitor);
int PrimaryMonitorDpi();

}  // namespace savers
