#include <gtest/gtest.h>

#include "FirstRun.h"
#include "SettingsPrinter.h"

namespace vistello {
namespace {

constexpr const char* kPictures = "C:\\users\\Ann\\Pictures";

TEST(FirstRun, WithoutAFileTheNewUserGetsTheModernShow) {
    TSettings s;  // what loading a missing file gives
    ApplyFirstRunDefaults(s, true, {1920, 1080}, kPictures);
    EXPECT_EQ(s.GetMaxWidth(), 1440);
    EXPECT_EQ(s.GetMaxHeight(), 810);
    EXPECT_TRUE(s.GetPanAndZoom());
    EXPECT_TRUE(s.GetNeverRepeat());
    EXPECT_EQ(s.GetSortOrder(), soRandom);  // the deck deals only in Random order
    EXPECT_FALSE(s.GetKeysControlShow());
    ASSERT_EQ(s.GetDirectoryCount(), 1);
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"C:\\users\\Ann\\Pictures\\", true}));
    EXPECT_TRUE(s.GetIncludeSubfolders());
    EXPECT_EQ(s.GetDisplayStyle(), dsBouncing);  // what older copies show
}

TEST(FirstRun, ASavedFileKeepsWhatTheUserChose) {
    TSettings saved;
    LoadSettingsFromText(saved,
                         "[Options]\r\nMax. Width=800\r\nMax. Height=600\r\nDisplay Style=1\r\n"
                         "[Directories]\r\nD:\\Scans\\=0\r\n");
    TSettings s = saved;
    ApplyFirstRunDefaults(s, false, {1920, 1080}, kPictures);
    EXPECT_EQ(s, saved);
    EXPECT_FALSE(s.GetPanAndZoom());
    EXPECT_FALSE(s.GetNeverRepeat());

    // A saved file without any directory still shows the Pictures folder.
    TSettings empty;
    LoadSettingsFromText(empty, "[Options]\r\nDisplay Time=5\r\n");
    ApplyFirstRunDefaults(empty, false, {1920, 1080}, kPictures);
    EXPECT_EQ(empty.GetDirectoryCount(), 1);
    EXPECT_EQ(empty.GetMaxWidth(), 640);
    EXPECT_FALSE(empty.GetPanAndZoom());
}

}  // namespace
}  // namespace vistello
