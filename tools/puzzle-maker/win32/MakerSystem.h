// The Win32 side of the maker model's seams: files, the desktop's screen
// saver settings and running a program, plus UTF-8 / UTF-16 conversion.
#pragma once
#include <windows.h>

#include <string>

#include "MakerModel.h"

namespace puzzlemaker {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// The system's text for an error code, without the trailing line break.
std::string SystemMessage(DWORD error);

class Win32Files : public FileSystem {
public:
    void WriteWhole(const std::string& path, const Bytes& data) override;
    std::string TemporaryName(const std::string& extension) override;
    void Remove(const std::string& path) override;
    std::string ShortName(const std::string& path) override;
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
