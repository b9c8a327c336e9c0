/*
 * Collects picture paths from the checked directories into one flat list, then classifies, orders
 * and steps through it. Directory entries and random numbers come in through the caller's lister
 * and function, so the code here makes no system calls of its own.
 */
#include "PictureList.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "MiscUtils.h"

namespace vistello {

const char NoPicturesMessage[] =
    "Vistello was unable to find any supported picture files in\r"
    "the specified directory(s). Re-configure Vistello from the\r"
    "'Screen Saver' tab of the 'Display Properties' dialog box.";

bool IsPictureFileName(std::string_view name) {
    const std::string_view ext = FileExtension(name);
    // The four characters include the dot, so ".jpeg" and ".tiff" are turned down here before any
    // upper-casing.
    if (ext.size() != 4) return false;
    const std::string upper = AsciiUpperCase(ext);
    return upper == ".BMP" || upper == ".GIF" || upper == ".JPG" || upper == ".TIF";
}

void AddPictureDirectory(TPictureList& list, const std::string& path, TDirectoryLister& lister) {
    // The result is not looked at: a directory that cannot be searched leaves the list as it was,
    // and BuildPictureList goes on to the next.
    lister.ListEntries(path + "*.*", [&](std::string_view name) {
        if (IsPictureFileName(name)) {
            std::string full;
            full.reserve(path.size() + name.size());
            full.append(path).append(name);
            list.push_back(std::move(full));
        }
    });
}

TPictureList BuildPictureList(const TSettings& settings, TDirectoryLister& lister) {
    TPictureList list;
    const int count = settings.GetDirectoryCount();
    for (int position = 1; position <= count; ++position) {
        const TDirSelection selection = settings.GetDirectory(position);
        if (selection.Checked) AddPictureDirectory(list, selection.Path, lister);
    }
    return list;
}

TPictureListSize ClassifyPictureList(const TPictureList& list) {
    if (list.empty()) return TPictureListSize::None;
    if (list.size() == 1) return TPictureListSize::Single;
    return TPictureListSize::Several;
}

std::string PictureSortKey(std::string_view path) { return AsciiUpperCase(FileNamePart(path)); }

void OrderPictureList(TPictureList& list, TSortOrder order, const TRandomFunction& random) {
    const int n = static_cast<int>(list.size());
    if (order == TSortOrder::soRandom) {
        // An empty list skips the loop, so random is not called with 0. Both draws may give the
        // same index, which leaves the order unchanged for that round.
        for (int i = 0; i < n; ++i) {
            const int a = random(n);
            const int b = random(n);
            std::swap(list[b], list[a]);
        }
        return;
    }
    // std::string compares through char_traits<char>, which orders bytes as
    // unsigned values and puts a prefix first: exactly the key order.
    std::vector<std::string> keys;
    // Keys are built once instead of at each comparison. Sorting indexes leaves keys and list in
    // step until the paths are moved at the end.
    keys.reserve(list.size());
    for (const auto& path : list) keys.push_back(PictureSortKey(path));
    std::vector<std::size_t> order_index(list.size());
    std::iota(order_index.begin(), order_index.end(), std::size_t{0});
    // Descending exchanges the operands instead of reversing an ascending result, so files with
    // equal names in different directories keep their search order both ways.
    if (order == TSortOrder::soDescending) {
        std::stable_sort(order_index.begin(), order_index.end(),
                         [&](std::size_t x, std::size_t y) { return keys[y] < keys[x]; });
    } else {
        std::stable_sort(order_index.begin(), order_index.end(),
                         [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
    }
    TPictureList sorted;
    sorted.reserve(list.size());
    // Each index occurs once in order_index, so no path is moved from twice.
    for (std::size_t i : order_index) sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

// With three pictures, index 2 becomes 3 and wraps to 0. A count of 0 also gives 0, so the caller
// must check for an empty list before using the result.
int NextPictureIndex(int index, int count) {
    ++index;
    return index >= count ? 0 : index;
}

}  // namespace vistello
