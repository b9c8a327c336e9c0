/*
 * Reads and writes integers as REG_DWORD values under the current user's key. Each call opens its
 * own key and keeps nothing cached, so a read sees the latest stored value.
 */
#include "Profile.h"

#include <windows.h>

#include "win32/Handles.h"

namespace puzzle {

std::string Profile::SectionPath(const char* section) const {
    return "Software\\" + m_registryKey + "\\" + m_appName + "\\" + section;
}

int Profile::GetInt(const char* section, const char* entry, int defaultValue) const {
    savers::RegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SectionPath(section).c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) {
        return defaultValue;
    }
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG result = RegQueryValueExA(key.Get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // A longer value fails the query itself, and a shorter one is caught by its size, so a partly
    // filled number is never returned.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return defaultValue;
    return static_cast<int>(value);
}

bool Profile::WriteInt(const char* section, const char* entry, int value) const {
    savers::RegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SectionPath(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The bits are stored unchanged, so -7 goes in as 0xFFFFFFF9 and GetInt gives back -7.
    const DWORD data = static_cast<DWORD>(value);
    const LONG result =
        RegSetValueExA(key.Get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    return result == ERROR_SUCCESS;
}

}  // namespace puzzle
