/*
 * Checks the address encoding on its own first, then the folder search built on it. The search
 * gets a fake file system: a list of present paths and a lambda that also records what it was
 * asked, so no real file is touched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Readme.h"

namespace savers {
namespace {

TEST(ReadmeAddress, IsTheFirstFolderWithTheReadmeAsALocalPage) {
    struct Case {
        const char* path;
        const char* address;
    };
    // The third row has a two-byte UTF-8 letter, encoded byte by byte, and a literal percent sign,
    // which must itself become %25.
    const Case cases[] = {
        {"C:\\Savers\\README.txt", "file:///C:/Savers/README.txt"},
        {"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Savers\\README.txt",
         "file:///C:/Users/Ann%20Lee/AppData/Local/Programs/Savers/README.txt"},
        {"D:\\Bl\xC3\xBCte #1 & 100%\\README.txt", "file:///D:/Bl%C3%BCte%20%231%20%26%20100%25/README.txt"},
        {"\\\\server\\share\\README.txt", "file://server/share/README.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileAddress(c.path), c.address) << c.path;

    // Both folders have the file, so the first lookup below can pass only if the order of the
    // folders decides.
    const std::vector<std::string> present = {"C:\\Programs\\Savers\\README.txt", "D:\\Puzzles\\README.txt"};
    std::vector<std::string> asked;
    const auto exists = [&](const std::string& path) {
        asked.push_back(path);
        return std::find(present.begin(), present.end(), path) != present.end();
    };
    // Beside the saver first, then the installed programs' folder.
    EXPECT_EQ(ReadmeAddress({"D:\\Puzzles", "C:\\Programs\\Savers"}, exists), "file:///D:/Puzzles/README.txt");
    // The first folder already ends in a backslash and the second is empty and skipped.
    EXPECT_EQ(ReadmeAddress({"E:\\Elsewhere\\", "", "C:\\Programs\\Savers"}, exists),
              "file:///C:/Programs/Savers/README.txt");
    EXPECT_EQ(ReadmeAddress({"E:\\Elsewhere"}, exists), "");
    // The last path asked for shows that the missing backslash was put in before the name.
    EXPECT_EQ(asked.back(), "E:\\Elsewhere\\README.txt");
}

}  // namespace
}  // namespace savers
