/*
 * Gathers the pictures of the checked folders into one list and puts it in order. BuildPictureList
 * goes through the folders by position, either with one search each or, with subfolders, through a
 * TFolderWalk that all of them share, so that a folder reached twice is listed once. With a keep
 * test the finds pass through a TPictureFilter and come back in the order they were found. The
 * folders to leave out must be made known to the walk before its first Walk. OrderPictureList
 * works on the finished list.
 */
#include "PictureList.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "MiscUtils.h"
#include "PictureFilter.h"

namespace vistello {

const char NoPicturesMessage[] =
    "Vistello was unable to find any supported picture files in\r"
    "the specified directory(s). Re-configure Vistello from the\r"
    "'Screen Saver' tab of the 'Display Properties' dialog box.";

TPictureTypes TPictureTypes::Classic() { return FromExtensions({".BMP", ".GIF", ".JPG", ".TIF"}); }

TPictureTypes TPictureTypes::FromExtensions(const std::vector<std::string>& extensions) {
    TPictureTypes types;
    for (const std::string& ext : extensions) {
        if (ext.empty() || ext == ".") continue;
        types.upper_.insert(AsciiUpperCase(ext.front() == '.' ? ext : "." + ext));
    }
    return types;
}

bool TPictureTypes::Accepts(std::string_view name) const {
    const std::string_view ext = FileExtension(name);
    return !ext.empty() && upper_.contains(AsciiUpperCase(ext));
}

TPictureListOptions TPictureListOptions::From(const TSettings& settings, TPictureTypes allTypes) {
    TPictureListOptions options;
    if (settings.GetAllPictureTypes()) options.Types = std::move(allTypes);
    options.IncludeSubfolders = settings.GetIncludeSubfolders();
    return options;
}

namespace {

// Following ".." would climb out of the checked folder.
bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

// One checked folder and everything below it, depth first, each folder once.
class TFolderWalk {
public:
    TFolderWalk(TPictureList& list, TDirectoryLister& lister, const TPictureListOptions& options,
                TPictureFilter* filter)
        : list_(list), lister_(lister), options_(options), filter_(filter) {}

    // A folder taken for visited before the walk starts: it is never
    // entered, and nothing below it is listed, by whatever path it is reached.
    void LeaveOut(const std::string& folder) {
        // Both marks are set: the identity catches a link to the folder, the spelling serves where
        // no identity can be had.
        if (const std::optional<TFolderIdentity> identity = lister_.FolderIdentity(folder))
            identities_.insert(*identity);
        leftOut_.insert(AsciiUpperCase(folder));
    }

    void Walk(const std::string& top) {
        // An explicit stack instead of recursion. If A holds B and C, C is pushed before B, so B
        // and all below it are walked before C.
        std::vector<std::string> pending{top};
        while (!pending.empty() && !Full()) {
            // Batches still in the filter are not collected here, so a cancelled walk does not
            // wait for their tests.
            if (options_.Cancelled && options_.Cancelled()) return;
            const std::string folder = std::move(pending.back());
            pending.pop_back();
            if (!FirstVisit(folder)) continue;
            std::vector<std::string> subfolders;
            std::vector<TFoundPicture> pictures;
            lister_.ListDetailed(folder + "*.*", [&](const TDirectoryEntry& entry) {
                if (Full()) return;
                if (entry.Directory) {
                    if (!IsDotEntry(entry.Name) && !entry.HiddenOrSystem)
                        subfolders.push_back(folder + std::string(entry.Name) + "\\");
                } else if (options_.Types.Accepts(entry.Name)) {
                    // A hidden or system file is taken; only folders are checked for those
                    // attributes.
                    pictures.push_back({folder + std::string(entry.Name), entry.Stamp});
                }
            });
            // With a test the search goes on while the filter's threads test
            // this folder; the folders tested so far join the list in order.
            if (filter_) {
                // Full() counts only tested pictures, so the walk may search past MaxPictures
                // while tests are pending; Append drops the surplus.
                filter_->Add(std::move(pictures));
                TakeTested(false);
            } else {
                Append(pictures);
            }
            // Reversed onto the stack, so subfolders are walked in search order.
            pending.insert(pending.end(), std::make_move_iterator(subfolders.rbegin()),
                           std::make_move_iterator(subfolders.rend()));
        }
        // Reached with a full list too: it empties the filter, so no batch of this folder is left
        // for the next Walk.
        if (filter_) TakeTested(true);
    }

private:
    bool Full() const { return list_.size() >= options_.MaxPictures; }

    // One folder's pictures, as far as the list has room.
    void Append(std::vector<TFoundPicture>& pictures) {
        for (TFoundPicture& picture : pictures) {
            if (Full()) break;
            list_.push_back(std::move(picture.Path));
        }
        TellFirstPicture();
    }

    // Without `wait` it stops at the first batch still being tested, even if a later one is done,
    // which keeps the list in search order.
    void TakeTested(bool wait) {
        while (std::optional<std::vector<TFoundPicture>> tested = filter_->Take(wait)) Append(*tested);
    }

    void TellFirstPicture() {
        if (told_ || !options_.OnFirstPicture || list_.empty()) return;
        std::size_t chosen = 0;
        if (options_.FirstPictureChoice) {
            // With a FirstBatch of 24 and folders of 10, 8 and 9 pictures, nothing is told at 10
            // and 18; the choice is made from 27.
            if (list_.size() < options_.FirstBatch) return;
            const int n = static_cast<int>(list_.size());
            chosen = static_cast<std::size_t>(std::clamp(options_.FirstPictureChoice(n), 0, n - 1));
        }
        told_ = true;
        options_.OnFirstPicture(list_[chosen]);
    }

    // A folder whose identity cannot be had is known by its spelling instead.
    bool FirstVisit(const std::string& folder) {
        if (leftOut_.contains(AsciiUpperCase(folder))) return false;
        // insert().second is true only for a new entry. The identities put in by LeaveOut count as
        // seen, which also shuts out links to those folders.
        if (const std::optional<TFolderIdentity> identity = lister_.FolderIdentity(folder))
            return identities_.insert(*identity).second;
        return spellings_.insert(AsciiUpperCase(folder)).second;
    }

    TPictureList& list_;
    TDirectoryLister& lister_;
    const TPictureListOptions& options_;
    std::set<TFolderIdentity> identities_;
    std::set<std::string> spellings_;
    std::set<std::string> leftOut_;
    TPictureFilter* filter_;
    bool told_ = false;
};

}  // namespace

// The unchecked folders of the list that lie inside a checked one (by
// spelling): with subfolders, they and everything under them are left out.
// A folder that is also listed checked stays in.
std::vector<std::string> FoldersLeftOut(const TSettings& settings) {
    std::vector<std::string> checked;
    std::vector<std::string> unchecked;
    for (int position = 1; position <= settings.GetDirectoryCount(); ++position) {
        const TDirSelection selection = settings.GetDirectory(position);
        (selection.Checked ? checked : unchecked).push_back(AddBackslash(selection.Path));
    }
    std::vector<std::string> leftOut;
    for (const std::string& folder : unchecked) {
        const std::string upper = AsciiUpperCase(folder);
        bool inside = false;
        bool alsoChecked = false;
        for (const std::string& top : checked) {
            const std::string upperTop = AsciiUpperCase(top);
            alsoChecked = alsoChecked || upperTop == upper;
            inside = inside || (upper.size() > upperTop.size() && upper.starts_with(upperTop));
        }
        if (inside && !alsoChecked) leftOut.push_back(folder);
    }
    return leftOut;
}

TPictureList BuildPictureList(const TSettings& settings, TDirectoryLister& lister, const TPictureListOptions& options) {
    TPictureList list;
    // Declared before the walk, which keeps a plain pointer to it; empty, and so without threads,
    // when there is no test.
    std::optional<TPictureFilter> filter;
    if (options.MakeKeepTest) filter.emplace(options.MakeKeepTest, options.KeepThreads, options.KnownKeep);
    TFolderWalk walk(list, lister, options, filter ? &*filter : nullptr);
    // Before any Walk, since a folder once listed is not taken out again.
    if (options.IncludeSubfolders)
        for (const std::string& folder : FoldersLeftOut(settings)) walk.LeaveOut(folder);
    const int count = settings.GetDirectoryCount();
    for (int position = 1; position <= count; ++position) {
        if (options.Cancelled && options.Cancelled()) break;
        const TDirSelection selection = settings.GetDirectory(position);
        if (!selection.Checked) continue;
        if (options.IncludeSubfolders) {
            walk.Walk(AddBackslash(selection.Path));
            // The limit applies to this branch only; without subfolders each folder is listed
            // whole.
            if (list.size() >= options.MaxPictures) break;
        } else {
            std::vector<TFoundPicture> pictures;
            lister.ListDetailed(selection.Path + "*.*", [&](const TDirectoryEntry& entry) {
                if (options.Types.Accepts(entry.Name))
                    pictures.push_back({selection.Path + std::string(entry.Name), entry.Stamp});
            });
            // Waits until the folder is tested. Filter needs an otherwise empty queue, which holds
            // because no Walk runs without IncludeSubfolders.
            if (filter) filter->Filter(pictures);
            for (TFoundPicture& picture : pictures) list.push_back(std::move(picture.Path));
        }
    }
    return list;
}

TPictureListSize ClassifyPictureList(const TPictureList& list) {
    if (list.empty()) return TPictureListSize::None;
    if (list.size() == 1) return TPictureListSize::Single;
    return TPictureListSize::Several;
}

std::string PictureSortKey(std::string_view path) { return AsciiUpperCase(FileNamePart(path)); }

void OrderPictureList(TPictureList& list, TSortOrder order, const TRandomFunction& random, bool byFullPath) {
    const int n = static_cast<int>(list.size());
    if (order == TSortOrder::soRandom) {
        for (int i = 0; i < n; ++i) {
            // Two statements fix the order of the draws, which the arguments of one call would
            // leave open.
            const int a = random(n);
            const int b = random(n);
            std::swap(list[b], list[a]);
        }
        return;
    }
    // std::string compares through char_traits<char>, which orders bytes as
    // unsigned values and puts a prefix first: exactly the key order.
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const auto& path : list) keys.push_back(byFullPath ? AsciiUpperCase(path) : PictureSortKey(path));
    // Indices are sorted, not paths, so each key is made once and stays at its path's old place.
    std::vector<std::size_t> order_index(list.size());
    std::iota(order_index.begin(), order_index.end(), std::size_t{0});
    if (order == TSortOrder::soDescending) {
        // The comparison is turned round, not the result, so equal keys keep the order they had in
        // the list when descending too.
        std::stable_sort(order_index.begin(), order_index.end(),
                         [&](std::size_t x, std::size_t y) { return keys[y] < keys[x]; });
    } else {
        std::stable_sort(order_index.begin(), order_index.end(),
                         [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
    }
    TPictureList sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order_index) sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

// Index 1 of 3 gives 2 and index 2 gives 0; -1 gives the first entry.
int NextPictureIndex(int index, int count) {
    ++index;
    return index >= count ? 0 : index;
}

}  // namespace vistello
