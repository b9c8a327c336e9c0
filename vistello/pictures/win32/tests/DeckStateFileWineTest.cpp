// The deck's state file through the real file system: its folder made when
// missing, replaced whole, and anything that is not there read as nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeckStateFile.h"
#include "PictureDeck.h"

namespace vistello {
namespace {

std::wstring ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"deck-state-test-" + std::to_wstring(GetCurrentProcessId());
}

TEST(DeckStateFile, WrittenIntoAFolderOfItsOwnAndReadBackWhole) {
    EXPECT_TRUE(DeckStateFilePath().ends_with(L"\\Vistello\\deck.bin"));

    const std::wstring folder = ScratchFolder();
    const std::wstring path = folder + L"\\Vistello\\deck.bin";
    EXPECT_TRUE(ReadDeckStateFile(path).empty()) << "missing";
    EXPECT_TRUE(ReadDeckStateFile(L"").empty());

    TDeckState state;
    state.Library = 42;
    for (int i = 0; i < 1000; ++i) state.Order.push_back(PicturePathHash(std::to_string(i)));
    state.Shown = 10;
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteDeckStateFile(path, WriteDeckState(state));
    EXPECT_EQ(ReadDeckState(ReadDeckStateFile(path)), state);

    state.Shown = 11;
    state.Order.resize(20);
    WriteDeckStateFile(path, WriteDeckState(state));  // replaced, not appended to
    EXPECT_EQ(ReadDeckState(ReadDeckStateFile(path)), state);

    DeleteFileW(path.c_str());
    RemoveDirectoryW((folder + L"\\Vistello").c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace vistello
