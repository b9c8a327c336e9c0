// The slideshow's picture list: which files of the checked directories are
// shown, in which order, and how the list is walked.
//
// How the saver form uses this unit (TfrmSaver, win32/SaverForm.cpp):
//   TPictureList list = BuildPictureList(settings, lister);   // lister: FindFirstFileA on Windows
//   switch (ClassifyPictureList(list)) {
//     case TPictureListSize::None:    show NoPicturesMessage, stop, terminate
//     case TPictureListSize::Single:  stop the switch timer (the list stays unordered)
//     case TPictureListSize::Several: OrderPictureList(list, settings.SortOrder, random)
//   }
// `random(n)` is the saver process's generator: a uniform integer 0 <= r < n.
// The Win32 lister is MakeFindFileLister() in win32/FindFileLister.h.
// Walking the list is done by TPictureShow::LoadNextPicture (PictureLoading.h).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "unitSettings.h"

namespace vistello {

// Full paths of the pictures: the directory's Path followed by the entry name.
using TPictureList = std::vector<std::string>;

// Lists the entries of one directory.
class TDirectoryLister {
public:
    virtual ~TDirectoryLister() = default;
    // Calls onEntry with the name of every entry a search for `pattern` finds
    // (files and directories of every attribute, "." and ".." included when the
    // system reports them), in the order the search returns them. Returns false
    // when the directory cannot be searched; onEntry is then not called.
    virtual bool ListEntries(const std::string& pattern, const std::function<void(std::string_view name)>& onEntry) = 0;
};

// Random integer 0 <= r < n from the saver process's generator.
using TRandomFunction = std::function<int(int n)>;

// The message shown when the checked directories hold no picture at all
// (lines broken by a single carriage return).
extern const char NoPicturesMessage[];

// True when the extension of `name` (from its last dot), upper-cased by ASCII
// rules, is one of ".BMP", ".GIF", ".JPG", ".TIF".
bool IsPictureFileName(std::string_view name);

// Searches `path` + "*.*" (no separator inserted; paths end in a backslash)
// and appends path + name for every picture entry, in search order. A
// subdirectory named like a picture is listed like a file; an unreadable
// directory adds nothing.
void AddPictureDirectory(TPictureList& list, const std::string& path, TDirectoryLister& lister);

// Every checked directory of the settings, positions 1 to DirectoryCount in
// order, through AddPictureDirectory. Subdirectories are not entered.
TPictureList BuildPictureList(const TSettings& settings, TDirectoryLister& lister);

enum class TPictureListSize { None, Single, Several };
TPictureListSize ClassifyPictureList(const TPictureList& list);

// The sort key of an entry: its file-name part (after the last backslash or
// colon), upper-cased by ASCII rules. Keys compare as unsigned bytes, a
// prefix before the longer key.
std::string PictureSortKey(std::string_view path);

// Orders the list in place. soAscending / soDescending sort by
// PictureSortKey; soRandom makes N random transpositions: N times a =
// random(N), b = random(N), exchange entries b and a.
void OrderPictureList(TPictureList& list, TSortOrder order, const TRandomFunction& random);

// The index after `index` in a list of `count` entries, back to 0 at the end.
int NextPictureIndex(int index, int count);

}  // namespace vistello
