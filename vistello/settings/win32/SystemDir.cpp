/*
 * Asks for the system directory; on failure or too long a path, AddBackslash gets an empty text.
 */
#include <windows.h>

#include "MiscUtils.h"

namespace vistello {

std::string GetSystemDir() {
    char buffer[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return AddBackslash("");
    return AddBackslash(std::string_view(buffer, length));
}

}  // namespace vistello
