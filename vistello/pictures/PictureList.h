// The slideshow's picture list: which files of the checked directories are
// shown, in which order, and how the list is walked.
//
// How the saver uses this unit, on the preparer's worker
// (NextPicturePreparer.h), never on the window thread:
//   TPictureListOptions options = TPictureListOptions::From(settings, allTypes);
//   TPictureList list = BuildPictureList(settings, lister, options);
//   if (ClassifyPictureList(list) == TPictureListSize::Several)
//       OrderPictureList(list, settings.GetSortOrder(), random, options.IncludeSubfolders);
// lister: TFindFileLister (win32/FindFileLister.h, FindFirstFileExW on wide
// long-path names); allTypes: the installed decoders' extensions when "All
// picture types" is set. Back on the window thread a list of None shows
// NoPicturesMessage and ends the saver, Single runs without the switch timer
// (the list stays unordered). `random(n)` is the saver process's generator:
// a uniform integer 0 <= r < n. Walking the list is done by TPictureShow
// (PictureLoading.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "unitSettings.h"

namespace vistello {

// Full paths of the pictures: the directory's Path followed by the entry
// name (UTF-8).
using TPictureList = std::vector<std::string>;

// A file's size and last-write time as a directory search reports them
// (0, 0 when the lister does not tell).
struct TFileStamp {
    std::uint64_t Size = 0;
    std::uint64_t WriteTime = 0;
    bool operator==(const TFileStamp&) const = default;
};

// One entry of a directory search.
struct TDirectoryEntry {
    std::string_view Name;
    bool Directory = false;
    bool HiddenOrSystem = false;
    TFileStamp Stamp;
};

// What tells two folders apart whatever path leads to them (links and
// junctions included): the volume and the file index on it.
struct TFolderIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t IndexHigh = 0;
    std::uint64_t IndexLow = 0;
    auto operator<=>(const TFolderIdentity&) const = default;
};

// Lists the entries of one directory.
class TDirectoryLister {
public:
    virtual ~TDirectoryLister() = default;
    // Calls onEntry with the name of every entry a search for `pattern` finds
    // (files and directories of every attribute, "." and ".." included when the
    // system reports them), in the order the search returns them. Returns false
    // when the directory cannot be searched; onEntry is then not called.
    virtual bool ListEntries(const std::string& pattern, const std::function<void(std::string_view name)>& onEntry) = 0;
    // The same with each entry's kind. The default takes every entry for a
    // plain file.
    virtual bool ListDetailed(const std::string& pattern, const std::function<void(const TDirectoryEntry&)>& onEntry) {
        return ListEntries(pattern, [&](std::string_view name) { onEntry(TDirectoryEntry{name, false, false, {}}); });
    }
    // The identity of a folder (path ending in a backslash); nothing when it
    // cannot be had.
    virtual std::optional<TFolderIdentity> FolderIdentity(const std::string& /*folder*/) { return std::nullopt; }
};

// Which file names qualify as pictures, by their extension.
class TPictureTypes {
public:
    // ".BMP", ".GIF", ".JPG", ".TIF".
    static TPictureTypes Classic();
    // Extensions such as ".png" or "JPEG" (a missing dot is added); letter
    // case does not matter.
    static TPictureTypes FromExtensions(const std::vector<std::string>& extensions);
    bool Accepts(std::string_view name) const;
    const std::set<std::string, std::less<>>& Extensions() const { return upper_; }

private:
    std::set<std::string, std::less<>> upper_;
};

// How the list is gathered beyond the four types of one folder each.
struct TPictureListOptions {
    TPictureTypes Types = TPictureTypes::Classic();
    // Walk every checked folder with all its subfolders: hidden and system
    // folders skipped, each folder (by identity) at most once, at most
    // MaxPictures pictures. An unchecked folder of the list that lies inside
    // a checked one is left out, with everything under it.
    bool IncludeSubfolders = false;
    std::size_t MaxPictures = 100000;
    // Asked between folders: true ends the gathering early.
    std::function<bool()> Cancelled;
    // Called once, with the first picture found, while the walk goes on
    // (IncludeSubfolders only: a large tree takes a while).
    std::function<void(const std::string& path)> OnFirstPicture;
    // When set, every picture found is asked of a test made by it, with its
    // stamp from the search: false leaves the picture out ("Minimum
    // Rating"). The test may read the file: it is made once on each of
    // KeepThreads threads, which test a folder's pictures side by side
    // (PictureFilter.h); the list keeps its order.
    std::function<std::function<bool(const std::string& path, TFileStamp stamp)>()> MakeKeepTest;
    unsigned KeepThreads = 4;
    // Asked first, on the walk's own thread, when set: a picture it answers
    // for (from the ratings cache) is never handed to the threads.
    std::function<std::optional<bool>(const std::string& path, TFileStamp stamp)> KnownKeep;
    // For Random order: OnFirstPicture is told a picture drawn with this
    // from all found so far, once at least FirstBatch are found (at the end
    // of a folder; never in a smaller tree, whose list comes soon enough),
    // so that runs do not all open on the same one.
    std::function<int(int n)> FirstPictureChoice;
    std::size_t FirstBatch = 24;

    static TPictureListOptions From(const TSettings& settings, TPictureTypes allTypes);
};

// Random integer 0 <= r < n from the saver process's generator.
using TRandomFunction = std::function<int(int n)>;

// The message shown when the checked directories hold no picture at all
// (lines broken by a single carriage return).
extern const char NoPicturesMessage[];

// Every checked directory of the settings, positions 1 to DirectoryCount in
// order, of the types the options give. Without IncludeSubfolders each is
// searched as Path + "*.*" (no separator inserted: paths end in a
// backslash) and path + name is appended for every entry of those types, in
// search order: a subdirectory named like a picture is listed like a file,
// an unreadable directory adds nothing. With it every folder below the
// checked ones is walked too (TPictureListOptions).
TPictureList BuildPictureList(const TSettings& settings, TDirectoryLister& lister, const TPictureListOptions& options);

enum class TPictureListSize { None, Single, Several };
TPictureListSize ClassifyPictureList(const TPictureList& list);

// The sort key of an entry: its file-name part (after the last backslash or
// colon), upper-cased by ASCII rules. Keys compare as unsigned bytes, a
// prefix before the longer key.
std::string PictureSortKey(std::string_view path);

// Orders the list in place. soAscending / soDescending sort by
// PictureSortKey; soRandom makes N random transpositions: N times a =
// random(N), b = random(N), exchange entries b and a.
// byFullPath: the key is the whole path upper-cased the same way (the order
// of a list gathered from subfolders).
void OrderPictureList(TPictureList& list, TSortOrder order, const TRandomFunction& random, bool byFullPath = false);

// The index after `index` in a list of `count` entries, back to 0 at the end.
int NextPictureIndex(int index, int count);

}  // namespace vistello
