/*
 * Checks against the real registry, under HKEY_CURRENT_USER, that Profile stores integers per
 * application name and falls back to the caller's default. The fixture deletes the test's keys
 * before and after each test, so no test sees another's values.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Profile.h"
#include "win32/Handles.h"

using puzzle::Profile;

namespace {

const char* kKey = "Puzzle Profile Test";

void DeleteTree(const std::string& app) {
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + std::string(kKey) + "\\" + app).c_str());
}

struct ProfileTest : ::testing::Test {
    // Clears what an interrupted run may have left; a missing key is no error here, as the result
    // is ignored.
    void SetUp() override {
        DeleteTree("one");
        DeleteTree("two");
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str()); }
};

TEST_F(ProfileTest, MissingKeyOrValueGivesTheDefault) {
    Profile p(kKey, "one");
    EXPECT_EQ(p.GetInt("PUZZLE", "Speed", 8), 8);
    // Creates the section's key, so the second read meets a missing value rather than a missing
    // key.
    ASSERT_TRUE(p.WriteInt("PUZZLE", "Other", 3));
    EXPECT_EQ(p.GetInt("PUZZLE", "Speed", 8), 8);
}

TEST_F(ProfileTest, WrittenValuesComeBackUnchangedAndPerApplicationName) {
    Profile one(kKey, "one"), two(kKey, "two");
    // 0 must not pass for a missing value, and -5 must survive storage as the unsigned 0xFFFFFFFB.
    for (int v : {1, 64, 0, 100, -5}) {
        ASSERT_TRUE(one.WriteInt("PUZZLE", "Speed", v));
        EXPECT_EQ(one.GetInt("PUZZLE", "Speed", 8), v);
    }
    EXPECT_EQ(two.GetInt("PUZZLE", "Speed", 8), 8);

    savers::RegKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Puzzle Profile Test\\one\\PUZZLE", 0, KEY_READ, key.Put()),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(key.Get(), "Speed", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
}

TEST_F(ProfileTest, ValueOfAnotherTypeGivesTheDefault) {
    Profile p(kKey, "one");
    ASSERT_TRUE(p.WriteInt("PUZZLE", "Speed", 5));
    {
        // The key is closed at the end of this scope, before the value is read back.
        savers::RegKey key;
        ASSERT_EQ(
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Puzzle Profile Test\\one\\PUZZLE", 0, KEY_WRITE, key.Put()),
            ERROR_SUCCESS);
        // The 3 bytes are "12" and its terminating null. The read must give 8, neither the
        // overwritten 5 nor a parsed 12.
        RegSetValueExA(key.Get(), "Speed", 0, REG_SZ, reinterpret_cast<const BYTE*>("12"), 3);
    }
    EXPECT_EQ(p.GetInt("PUZZLE", "Speed", 8), 8);
}

}  // namespace
