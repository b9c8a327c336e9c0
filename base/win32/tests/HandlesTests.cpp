// The handle owners under Wine: each frees what it holds once, a move hands
// the handle over, Release gives it up, and a selection is undone.
#include "win32/Handles.h"

#include <gtest/gtest.h>

#include <string>

namespace savers {
namespace {

// A handle that was closed no longer takes a duplicate.
bool KernelHandleIsOpen(HANDLE h) {
    HANDLE copy = nullptr;
    // With DUPLICATE_SAME_ACCESS the access argument of 0 is ignored.
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    CloseHandle(copy);
    return true;
}

TEST(Handles, KernelHandleClosesOnceAndTreatsBothNoneValuesAsEmpty) {
    // The raw value is kept so that the handle can still be probed after its owner is gone.
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        KernelHandle event(raw);
        ASSERT_TRUE(event);
        // Both owners end with this block, but the move left `event` empty, so only `moved` closes
        // the handle.
        KernelHandle moved(std::move(event));
        EXPECT_FALSE(event);
        EXPECT_EQ(moved.Get(), raw);
        EXPECT_TRUE(KernelHandleIsOpen(raw));
    }
    EXPECT_FALSE(KernelHandleIsOpen(raw));

    EXPECT_FALSE(KernelHandle());
    EXPECT_FALSE(KernelHandle(INVALID_HANDLE_VALUE));
    // A file that cannot be opened gives INVALID_HANDLE_VALUE: nothing to close.
    KernelHandle missing(
        CreateFileW(L"C:\\no-such-folder\\no-such-file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing);

    KernelHandle kept(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE given = kept.Release();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(KernelHandleIsOpen(given));
    // After Release no owner is left, so the test closes the event itself.
    CloseHandle(given);
}

TEST(Handles, FindHandleTakesTheFailedSearchForEmpty) {
    WIN32_FIND_DATAW found;
    // A failed search gives INVALID_HANDLE_VALUE, not null; Find inherits the IsEmpty of Kernel,
    // which knows both.
    EXPECT_FALSE(FindHandle(FindFirstFileW(L"C:\\no-such-folder\\*", &found)));
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    FindHandle search(FindFirstFileW((std::wstring(windows) + L"\\*").c_str(), &found));
    ASSERT_TRUE(search);
    EXPECT_TRUE(FindNextFileW(search.Get(), &found));
    const HANDLE raw = search.Get();
    search.Reset();
    // The raw value outlives the search, and a closed search must give no further entry.
    EXPECT_FALSE(FindNextFileW(raw, &found));
}

TEST(Handles, GdiObjectDeletesAndResetFreesTheOldOne) {
    HBRUSH first = CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH second = CreateSolidBrush(RGB(4, 5, 6));
    {
        GdiObject<HBRUSH> brush(first);
        // Frees `first` and keeps `second`; GetObjectType returns 0 for an object that no longer
        // exists.
        brush.Reset(second);
        EXPECT_EQ(GetObjectType(first), 0u);
        EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BRUSH));
        GdiObject<HBRUSH> other;
        // The move assignment empties `brush`, so `second` is deleted once, by `other`.
        other = std::move(brush);
        EXPECT_EQ(other.Get(), second);
    }
    EXPECT_EQ(GetObjectType(second), 0u);
}

TEST(Handles, SelectedObjectPutsTheOldObjectBack) {
    WindowDc screen;
    ASSERT_TRUE(screen);
    MemoryDc dc(CreateCompatibleDC(screen.Get()));
    ASSERT_TRUE(dc);
    // Made to match the screen: a new memory DC holds a monochrome bitmap, and one made to match
    // that would be monochrome too.
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), 4, 4));
    ASSERT_TRUE(bitmap);
    const HGDIOBJ before = GetCurrentObject(dc.Get(), OBJ_BITMAP);
    {
        // The inner scope ends the selection before `bitmap` is destroyed, as a bitmap should not
        // be deleted while a DC still has it selected.
        SelectedObject selected(dc.Get(), bitmap.Get());
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), before);
    // Selecting nothing changes nothing.
    { SelectedObject none(dc.Get(), nullptr); }
    // With a null object no old one is remembered, so the destructor has nothing to select back.
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), before);
}

TEST(Handles, ModuleAndRegKeyFreeWhatTheyOpened) {
    {
        Module library(LoadLibraryW(L"version.dll"));
        ASSERT_TRUE(library);
        // Finding an exported function shows that the owner holds a usable module.
        EXPECT_NE(GetProcAddress(library.Get(), "GetFileVersionInfoSizeW"), nullptr);
    }
    EXPECT_FALSE(Module(LoadLibraryW(L"no-such-library.dll")));

    RegKey key;
    // Put hands out the address of the owner's own field, so the opened key is owned at once.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
    EXPECT_TRUE(key);
    const HKEY raw = key.Get();
    key.Reset();
    DWORD subkeys = 0;
    // Querying through the raw value must fail, which shows that Reset closed the key.
    EXPECT_NE(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
}

}  // namespace
}  // namespace savers
