// The Win32 side of the maker model's seams: files, the desktop's screen
// saver settings and running a program. Text conversion, file writing and
// error reasons are the shared base's (base/win32).
#pragma once
#include <windows.h>

#include <string>

#include "MakerModel.h"
#include "win32/Text.h"

namespace puzzlemaker {

// Whole writes through savers::AtomicFile (base/win32/Files.h).
class Win32Files : public FileSystem {
public:
    void WriteWhole(const std::string& path, const Bytes& data) override;
    std::string TemporaryName(const std::string& extension) override;
    void Remove(const std::string& path) override;
    std::string ShortName(const std::string& path) override;
    // Where the installer puts the savers (savers::InstalledSaversFolder).
    std::string ScreenSaverFolder() override;
};

// HKEY_CURRENT_USER\Control Panel\Desktop.
class Win32DesktopSettings : public DesktopSettings {
public:
    void SetString(const std::string& name, const std::string& value) override;
    void ScreenSaverChanged() override;
};

// Starts "program" argument and waits for it, keeping `window` painted and
// disabled meanwhile.
class Win32ProgramRunner : public ProgramRunner {
public:
    explicit Win32ProgramRunner(HWND window = nullptr) : m_window(window) {}
    void RunAndWait(const std::string& program, const std::string& argument) override;

private:
    HWND m_window;
};

}  // namespace puzzlemaker
