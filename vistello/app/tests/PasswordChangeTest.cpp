/*
 * Runs the password change against a fake system that logs its calls as text, then compares the
 * whole log with the expected list. This fixes the order of calls as well as their presence: an
 * extra call, a missing FreeLibrary or a swapped step fails the row. SystemDir is not logged, but
 * its result shows in the logged library path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PasswordChange.h"

namespace vistello {
namespace {

// The public flags choose which step fails and must be set before the call under test. Their
// defaults describe a 9x system where everything is found.
class FakePasswordSystem : public TPasswordSystem {
public:
    bool versionOk = true;
    std::uint32_t platform = 1;  // Windows 9x
    bool libraryPresent = true;
    bool exportPresent = true;
    std::vector<std::string> calls;

    bool GetVersionPlatform(std::uint32_t& platformId) override {
        calls.push_back("GetVersionExA");
        // Written even when the query is set to fail, so the "version unknown" row can deliver the
        // NT platform with a false result and prove that the result is tested too.
        platformId = platform;
        return versionOk;
    }
    std::string SystemDir() override { return "C:\\WINDOWS\\SYSTEM\\"; }
    void* LoadLibrary(const std::string& path) override {
        calls.push_back("LoadLibraryA " + path);
        return libraryPresent ? &library : nullptr;
    }
    void* GetProcAddress(void* lib, const char* name) override {
        // A handle other than the one LoadLibrary gave changes the logged text, so mixing up
        // handles fails the comparison.
        calls.push_back(std::string("GetProcAddress ") + name + (lib == &library ? "" : " (wrong library)"));
        return exportPresent ? &function : nullptr;
    }
    void FreeLibrary(void* lib) override { calls.push_back(lib == &library ? "FreeLibrary" : "FreeLibrary (wrong)"); }
    void CallChangePassword(void* fn, const char* provider, std::uintptr_t parent) override {
        calls.push_back(std::string(fn == &function ? "PwdChangePasswordA " : "? ") + provider + " " +
                        std::to_string(parent));
    }

private:
    // Only the addresses of these two members matter: they serve as distinct non-null handles for
    // the library and its export.
    int library = 0;
    int function = 0;
};

TEST(PasswordChange, SystemSequence) {
    struct Case {
        const char* name;
        bool versionOk;
        std::uint32_t platform;
        bool library, exported;
        std::vector<std::string> calls;
    };
    const std::string load = "LoadLibraryA C:\\WINDOWS\\SYSTEM\\MPR.DLL";
    const Case cases[] = {
        {"NT family", true, kPlatformWin32NT, true, true, {"GetVersionExA"}},
        {"9x family",
         true,
         1,
         true,
         true,
         {"GetVersionExA", load, "GetProcAddress PwdChangePasswordA", "PwdChangePasswordA SCRSAVE 4660",
          "FreeLibrary"}},
        {"version unknown",
         false,
         kPlatformWin32NT,
         true,
         true,
         {"GetVersionExA", load, "GetProcAddress PwdChangePasswordA", "PwdChangePasswordA SCRSAVE 4660",
          "FreeLibrary"}},
        {"no library", true, 1, false, true, {"GetVersionExA", load}},
        {"no export",
         true,
         1,
         true,
         false,
         {"GetVersionExA", load, "GetProcAddress PwdChangePasswordA", "FreeLibrary"}},
    };
    for (const Case& c : cases) {
        // A new fake for each row keeps the call log from running on into the next.
        FakePasswordSystem system;
        system.versionOk = c.versionOk;
        system.platform = c.platform;
        system.libraryPresent = c.library;
        system.exportPresent = c.exported;
        // 0x1234 is 4660 in decimal, the number at the end of the expected PwdChangePasswordA
        // entries.
        ChangeScreenSaverPassword(system, 0x1234);
        EXPECT_EQ(system.calls, c.calls) << c.name;
    }
}

}  // namespace
}  // namespace vistello
