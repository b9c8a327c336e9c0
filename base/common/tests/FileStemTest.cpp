/*
 * Runs both path helpers over fixed strings and compares whole results. The table covers mixed
 * separators, dots in folders, names made of dots, and empty names.
 */
#include "common/FileStem.h"

#include <gtest/gtest.h>

namespace savers {
namespace {

TEST(FileStem, DropsTheFolderAndTheLastExtension) {
    const struct {
        const char* path;
        const char* stem;
    } cases[] = {
        {"C:\\windows\\system32\\puzzle.scr", "puzzle"},
        {"Z:\\tmp\\Sea View.SCR", "Sea View"},
        {"C:\\a.b\\my.puzzle.scr", "my.puzzle"},
        {"noext", "noext"},
        {"/unix/style/other.scr", "other"},
        {"mixed/sep\\Bl\xC3\xBCte \xE6\xA1\x9C.jpg", "Bl\xC3\xBCte \xE6\xA1\x9C"},
        {".profile", ".profile"},
        {"dir/..", ".."},
        {"dir/.", "."},
        {"folder.d/", ""},
        {"", ""},
    };
    // The path is printed on a failure, which tells the table's rows apart.
    for (const auto& c : cases) EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
}

// Covers FileName by itself, including a path without any separator, which comes back unchanged.
TEST(FileStem, FileNameKeepsTheExtension) {
    EXPECT_EQ(FileName("C:\\x\\y.jpg"), "y.jpg");
    EXPECT_EQ(FileName("/x/y"), "y");
    EXPECT_EQ(FileName("y"), "y");
}

}  // namespace
}  // namespace savers
