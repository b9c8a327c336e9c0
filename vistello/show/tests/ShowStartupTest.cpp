/*
 * Tests the start-up sequence of the show against a shell that only logs what it is told to do.
 * WindowShown starts the gathering; after that the worker's notices bring the list, a ready
 * picture or neither, and lead through the first picture or an early show to the running show. An
 * empty list without an early picture, or an accepted close, ends it. Most tests compare the whole
 * log, so a call too many or in the wrong order fails as surely as a missing one.
 */
#include "ShowStartup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistello {
namespace {

using ::testing::ElementsAre;
using TStage = TShowStartup::TStage;

// The comma is added only once there is text before it: a and b give "a,b", and an empty list
// gives an empty string.
std::string Joined(const TPictureList& list) {
    std::string text;
    for (const std::string& path : list) text += (text.empty() ? "" : ",") + path;
    return text;
}

// Logs what the start-up has the form do.
struct RecordingShell : TStartupShell {
    std::vector<std::string> log;
    std::size_t covers = 0;
    // The answer CloseQuery gives; false plays a user who does not get past the query.
    bool allowClose = true;
    TShowStartup* startup = nullptr;  // for input that arrives during the close query
    int inputsDuringQuery = 0;

    void GatherList() override { log.push_back("gather"); }
    void EndWithoutPictures() override { log.push_back("no pictures"); }
    void StartWithReady() override { log.push_back("start with ready"); }
    // The flag shows up in the log only when set, so "begin a" also states that no switching was
    // asked for.
    void Begin(TPictureList share, bool switching) override {
        log.push_back("begin " + Joined(share) + (switching ? " switching" : ""));
    }
    void ContinueWith(TPictureList share, bool switching) override {
        log.push_back("continue " + Joined(share) + (switching ? " switching" : ""));
    }
    void StartShow() override { log.push_back("start"); }
    void PictureReady() override { log.push_back("ready"); }
    // Read anew at each call, so a test can change the number of covers halfway.
    std::size_t CoverCount() override { return covers; }
    void StartCoverShows(std::vector<TPictureList> shares) override {
        std::string text = "covers";
        for (const TPictureList& share : shares) text += " [" + Joined(share) + "]";
        log.push_back(text);
    }
    void EndCoverShows() override { log.push_back("end covers"); }
    void LayoutCovers() override { log.push_back("layout covers"); }
    // Input is called from inside the query, before it has answered. If the start-up did not guard
    // against that, further "close query" entries would appear in the log.
    bool CloseQuery() override {
        log.push_back("close query");
        for (int i = 0; i < inputsDuringQuery; ++i) startup->Input();
        return allowClose;
    }
    void Close() override { log.push_back("close"); }
};

// The shell is declared before the start-up because the latter is constructed with it. The
// constructor already shows the window, so each test using this begins in the Gathering stage with
// "gather" as its first log entry.
struct Fixture {
    RecordingShell shell;
    TShowStartup startup{shell};
    Fixture() {
        shell.startup = &startup;
        startup.WindowShown();
    }
    // No list (nullopt) and an empty list are different notices: the first says nothing about the
    // walk, the second says that it found no pictures.
    void Notice(std::optional<TPictureList> list, std::optional<std::string> ready = std::nullopt) {
        startup.WorkerReady(std::move(list), ready);
    }
};

TEST(ShowStartup, TheWindowComesFirstThenTheWalk) {
    RecordingShell shell;
    TShowStartup startup(shell);
    startup.WorkerReady(TPictureList{"a"}, std::string("a"));  // nothing asked yet: no such notice counts
    EXPECT_TRUE(shell.log.empty());
    startup.WindowShown();
    // Showing the window a second time must not start a second walk.
    startup.WindowShown();
    EXPECT_THAT(shell.log, ElementsAre("gather"));
    EXPECT_EQ(startup.Stage(), TStage::Gathering);
}

TEST(ShowStartup, TheListFirstThenItsFirstPicture) {
    Fixture f;
    f.Notice(TPictureList{"a", "b"});
    EXPECT_EQ(f.startup.Stage(), TStage::FirstPicture);
    f.Notice(std::nullopt);  // nothing ready yet
    f.Notice(std::nullopt, "a");
    f.Notice(std::nullopt, "b");
    // The notice without content leaves no entry; "a" starts the show, and only "b" after it is
    // passed on as a ready picture.
    EXPECT_THAT(f.shell.log, ElementsAre("gather", "begin a,b switching", "start", "ready"));
    EXPECT_EQ(f.startup.Stage(), TStage::Running);
}

TEST(ShowStartup, AnEarlyPictureShowsAloneUntilTheListTakesOver) {
    Fixture f;
    f.Notice(std::nullopt, "x\\early");
    EXPECT_EQ(f.startup.Stage(), TStage::EarlyShow);
    f.Notice(std::nullopt, "x\\early");  // prepared again for the next round: no switch yet
    // The early picture is already on screen, so the list leads straight to Running, with
    // "continue" in place of "begin" and no second start.
    f.Notice(TPictureList{"a", "x\\early", "b"});
    f.Notice(std::nullopt, "b");
    EXPECT_THAT(f.shell.log, ElementsAre("gather", "start with ready", "continue a,x\\early,b switching", "ready"));
    EXPECT_EQ(f.startup.Stage(), TStage::Running);
}

TEST(ShowStartup, ListsOfOneOrNone) {
    const struct {
        std::vector<std::optional<TPictureList>> lists;  // one notice each
        bool early;                                      // an early picture comes first
        std::vector<std::string> log;
        TStage stage;
    } cases[] = {
        {{TPictureList{}}, false, {"gather", "no pictures"}, TStage::Ended},
        {{TPictureList{"a"}}, false, {"gather", "begin a"}, TStage::FirstPicture},
        {{TPictureList{"e"}}, true, {"gather", "start with ready", "continue e"}, TStage::Running},
        // The early picture was deleted before the walk ended: it goes on alone.
        {{TPictureList{}}, true, {"gather", "start with ready"}, TStage::Running},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.early) f.Notice(std::nullopt, "e");
        // One picture leaves nothing to switch to, so those rows expect no " switching" in the
        // log.
        for (const auto& list : c.lists) f.Notice(list);
        EXPECT_EQ(f.shell.log, c.log);
        EXPECT_EQ(f.startup.Stage(), c.stage);
    }
}

TEST(ShowStartup, NoPicturesEndsItAndLaterNoticesDoNothing) {
    Fixture f;
    f.Notice(TPictureList{});
    f.Notice(std::nullopt, "a");
    f.startup.Input();
    f.startup.DisplayChanged();
    // Once ended, input does not even ask to close, and a display change lays out no covers.
    EXPECT_THAT(f.shell.log, ElementsAre("gather", "no pictures"));
}

TEST(ShowStartup, AFailedFirstPictureStartsTheShowAllTheSame) {
    // The worker's notice says a picture waits, loaded or not: every picture
    // failing still starts the show, which shows the error captions.
    Fixture f;
    f.Notice(TPictureList{"bad1", "bad2"});
    for (int i = 0; i < 3; ++i) f.Notice(std::nullopt, "bad");
    // Of the three notices the first starts the show and the other two count as ready pictures.
    EXPECT_THAT(f.shell.log, ElementsAre("gather", "begin bad1,bad2 switching", "start", "ready", "ready"));
}

TEST(ShowStartup, TheListIsDealtToTheCoversAndThePrimaryKeepsItsEarlyPicture) {
    {
        Fixture f;
        f.shell.covers = 2;
        f.Notice(TPictureList{"a", "b", "c", "d", "e"});
        // The list is dealt in turn, the primary first: a to the primary, b and c to the covers,
        // then d to the primary and e to the first cover. The covers' shows start before the
        // primary's.
        EXPECT_THAT(f.shell.log, ElementsAre("gather", "covers [b,e] [c]", "begin a,d switching"));
    }
    {
        Fixture f;
        f.shell.covers = 1;
        f.Notice(std::nullopt, "b");
        f.Notice(TPictureList{"a", "b", "c", "d"});
        // The early b counts as the primary's first card, and the rest is dealt on from there: a
        // to the cover, c to the primary, d to the cover.
        EXPECT_THAT(f.shell.log, ElementsAre("gather", "start with ready", "covers [a,d]", "continue b,c switching"));
    }
}

TEST(ShowStartup, InputAsksToCloseAtAnyStage) {
    // Before the first picture, during the early show and while running.
    for (int notices = 0; notices < 3; ++notices) {
        Fixture f;
        // No notice leaves the start-up gathering, one brings the early show, two the running
        // show.
        if (notices > 0) f.Notice(std::nullopt, "e");
        if (notices > 1) f.Notice(TPictureList{"a", "e"});
        // Clearing the log drops what led to each stage, so one expectation fits all three rounds.
        f.shell.log.clear();
        f.startup.Input();
        EXPECT_THAT(f.shell.log, ElementsAre("close query", "close"));
        EXPECT_EQ(f.startup.Stage(), TStage::Ended);
        f.Notice(TPictureList{"a"}, "a");  // the worker's last notice, after the close
        f.startup.Input();
        EXPECT_THAT(f.shell.log, ElementsAre("close query", "close"));
    }
}

TEST(ShowStartup, ARefusedCloseLetsTheStartUpGoOnAndInputDuringTheQueryAsksNothing) {
    Fixture f;
    f.shell.allowClose = false;
    f.shell.inputsDuringQuery = 3;  // keys pressed while the password dialog is open
    // One call from here and three from within the query must give a single "close query".
    f.startup.Input();
    EXPECT_EQ(f.startup.Stage(), TStage::Gathering);
    f.Notice(TPictureList{"a", "b"});
    f.Notice(std::nullopt, "a");
    // The refusal has changed nothing: the list and the first picture are handled as if no key had
    // been pressed.
    EXPECT_THAT(f.shell.log, ElementsAre("gather", "close query", "begin a,b switching", "start"));
}

TEST(ShowStartup, ADisplayChangeEndsTheCoversShowsAndTheListStillComes) {
    Fixture f;
    f.shell.covers = 1;
    f.startup.DisplayChanged();  // while gathering: new covers, the deal comes later
    f.Notice(TPictureList{"a", "b", "c"});
    f.Notice(std::nullopt, "a");
    f.shell.covers = 0;
    f.startup.DisplayChanged();  // while running: the primary goes on
    f.Notice(std::nullopt, "c");
    // The second display change brings no new deal: the log shows neither another "covers" nor
    // another "begin", and the primary goes on with its share of a and c.
    EXPECT_THAT(f.shell.log, ElementsAre("gather", "end covers", "layout covers", "covers [b]", "begin a,c switching",
                                         "start", "end covers", "layout covers", "ready"));
    EXPECT_EQ(f.startup.Stage(), TStage::Running);
}

}  // namespace
}  // namespace vistello
