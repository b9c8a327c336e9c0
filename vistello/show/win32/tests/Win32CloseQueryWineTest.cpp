// The close decision against the real system: the NT family allows the close
// at once, and the registry value counts only as a 32-bit integer.
#include <gtest/gtest.h>

#include <vector>

#include "Win32CloseQuery.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

constexpr const char kDesktop[] = "Control Panel\\desktop";
constexpr const char kValue[] = "ScreenSaveUsePassword";

// Keeps the prefix's value as it was found.
class SavedValue {
public:
    // Opens the key, creating it if needed, then asks twice: the first query, without a buffer,
    // gives the size and whether the value exists, the second fetches the bytes.
    SavedValue() {
        RegCreateKeyExA(HKEY_CURRENT_USER, kDesktop, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.Put(), nullptr);
        DWORD size = 0;
        existed_ = RegQueryValueExA(key_.Get(), kValue, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS;
        data_.resize(size);
        if (existed_) RegQueryValueExA(key_.Get(), kValue, nullptr, &type_, data_.data(), &size);
    }
    ~SavedValue() {
        // Type and bytes go back together, since the tests change both; a value that was absent at
        // the start is deleted again.
        if (existed_) {
            RegSetValueExA(key_.Get(), kValue, 0, type_, data_.data(), static_cast<DWORD>(data_.size()));
        } else {
            RegDeleteValueA(key_.Get(), kValue);
        }
    }
    void Set(DWORD type, const void* data, DWORD size) {
        // A failed ASSERT returns from Set alone; the calling test carries on.
        ASSERT_EQ(RegSetValueExA(key_.Get(), kValue, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    void Delete() { RegDeleteValueA(key_.Get(), kValue); }

private:
    savers::RegKey key_;
    bool existed_ = false;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
};

// Opens and closes the key on each call, so it sees what Set or Delete has just done. It uses
// EXPECT because ASSERT can't stand in a function that returns a value.
std::optional<std::uint32_t> ReadValue() {
    Win32CloseQuery system(nullptr);
    EXPECT_TRUE(system.OpenDesktopKey());
    std::optional<std::uint32_t> value = system.ReadUsePassword();
    system.CloseDesktopKey();
    return value;
}

TEST(CloseQueryWin32, OnlyADwordCountsAsTheSetting) {
    SavedValue saved;
    const DWORD three = 3;
    saved.Set(REG_DWORD, &three, sizeof three);
    EXPECT_EQ(ReadValue(), 3u);
    // The size 2 counts the terminating zero.
    saved.Set(REG_SZ, "1", 2);
    EXPECT_EQ(ReadValue(), std::nullopt);
    // On this little-endian platform these are the bytes of a REG_DWORD 1, so the type alone can
    // make the difference.
    const BYTE four[4] = {1, 0, 0, 0};
    saved.Set(REG_BINARY, four, sizeof four);
    EXPECT_EQ(ReadValue(), std::nullopt);
    const unsigned long long wide = 1;
    saved.Set(REG_QWORD, &wide, sizeof wide);
    EXPECT_EQ(ReadValue(), std::nullopt);
    saved.Delete();
    EXPECT_EQ(ReadValue(), std::nullopt);
}

TEST(CloseQueryWin32, TheNtFamilyClosesAtOnce) {
    SavedValue saved;
    // The password setting is on, yet the close must be allowed with no further question.
    const DWORD on = 1;
    saved.Set(REG_DWORD, &on, sizeof on);
    Win32CloseQuery system(nullptr);
    EXPECT_EQ(system.PlatformId(), kPlatformWin32NT);
    MouseMoveCounter counter;
    EXPECT_TRUE(FormCloseQuery(system, counter));
}

}  // namespace
}  // namespace vistello
