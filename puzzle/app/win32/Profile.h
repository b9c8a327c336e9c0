// The saver's one setting in the registry:
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>, REG_DWORD values.
#pragma once
#include <string>

namespace puzzle {

class Profile {
public:
    Profile(std::string registryKey, std::string appName)
        : m_registryKey(std::move(registryKey)), m_appName(std::move(appName)) {}

    // A missing key or value, or a value that is not a REG_DWORD, gives the default.
    int GetInt(const char* section, const char* entry, int defaultValue) const;
    // Creates the keys as needed; failures are not reported.
    bool WriteInt(const char* section, const char* entry, int value) const;

    const std::string& AppName() const { return m_appName; }

private:
    std::string SectionPath(const char* section) const;

    std::string m_registryKey;
    std::string m_appName;
};

}  // namespace puzzle
