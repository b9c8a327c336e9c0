/*
 * Finds a resource and returns a view straight into the loaded module's memory, so nothing is
 * copied and the caller frees nothing.
 */
#include "win32/Resource.h"

namespace savers {

std::span<const std::uint8_t> ResourceBytes(HMODULE module, int id, const wchar_t* type) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    if (!data) return {};
    return {data, SizeofResource(module, found)};
}

}  // namespace savers
