/*
 * Builds a browser address in one pass over the path: backslashes become slashes first, then each
 * byte is copied or percent-encoded.
 */
#include "Readme.h"

#include <algorithm>

namespace savers {

std::string FileAddress(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A share keeps its server as the address's host; a drive gets an empty host.
    const bool share = path.rfind("//", 0) == 0;
    // A share's path already brings the two slashes that go before the host: "//server/share"
    // needs just "file:".
    std::string address = share ? "file:" : "file:///";
    static const char* const kHex = "0123456789ABCDEF";
    for (const char c : path) {
        // Plain char may be signed; 0xC3 has to index kHex as 12 and 3 to give "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || std::string_view("-._~/:").find(c) != std::string_view::npos;
        if (plain) {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0xF];
        }
    }
    return address;
}

}  // namespace savers
