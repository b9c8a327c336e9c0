/*
 * Checks how picture paths are collected from the chosen directories, put in order and stepped
 * through, with in-memory listers in place of the file system. One lister answers flat searches by
 * pattern, and the other holds a folder tree with links and answers the detailed searches of the
 * subfolder walk. A typical test turns directory selections into TSettings, passes them with a
 * lister and options to BuildPictureList and compares the paths in exact order. Random draws, keep
 * tests and cancelling are callbacks supplied by the tests, which lets them steer the run and
 * record what was asked.
 */
#include "PictureList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace vistello {
namespace {

// Directories by search pattern; a pattern that is not there cannot be searched.
class FakeLister : public TDirectoryLister {
public:
    std::map<std::string, std::vector<std::string>> dirs;
    std::vector<std::string> searched;

    bool ListEntries(const std::string& pattern, const std::function<void(std::string_view)>& onEntry) override {
        // Recorded before the lookup, so searches that fail are seen by the tests as well.
        searched.push_back(pattern);
        const auto it = dirs.find(pattern);
        // A missing pattern is a failed search, whereas a pattern with an empty vector is a search
        // that succeeds and finds nothing.
        if (it == dirs.end()) return false;
        for (const auto& name : it->second) onEntry(name);
        return true;
    }
};

TSettings WithDirectories(std::initializer_list<TDirSelection> dirs) {
    TSettings settings;
    for (const auto& d : dirs) settings.AddDirectory(d);
    return settings;
}

TEST(PictureList, OnlyTheFourExtensionsQualify) {
    // What counts is the text after the last dot, with ASCII case ignored: "x.2019.jpg" passes and
    // "a.jpg.txt" does not. A name may consist of the extension alone, but the dot is required,
    // and a trailing space makes it a different extension.
    const struct {
        const char* name;
        bool picture;
    } cases[] = {
        {"a.bmp", true},      {"A.BMP", true},      {"c.Gif", true},       {"d.jPg", true},      {"scan.tif", true},
        {"x.2019.jpg", true}, {".jpg", true},       {"photo.jpeg", false}, {"scan.tiff", false}, {"pic.png", false},
        {"jpg", false},       {"a.jpg.txt", false}, {"a.jpg ", false},     {".", false},         {"..", false},
        {"a.jp", false},      {"a.\xC9PG", false},  // a non-ASCII capital is not folded
    };
    for (const auto& c : cases) EXPECT_EQ(TPictureTypes::Classic().Accepts(c.name), c.picture) << c.name;
}

TEST(PictureList, CheckedDirectoriesInOrderWithSearchOrderKept) {
    FakeLister lister;
    // The names are deliberately out of alphabetical order, so a build that sorted them would fail
    // the comparison.
    lister.dirs["C:\\One\\*.*"] = {".", "..", "z.jpg", "notes.txt", "Sub.JPG", "a.bmp", "photo.jpeg", "Sub"};
    lister.dirs["C:\\Off\\*.*"] = {"hidden.jpg"};
    lister.dirs["D:\\Two\\*.*"] = {"b.gif", "scan.tiff", "c.TIF"};
    lister.dirs["d:\\two\\*.*"] = {"b.gif"};  // the same directory spelt differently
    const TSettings settings = WithDirectories(
        {{"C:\\One\\", true}, {"C:\\Off\\", false}, {"C:\\Missing\\", true}, {"D:\\Two\\", true}, {"d:\\two\\", true}});
    const TPictureList list = BuildPictureList(settings, lister, TPictureListOptions{});
    // "Sub.JPG" stands for a subdirectory named like a picture: listed as found.
    EXPECT_EQ(list, (TPictureList{"C:\\One\\z.jpg", "C:\\One\\Sub.JPG", "C:\\One\\a.bmp", "D:\\Two\\b.gif",
                                  "D:\\Two\\c.TIF", "d:\\two\\b.gif"}));
    // Unchecked directories are not even searched; the pattern is Path + "*.*".
    EXPECT_EQ(lister.searched,
              (std::vector<std::string>{"C:\\One\\*.*", "C:\\Missing\\*.*", "D:\\Two\\*.*", "d:\\two\\*.*"}));
}

TEST(PictureList, ListLengthDecidesTheOutcome) {
    FakeLister lister;
    lister.dirs["C:\\Only\\*.*"] = {"photo.jpeg", "scan.tiff"};
    lister.dirs["C:\\One\\*.*"] = {"one.jpg"};
    lister.dirs["C:\\Off\\*.*"] = {"a.jpg", "b.jpg"};

    EXPECT_EQ(ClassifyPictureList(BuildPictureList(TSettings{}, lister, {})), TPictureListSize::None);
    EXPECT_EQ(ClassifyPictureList(BuildPictureList(WithDirectories({{"C:\\Only\\", true}}), lister, {})),
              TPictureListSize::None);
    // The directory holds two pictures, so a build that ignored the check mark would give Several
    // here.
    EXPECT_EQ(ClassifyPictureList(BuildPictureList(WithDirectories({{"C:\\Off\\", false}}), lister, {})),
              TPictureListSize::None);
    EXPECT_EQ(ClassifyPictureList(BuildPictureList(WithDirectories({{"C:\\One\\", true}}), lister, {})),
              TPictureListSize::Single);
    // The same directory is given twice, so one.jpg appears twice in the list. Entries are
    // counted, not distinct files, which makes this Several.
    EXPECT_EQ(ClassifyPictureList(BuildPictureList(
                  WithDirectories({{"C:\\One\\", true}, {"C:\\Only\\", true}, {"C:\\One\\", true}}), lister, {})),
              TPictureListSize::Several);
}

TEST(PictureList, NoPicturesMessageUsesSingleCarriageReturns) {
    EXPECT_STREQ(NoPicturesMessage,
                 "Vistello was unable to find any supported picture files in\rthe specified directory(s). "
                 "Re-configure Vistello from the\r'Screen Saver' tab of the 'Display Properties' dialog box.");
    EXPECT_EQ(std::string(NoPicturesMessage).find('\n'), std::string::npos);
}

// Passed where no draw is expected. ADD_FAILURE does not end the test, so a number still has to be
// returned.
int NoRandom(int) {
    ADD_FAILURE() << "sorting must not draw random numbers";
    return 0;
}

TEST(PictureList, SortsByUpperCasedNameAsUnsignedBytes) {
    // The sort key is what follows the last backslash or colon, with ASCII letters upper-cased.
    // Its bytes compare as unsigned: "zz" becomes "ZZ", starting with 0x5A, and so comes before
    // 0xC9 and 0xE9. As signed chars those two would be negative and would come first.
    const struct {
        TPictureList input;
        TSortOrder order;
        TPictureList expected;
    } cases[] = {
        {{"C:\\P\\b.jpg", "C:\\P\\A.BMP", "C:\\P\\c.Gif"},
         soAscending,
         {"C:\\P\\A.BMP", "C:\\P\\b.jpg", "C:\\P\\c.Gif"}},
        {{"C:\\P\\b.jpg", "C:\\P\\A.BMP", "C:\\P\\c.Gif"},
         soDescending,
         {"C:\\P\\c.Gif", "C:\\P\\b.jpg", "C:\\P\\A.BMP"}},
        // '_' (0x5F) sorts after every capital letter.
        {{"C:\\P\\_x.bmp", "C:\\P\\Z.bmp"}, soAscending, {"C:\\P\\Z.bmp", "C:\\P\\_x.bmp"}},
        // Directories take no part: names of two directories interleave.
        {{"C:\\Zoo\\b.jpg", "C:\\Zoo\\d.jpg", "D:\\Apes\\a.jpg", "D:\\Apes\\c.jpg"},
         soAscending,
         {"D:\\Apes\\a.jpg", "C:\\Zoo\\b.jpg", "D:\\Apes\\c.jpg", "C:\\Zoo\\d.jpg"}},
        // A key that is a prefix of another comes first; '.' (0x2E) is below 'C'.
        {{"C:\\abc.jpg", "C:\\ab.jpg", "C:\\ab.jpg.jpg"}, soAscending, {"C:\\ab.jpg", "C:\\ab.jpg.jpg", "C:\\abc.jpg"}},
        // Bytes above 0x7F are larger than any ASCII byte and are not folded.
        {{"C:\\\xE9t\xE9.jpg", "C:\\zz.jpg", "C:\\\xC9t\xE9.jpg"},
         soAscending,
         {"C:\\zz.jpg", "C:\\\xC9t\xE9.jpg", "C:\\\xE9t\xE9.jpg"}},
        // A drive-relative path: the key starts after the colon.
        {{"C:b.jpg", "D:\\a.jpg"}, soAscending, {"D:\\a.jpg", "C:b.jpg"}},
    };
    for (const auto& c : cases) {
        // Ordering works in place, so the constant case is copied first.
        TPictureList list = c.input;
        OrderPictureList(list, c.order, NoRandom);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(PictureList, RandomOrderIsNTranspositionsDrawnAThenB) {
    TPictureList list{"C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg", "C:\\d.jpg"};
    // Draws: a=0,b=3 | a=1,b=1 | a=2,b=0 | a=3,b=2
    const int draws[] = {0, 3, 1, 1, 2, 0, 3, 2};
    std::vector<int> limits;
    int next = 0;
    // The callback gets the exclusive upper limit of the draw and hands out the prepared numbers
    // in turn. Two are used per entry, so four entries consume all eight.
    OrderPictureList(list, soRandom, [&](int n) {
        limits.push_back(n);
        return draws[next++];
    });
    // The limit stays at the full list length for all eight draws. A shuffle that narrowed its
    // range as it went would pass smaller numbers here.
    EXPECT_EQ(limits, std::vector<int>(8, 4));
    // a,b,c,d -> swap 3,0: d,b,c,a -> nothing -> swap 0,2: c,b,d,a -> swap 2,3: c,b,a,d
    EXPECT_EQ(list, (TPictureList{"C:\\c.jpg", "C:\\b.jpg", "C:\\a.jpg", "C:\\d.jpg"}));
}

TEST(PictureList, RandomOrderKeepsEveryEntry) {
    TPictureList list;
    for (int i = 0; i < 500; ++i) list.push_back("C:\\p" + std::to_string(i) + ".jpg");
    // A fixed seed makes the engine give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 generator(7);
    TPictureList ordered = list;
    // The distribution includes both its ends, hence n - 1 to stay below the limit.
    OrderPictureList(ordered, soRandom, [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); });
    EXPECT_NE(ordered, list);
    // Sorting both lists takes the order out of the comparison, so a lost or doubled entry shows
    // up as a difference.
    std::sort(ordered.begin(), ordered.end());
    std::sort(list.begin(), list.end());
    EXPECT_EQ(ordered, list);
}

// The next index is one higher and wraps to 0 at the end: 2 of 3 leads to 0. A list with one
// picture stays on index 0.
TEST(PictureList, IndexWalksCyclically) {
    EXPECT_EQ(NextPictureIndex(0, 3), 1);
    EXPECT_EQ(NextPictureIndex(1, 3), 2);
    EXPECT_EQ(NextPictureIndex(2, 3), 0);
    EXPECT_EQ(NextPictureIndex(0, 1), 0);
}

}  // namespace
}  // namespace vistello

namespace vistello {
namespace {

// A folder tree by folder path (ending in a backslash). Folders listed in
// `same` are links: their identity is that of the folder they point to.
class FakeTree : public TDirectoryLister {
public:
    // The defaults describe a visible file, so an entry can be given by its name alone.
    struct Entry {
        std::string name;
        bool directory = false;
        bool hidden = false;
    };
    std::map<std::string, std::vector<Entry>> folders;
    // Links and targets both need their final backslash because they are matched as plain text:
    // without it, a link named "Back" would also catch a folder named "Backup".
    std::map<std::string, std::string> same;
    std::vector<std::string> listed;

    bool ListEntries(const std::string&, const std::function<void(std::string_view)>&) override {
        // A subfolder walk has to know which entries are folders, and names alone cannot tell it.
        // A call to this plain search is therefore a failure.
        ADD_FAILURE() << "the walk asks for entries with their kind";
        return false;
    }
    bool ListDetailed(const std::string& pattern, const std::function<void(const TDirectoryEntry&)>& onEntry) override {
        // Cuts the three characters "*.*" off the pattern, so "C:\P\*.*" gives the key "C:\P\".
        // The log below keeps the pattern as it was asked for, with links unresolved.
        const std::string folder = Target(pattern.substr(0, pattern.size() - 3));
        listed.push_back(pattern);
        const auto it = folders.find(folder);
        if (it == folders.end()) return false;
        for (const Entry& e : it->second) onEntry({e.name, e.directory, e.hidden, {}});
        return true;
    }
    std::optional<TFolderIdentity> FolderIdentity(const std::string& folder) override {
        const std::string target = Target(folder);
        if (!folders.contains(target)) return std::nullopt;
        // The hash is taken from the resolved path, so a folder and a link to it get equal
        // identities. The lookup is case-sensitive, which means that a folder spelt in another
        // case has no identity here.
        return TFolderIdentity{7, 0, std::hash<std::string>{}(target)};
    }

private:
    // A path through a link leads to the linked folder's contents.
    std::string Target(std::string folder) const {
        // Replacing one link can bring another into play, so the passes repeat until nothing
        // changes. With the links of the loop test, "C:\P\2024\Same\Back\" first becomes
        // "C:\P\2024\Holiday\Back\" and in the next pass "C:\P\". A target must not itself begin
        // with a link that leads back to it, or this would not end.
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& [link, target] : same)
                if (folder.rfind(link, 0) == 0) {
                    // Just the leading part is exchanged. What follows the link is kept, so deeper
                    // folders can be reached through it.
                    folder = target + folder.substr(link.size());
                    changed = true;
                }
        }
        return folder;
    }
};

FakeTree::Entry Dir(const char* name, bool hidden = false) { return {name, true, hidden}; }
FakeTree::Entry File(const char* name) { return {name, false, false}; }

// The default limit is far above the largest tree in these tests, which has 500 pictures, so it
// takes effect only where a test passes a smaller one.
TPictureListOptions Subfolders(std::size_t max = 100000) {
    TPictureListOptions options;
    options.IncludeSubfolders = true;
    options.MaxPictures = max;
    return options;
}

// Five pictures in five visible folders can be found here, and later tests count on both numbers.
// secret.jpg lies in a hidden folder, while sea.png and notes.txt are not among the classic types.
// Each caller gets its own copy to change.
FakeTree Library() {
    FakeTree tree;
    tree.folders["C:\\P\\"] = {
        Dir("."), Dir(".."), File("top.jpg"), Dir("2024"), Dir("Old.jpg"), Dir("$Hidden", true), File("notes.txt")};
    tree.folders["C:\\P\\2024\\"] = {Dir("."), Dir(".."), Dir("Holiday"), File("a.bmp")};
    tree.folders["C:\\P\\2024\\Holiday\\"] = {File("beach.JPG"), File("sea.png"), Dir("Deeper")};
    tree.folders["C:\\P\\2024\\Holiday\\Deeper\\"] = {File("deep.gif")};
    tree.folders["C:\\P\\Old.jpg\\"] = {File("scan.tif")};
    tree.folders["C:\\P\\$Hidden\\"] = {File("secret.jpg")};
    return tree;
}

TEST(PictureWalk, EveryDepthInSearchOrderHiddenAndSystemFoldersSkipped) {
    FakeTree tree = Library();
    // A folder's own pictures come before those of its subfolders: a.bmp precedes beach.JPG
    // although Holiday is found before a.bmp. Each subfolder is then finished to its full depth
    // before the next one, so Deeper comes before Old.jpg.
    const TPictureList list = BuildPictureList(WithDirectories({{"C:\\P\\", true}}), tree, Subfolders());
    // Folders are folders here, whatever their names: "Old.jpg" is entered, not listed.
    EXPECT_EQ(list, (TPictureList{"C:\\P\\top.jpg", "C:\\P\\2024\\a.bmp", "C:\\P\\2024\\Holiday\\beach.JPG",
                                  "C:\\P\\2024\\Holiday\\Deeper\\deep.gif", "C:\\P\\Old.jpg\\scan.tif"}));
    // Without the option, today's list: this folder only, a folder named like a picture listed.
    TSettings flat = WithDirectories({{"C:\\P\\", true}});
    FakeLister lister;
    lister.dirs["C:\\P\\*.*"] = {".", "..", "top.jpg", "2024", "Old.jpg", "sea.png"};
    EXPECT_EQ(BuildPictureList(flat, lister, TPictureListOptions{}),
              (TPictureList{"C:\\P\\top.jpg", "C:\\P\\Old.jpg"}));
}

TEST(PictureWalk, LinksThatLoopBackAndNestedCheckedFoldersAreWalkedOnce) {
    FakeTree tree = Library();
    // C:\P\2024\Holiday\Back is a link to C:\P\ itself; C:\P\2024\Same links to Holiday.
    tree.folders["C:\\P\\2024\\Holiday\\"].push_back(Dir("Back"));
    tree.folders["C:\\P\\2024\\"].push_back(Dir("Same"));
    tree.same["C:\\P\\2024\\Holiday\\Back\\"] = "C:\\P\\";
    tree.same["C:\\P\\2024\\Same\\"] = "C:\\P\\2024\\Holiday\\";
    // The second selection lies inside the first and must add nothing. The third differs in case
    // and lacks its backslash, and the fake tree knows no folder by that spelling.
    const TSettings settings = WithDirectories({{"C:\\P\\", true}, {"C:\\P\\2024\\", true}, {"c:\\p", true}});
    const TPictureList list = BuildPictureList(settings, tree, Subfolders());
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << "a picture listed twice";
    // Five folders are enough to find everything. The limit allows a few repeated searches but not
    // a walk that keeps following the links round.
    EXPECT_LT(tree.listed.size(), 12u);
}

TEST(PictureWalk, UncheckedFoldersInsideCheckedOnesAreLeftOutWithAllBelowThem) {
    // The cases below pick from this list by index: 0 top.jpg, 1 a.bmp, 2 beach.JPG, 3 deep.gif, 4
    // scan.tif.
    const TPictureList all{"C:\\P\\top.jpg", "C:\\P\\2024\\a.bmp", "C:\\P\\2024\\Holiday\\beach.JPG",
                           "C:\\P\\2024\\Holiday\\Deeper\\deep.gif", "C:\\P\\Old.jpg\\scan.tif"};
    // In the first case the tree has no identity for "c:\p\2024", so the folder has to be
    // recognised by its spelling, with case and the final backslash ignored. In the third, Holiday
    // is a starting point of its own, so its pictures follow those of C:\P\. In the last,
    // "C:\P\20" is the beginning of "C:\P\2024\" as text but does not end at a backslash, so it
    // matches no folder.
    const struct {
        const char* what;
        std::vector<TDirSelection> dirs;
        TPictureList expected;
    } cases[] = {
        {"a subfolder left out, spelt in another case and without its backslash",
         {{"C:\\P\\", true}, {"c:\\p\\2024", false}},
         {"C:\\P\\top.jpg", "C:\\P\\Old.jpg\\scan.tif"}},
        {"a deeper one only",
         {{"C:\\P\\", true}, {"C:\\P\\2024\\Holiday\\Deeper\\", false}},
         {all[0], all[1], all[2], all[4]}},
        {"a checked folder below a left-out one is still shown",
         {{"C:\\P\\", true}, {"C:\\P\\2024\\", false}, {"C:\\P\\2024\\Holiday\\", true}},
         {"C:\\P\\top.jpg", "C:\\P\\Old.jpg\\scan.tif", all[2], all[3]}},
        {"the checked folder itself unchecked further down the list stays in",
         {{"C:\\P\\", true}, {"C:\\P\\", false}},
         all},
        {"an unchecked folder outside every checked one changes nothing",
         {{"C:\\P\\2024\\", true}, {"C:\\P\\", false}},
         {all[1], all[2], all[3]}},
        {"a name that only begins like the folder is no folder inside it",
         {{"C:\\P\\", true}, {"C:\\P\\20", false}},
         all},
    };
    for (const auto& c : cases) {
        FakeTree tree = Library();
        TSettings settings;
        for (const TDirSelection& d : c.dirs) settings.AddDirectory(d);
        EXPECT_EQ(BuildPictureList(settings, tree, Subfolders()), c.expected) << c.what;
    }

    // Reached through a link, a folder left out stays out: it is known by its identity.
    FakeTree linked = Library();
    linked.folders["C:\\P\\"].push_back(Dir("Shortcut"));
    linked.same["C:\\P\\Shortcut\\"] = "C:\\P\\2024\\";
    EXPECT_EQ(BuildPictureList(WithDirectories({{"C:\\P\\", true}, {"C:\\P\\2024\\", false}}), linked, Subfolders()),
              (TPictureList{"C:\\P\\top.jpg", "C:\\P\\Old.jpg\\scan.tif"}));

    // Without subfolders nothing is walked below a checked folder, so nothing is left out.
    FakeLister flat;
    flat.dirs["C:\\P\\*.*"] = {"top.jpg"};
    EXPECT_EQ(
        BuildPictureList(WithDirectories({{"C:\\P\\", true}, {"C:\\P\\2024\\", false}}), flat, TPictureListOptions{}),
        (TPictureList{"C:\\P\\top.jpg"}));
}

TEST(PictureWalk, TellsTheFirstPictureFoundOnceWhileItGoesOn) {
    FakeTree tree = Library();
    std::vector<std::string> told;
    std::size_t listedWhenTold = 0;
    TPictureListOptions options = Subfolders();
    options.OnFirstPicture = [&](const std::string& path) {
        told.push_back(path);
        listedWhenTold = tree.listed.size();
    };
    const TPictureList list = BuildPictureList(WithDirectories({{"C:\\P\\", true}}), tree, options);
    EXPECT_EQ(told, (std::vector<std::string>{"C:\\P\\top.jpg"}));
    EXPECT_EQ(listedWhenTold, 1u) << "told after the first folder, not after the walk";
    EXPECT_EQ(list.size(), 5u);
}

TEST(PictureWalk, AKeepTestLeavesPicturesOutAndTheOrderStands) {
    // Favourites: a test made once per thread; the pictures it refuses are
    // left out, in the walk and in a single folder, and the rest keep the
    // order they were found in, however the threads share them.
    std::atomic<int> made{0};
    const auto options = [&](TPictureListOptions o, unsigned threads) {
        o.KeepThreads = threads;
        o.MakeKeepTest = [&made] {
            ++made;
            // The decision rests on the path alone and the stamp is ignored, so the result does
            // not depend on which thread asks.
            return [](const std::string& path, TFileStamp) { return path.find("beach") == std::string::npos; };
        };
        return o;
    };
    for (unsigned threads : {1u, 4u}) {
        made = 0;
        FakeTree tree = Library();
        std::vector<std::string> told;
        TPictureListOptions walk = options(Subfolders(), threads);
        walk.OnFirstPicture = [&](const std::string& path) { told.push_back(path); };
        EXPECT_EQ(BuildPictureList(WithDirectories({{"C:\\P\\", true}}), tree, walk),
                  (TPictureList{"C:\\P\\top.jpg", "C:\\P\\2024\\a.bmp", "C:\\P\\2024\\Holiday\\Deeper\\deep.gif",
                                "C:\\P\\Old.jpg\\scan.tif"}))
            << threads;
        // Checked before the flat build below, which uses the same counter and would raise it
        // further.
        EXPECT_EQ(made, static_cast<int>(threads));
        EXPECT_EQ(told, (std::vector<std::string>{"C:\\P\\top.jpg"}));

        FakeLister flat;
        // Every third name, from 0 to 39, begins with "beach", so 14 pictures are refused and 26
        // stay. They are spread through the folder, so results put together in the wrong order
        // would show.
        for (int i = 0; i < 40; ++i)
            flat.dirs["C:\\F\\*.*"].push_back((i % 3 ? "p" : "beach") + std::to_string(i) + ".jpg");
        TPictureList expected;
        for (int i = 0; i < 40; ++i)
            if (i % 3) expected.push_back("C:\\F\\p" + std::to_string(i) + ".jpg");
        EXPECT_EQ(BuildPictureList(WithDirectories({{"C:\\F\\", true}}), flat, options(TPictureListOptions{}, threads)),
                  expected)
            << threads;
    }
    // The limit counts the pictures kept.
    FakeTree big;
    for (int i = 0; i < 30; ++i)
        big.folders["C:\\B\\"].push_back({(i % 2 ? "beach" : "p") + std::to_string(i) + ".jpg"});
    // Of the 30 pictures, the 15 with even numbers are kept. Were the limit to count pictures
    // found, the first ten would leave just five.
    EXPECT_EQ(BuildPictureList(WithDirectories({{"C:\\B\\", true}}), big, options(Subfolders(10), 2)).size(), 10u);
}

TEST(PictureWalk, TheSearchGoesOnWhileAFolderIsTested) {
    // The first folder's picture is kept only once every folder has been
    // searched: a walk that waited for each folder's tests would never get there.
    struct CountingTree : FakeTree {
        // Atomic because the keep test reads it on a worker thread while the search is still
        // raising it.
        std::atomic<int> searches{0};
        bool ListDetailed(const std::string& pattern,
                          const std::function<void(const TDirectoryEntry&)>& onEntry) override {
            ++searches;
            return FakeTree::ListDetailed(pattern, onEntry);
        }
    };
    CountingTree tree;
    // Just the folders are taken over, since a FakeTree cannot be assigned to the derived type.
    // There are no links to copy.
    tree.folders = Library().folders;
    TPictureListOptions options = Subfolders();
    // With a single test thread, the waiting test holds up the other tests too, so progress can
    // come from the search alone.
    options.KeepThreads = 1;
    options.MakeKeepTest = [&tree] {
        return [&tree](const std::string& path, TFileStamp) {
            if (path != "C:\\P\\top.jpg") return true;
            // The deadline turns a walk that waits for its tests into a failure instead of a hang:
            // after ten seconds top.jpg is refused and is then missing from the list.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Five is the number of visible folders in Library(), so this waits until the last of
            // them has been searched.
            while (tree.searches < 5 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return tree.searches >= 5;
        };
    };
    EXPECT_EQ(BuildPictureList(WithDirectories({{"C:\\P\\", true}}), tree, options),
              (TPictureList{"C:\\P\\top.jpg", "C:\\P\\2024\\a.bmp", "C:\\P\\2024\\Holiday\\beach.JPG",
                            "C:\\P\\2024\\Holiday\\Deeper\\deep.gif", "C:\\P\\Old.jpg\\scan.tif"}));
}

TEST(PictureWalk, PicturesWhoseAnswerIsKnownNeverReachTheTest) {
    // The ratings cache's answers: a.bmp known refused, deep.gif known kept
    // (though the test would refuse it); the rest are tested.
    std::mutex mutex;
    std::vector<std::string> asked;
    TPictureListOptions options = Subfolders();
    options.MakeKeepTest = [&] {
        return [&](const std::string& path, TFileStamp) {
            // Several threads can run their tests at once, and they share this one vector.
            std::lock_guard lock(mutex);
            asked.push_back(path);
            return path.find("beach") == std::string::npos && path.find("deep") == std::string::npos;
        };
    };
    // There are three answers: false drops the picture, true keeps it, and an empty optional
    // passes it on to the keep test.
    options.KnownKeep = [](const std::string& path, TFileStamp) -> std::optional<bool> {
        if (path.ends_with("a.bmp")) return false;
        if (path.ends_with("deep.gif")) return true;
        return std::nullopt;
    };
    for (unsigned threads : {1u, 3u}) {
        asked.clear();
        options.KeepThreads = threads;
        FakeTree tree = Library();
        EXPECT_EQ(
            BuildPictureList(WithDirectories({{"C:\\P\\", true}}), tree, options),
            (TPictureList{"C:\\P\\top.jpg", "C:\\P\\2024\\Holiday\\Deeper\\deep.gif", "C:\\P\\Old.jpg\\scan.tif"}));
        // The order of the questions depends on how the threads take turns, so it is sorted away.
        // The list itself is compared unsorted, since its order must hold.
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(asked, (std::vector<std::string>{"C:\\P\\2024\\Holiday\\beach.JPG", "C:\\P\\Old.jpg\\scan.tif",
                                                   "C:\\P\\top.jpg"}));
    }
}

TEST(PictureWalk, RandomOrderTellsARandomPictureOfTheFirstBatch) {
    // Two folders of 3 pictures, then a third: with a batch of 5 the
    // picture is drawn once the second folder is done, from all 6 found.
    FakeTree tree;
    tree.folders["C:\\R\\"] = {File("a0.jpg"), File("a1.jpg"), File("a2.jpg"), Dir("b"), Dir("c")};
    tree.folders["C:\\R\\b\\"] = {File("b0.jpg"), File("b1.jpg"), File("b2.jpg")};
    tree.folders["C:\\R\\c\\"] = {File("c0.jpg")};
    const TSettings settings = WithDirectories({{"C:\\R\\", true}});
    const struct {
        int drawn;  // what the random function gives; -1: no choice (Ascending, Descending)
        std::size_t batch;
        std::vector<std::string> told;
        int range;  // the n the random function was asked for
    } cases[] = {
        {-1, 5, {"C:\\R\\a0.jpg"}, 0},
        {0, 5, {"C:\\R\\a0.jpg"}, 6},
        {4, 5, {"C:\\R\\b\\b1.jpg"}, 6},
        {5, 5, {"C:\\R\\b\\b2.jpg"}, 6},
        {99, 5, {"C:\\R\\b\\b2.jpg"}, 6},  // a draw out of range is brought in
        {1, 3, {"C:\\R\\a1.jpg"}, 3},      // the first folder is batch enough
        {1, 8, {}, 0},                     // a tree smaller than the batch: nothing early
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        std::vector<std::string> told;
        int range = 0;
        TPictureListOptions options = Subfolders();
        options.FirstBatch = c.batch;
        options.OnFirstPicture = [&](const std::string& path) { told.push_back(path); };
        // For -1 the choice is left unset, and the first picture found is then reported without a
        // draw.
        if (c.drawn >= 0)
            options.FirstPictureChoice = [&](int n) {
                range = n;
                return c.drawn;
            };
        // The picture told early does not affect the list, which holds all 7 in each case.
        EXPECT_EQ(BuildPictureList(settings, tree, options).size(), 7u);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(range, c.range);
    }
}

TEST(PictureWalk, StopsAtTheLimitAndWhenCancelled) {
    FakeTree tree;
    for (int f = 0; f < 50; ++f) {
        const std::string folder = "C:\\Big\\" + std::to_string(f) + "\\";
        tree.folders["C:\\Big\\"].push_back({std::to_string(f), true, false});
        for (int i = 0; i < 10; ++i) tree.folders[folder].push_back({std::to_string(i) + ".jpg", false, false});
    }
    const TSettings settings = WithDirectories({{"C:\\Big\\", true}, {"C:\\Other\\", true}});
    // The limit falls inside a folder: twelve folders give 120 pictures and the thirteenth adds 3
    // before the walk stops.
    EXPECT_EQ(BuildPictureList(settings, tree, Subfolders(123)).size(), 123u);
    EXPECT_EQ(BuildPictureList(settings, tree, Subfolders()).size(), 500u);

    int asked = 0;
    TPictureListOptions options = Subfolders();
    // The first three questions are answered with no and those after with yes. What was found up
    // to then is returned, and it must come from fewer than five full folders.
    options.Cancelled = [&] { return ++asked > 3; };
    EXPECT_LT(BuildPictureList(settings, tree, options).size(), 50u);
}

TEST(PictureTypes, ClassicFourOrWhatTheDecodersDeclare) {
    const TPictureTypes classic = TPictureTypes::Classic();
    // Extensions may come with or without their dot and in either case. "." and "" name no
    // extension and must add nothing, or "a." would be accepted. ".tif" is not in this list, so
    // the classic set accepts a name that this one refuses.
    const TPictureTypes all = TPictureTypes::FromExtensions({".bmp", ".JPG", "jpeg", ".png", ".heic", ".", ""});
    const struct {
        const char* name;
        bool classic;
        bool all;
    } cases[] = {
        {"a.JPG", true, true},  {"a.jpeg", false, true}, {"a.Png", false, true}, {"a.HEIC", false, true},
        {"a.tif", true, false}, {"png", false, false},   {"a.", false, false},   {"a.png.txt", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classic.Accepts(c.name), c.classic) << c.name;
        EXPECT_EQ(all.Accepts(c.name), c.all) << c.name;
    }

    // Fresh settings give a flat list of the classic types, even though the wider set is passed
    // in. That set is used once the settings ask for it.
    TSettings s;
    EXPECT_FALSE(TPictureListOptions::From(s, all).IncludeSubfolders);
    EXPECT_FALSE(TPictureListOptions::From(s, all).Types.Accepts("x.png"));
    s.SetIncludeSubfolders(true);
    s.SetAllPictureTypes(true);
    EXPECT_TRUE(TPictureListOptions::From(s, all).IncludeSubfolders);
    EXPECT_TRUE(TPictureListOptions::From(s, all).Types.Accepts("x.png"));
}

TEST(PictureWalk, SortOrdersOverTheWholeListByFullPath) {
    TPictureList list{"C:\\P\\b\\z.jpg", "C:\\P\\a.jpg", "C:\\P\\B\\a.jpg", "C:\\P\\_x\\a.jpg", "C:\\P\\c.jpg"};
    const auto never = [](int) -> int {
        ADD_FAILURE();
        return 0;
    };
    // The last argument makes the full path the key instead of the name. By name alone the three
    // files called a.jpg would stand together; here their folders keep them apart.
    OrderPictureList(list, soAscending, never, true);
    // Upper-cased full paths: folders and names together, "_" after the letters.
    EXPECT_EQ(list,
              (TPictureList{"C:\\P\\a.jpg", "C:\\P\\B\\a.jpg", "C:\\P\\b\\z.jpg", "C:\\P\\c.jpg", "C:\\P\\_x\\a.jpg"}));
    // The input is the ascending result from above, so the two ends must change places.
    OrderPictureList(list, soDescending, never, true);
    EXPECT_EQ(list.front(), "C:\\P\\_x\\a.jpg");
    EXPECT_EQ(list.back(), "C:\\P\\a.jpg");
}

}  // namespace
}  // namespace vistello
