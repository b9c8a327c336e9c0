// Any bytes as "Vistello.ini": loading must never fail or read out of bounds,
// and whatever was loaded must save and load again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "IniFile.h"
#include "unitSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const vistello::IniFile ini(text);
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.ReadKeyNames(section, 8192)) (void)ini.ReadString(section, key);
    }
    (void)ini.ReadKeyNames("Directories", 3);

    vistello::TSettings settings;
    vistello::LoadSettingsFromText(settings, text);
    if (settings.GetDirectoryCount() < 0 || settings.GetDirectoryCount() > vistello::MaxDirectories) __builtin_trap();

    vistello::TSettings again;
    vistello::LoadSettingsFromText(again, vistello::SaveSettingsToText(settings));
    if (again.GetDisplayTime() != settings.GetDisplayTime() || again.GetFontSize() != settings.GetFontSize())
        __builtin_trap();
    return 0;
}
