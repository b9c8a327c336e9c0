// Any bytes as "Vistello.ini": loading must never fail or read out of bounds,
// and whatever was loaded must save and load again. The bytes go through the
// file's decoding first, so a leading FF FE (or FE FF, or EF BB BF) takes the
// fuzzer into the UTF-16 (or UTF-8) form; a save of what was loaded must come
// back as the same text in whichever form it chose.
#include <cstddef>
#include <cstdint>
#include <string>

#include "IniEncoding.h"
#include "IniFile.h"
#include "unitSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const vistello::TAnsiCodePage& codePage = vistello::Windows1252CodePage();
    const std::string text = vistello::DecodeIniBytes(bytes, codePage);

    const vistello::IniFile ini(text);
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.ReadKeyNames(section, 8192)) (void)ini.ReadString(section, key);
    }
    (void)ini.ReadKeyNames("Directories", 3);

    vistello::TSettings settings;
    vistello::LoadSettingsFromText(settings, text);
    if (settings.GetDirectoryCount() < 0 || settings.GetDirectoryCount() > vistello::MaxDirectories) __builtin_trap();

    const std::string saved = vistello::SaveSettingsToText(settings);
    vistello::TIniEncoding form{};
    const std::string written = vistello::EncodeIniText(saved, codePage, &form);
    if (vistello::DecodeIniBytes(written, codePage) != saved) __builtin_trap();
    if ((form == vistello::TIniEncoding::Utf16) != (written.rfind("\xFF\xFE", 0) == 0)) __builtin_trap();

    vistello::TSettings again;
    vistello::LoadSettingsFromText(again, saved);
    if (again.GetDisplayTime() != settings.GetDisplayTime() || again.GetFontSize() != settings.GetFontSize() ||
        again.GetIncludeSubfolders() != settings.GetIncludeSubfolders())
        __builtin_trap();
    return 0;
}
