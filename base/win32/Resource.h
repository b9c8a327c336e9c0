// Data a program carries in its own resources.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

namespace savers {

// The bytes of resource `id` of `type` (RT_RCDATA by default) in `module`
// (nullptr: the program itself), valid while the module stays loaded;
// empty when there is no such resource.
std::span<const std::uint8_t> ResourceBytes(HMODULE module, int id, const wchar_t* type = MAKEINTRESOURCEW(10));

}  // namespace savers
