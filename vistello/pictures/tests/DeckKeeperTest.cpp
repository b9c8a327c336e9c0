/*
 * Runs a TDeckKeeper at a short interval against callbacks that record what it does. The test
 * thread deals and shows pictures while the keeper writes and scouts on a thread of its own, and
 * the two meet through the mutex and condition variable in Record. Tests wait for a recorded event
 * before the next step, so that separate changes cannot merge into one write.
 */
#include "DeckKeeper.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace vistello {
namespace {

using namespace std::chrono_literals;
constexpr auto kLongEnough = 10s;  // only reached when the code under test is broken

// What the keeper wrote and scouted, from its thread.
struct Record {
    // Guards the fields below while the keeper's thread may still call back.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<std::uint8_t>> writes;
    std::set<std::thread::id> threads;
    int scouts = 0;
    // How many of the next writes are to throw; those are not added to writes.
    int failuresLeft = 0;

    // The callback holds a pointer to this record, so the record must outlive the keeper; the
    // tests declare it first.
    TDeckKeeper::Writer Writer() {
        return [this](const std::vector<std::uint8_t>& bytes) {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            if (failuresLeft > 0) {
                --failuresLeft;
                changed.notify_all();
                throw std::runtime_error("disk full");
            }
            writes.push_back(bytes);
            changed.notify_all();
        };
    }
    TDeckKeeper::Scout Scout() {
        return [this] {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++scouts;
            changed.notify_all();
        };
    }
    template <class Pred>
    bool WaitFor(Pred pred) {
        // The predicate runs with the mutex held and must not lock it again. A timeout returns
        // false, so a broken keeper fails the test instead of hanging it.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kLongEnough, pred);
    }
};

std::shared_ptr<TPictureDeck> Deck() {
    TPictureList library;
    for (int i = 0; i < 20; ++i) library.push_back("C:\\P\\" + std::to_string(i) + ".jpg");
    // Always picking the highest index allowed makes the deals the same in every run.
    return std::make_shared<TPictureDeck>(library, 7, std::nullopt, [](int n) { return n - 1; });
}

TEST(DeckKeeper, WritesNowAndThenAndAtTheEndOnlyWhatChangedAndNeverOnTheCallersThread) {
    Record record;
    const auto deck = Deck();
    TDeckKeeper keeper(deck, record.Writer(), {}, 20ms);
    // Five times the keeper's 20 ms, time enough for a needless write to show up.
    std::this_thread::sleep_for(100ms);
    {
        std::lock_guard lock(record.mutex);
        EXPECT_TRUE(record.writes.empty()) << "nothing shown, nothing to write";
    }
    deck->Shown(*deck->Deal());
    ASSERT_TRUE(record.WaitFor([&] { return record.writes.size() == 1; }));
    deck->Shown(*deck->Deal());
    // Whether the timer or Finish writes the second state, the total is two, because an unchanged
    // state is not written again.
    EXPECT_TRUE(keeper.Finish());
    ASSERT_EQ(record.writes.size(), 2u) << "the last state is written when the saver ends";
    EXPECT_EQ(ReadDeckState(record.writes.back()), deck->State());
    EXPECT_EQ(ReadDeckState(record.writes.back())->Shown, 2u);
    EXPECT_FALSE(record.threads.contains(std::this_thread::get_id()));
    EXPECT_TRUE(keeper.Finish()) << "twice is harmless";
}

TEST(DeckKeeper, AFailedWriteIsTriedAgainAndTheScoutRunsAfterEachDeal) {
    Record record;
    record.failuresLeft = 1;
    const auto deck = Deck();
    TDeckKeeper keeper(deck, record.Writer(), record.Scout(), 20ms);
    // Waiting here keeps the opening scout apart from the one that Dealt causes.
    ASSERT_TRUE(record.WaitFor([&] { return record.scouts == 1; })) << "the scout goes ahead before the first deal";
    deck->Shown(*deck->Deal());
    keeper.Dealt();
    ASSERT_TRUE(record.WaitFor([&] { return record.scouts == 2; }));
    ASSERT_TRUE(record.WaitFor([&] { return record.writes.size() == 1; })) << "after the failed write";
    // Shows that the failure really happened and the recorded write was a retry.
    EXPECT_EQ(record.failuresLeft, 0);
    EXPECT_TRUE(keeper.Finish());
    EXPECT_EQ(record.writes.size(), 1u) << "nothing new to write at the end";
}

}  // namespace
}  // namespace vistello
