/*
 * Runs one background thread that takes turns scouting ahead and saving the deck's state. Callers
 * only set flags under the mutex and wake the thread, which drops the lock before it scouts or
 * writes, so Dealt does not wait for slow work. Finish asks for the last save and waits a limited
 * time for it.
 */
#include "DeckKeeper.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace vistello {

// Shared with the thread, so that a thread left to finish a slow write
// still has what it touches.
struct TDeckKeeper::State {
    std::shared_ptr<TPictureDeck> deck;
    Writer write;
    Scout scout;
    std::chrono::milliseconds interval;

    std::mutex mutex;
    std::condition_variable changed;
    bool scoutWanted = false;
    bool finishing = false;
    bool finished = false;
    // Set before the thread starts and afterwards touched only by that thread, so it needs no
    // lock.
    std::uint64_t written = 0;  // the deck's Changes() at the last write
    std::thread thread;

    void SaveIfChanged() {
        // The count is read before the state: a change that lands between the two leaves `written`
        // behind, which costs one more write instead of losing the change.
        const std::uint64_t changes = deck->Changes();
        if (changes == written) return;
        try {
            write(WriteDeckState(deck->State()));
            written = changes;
        } catch (...) {
            // Kept for the next write.
        }
    }

    void Run() {
        std::unique_lock lock(mutex);
        auto nextSave = std::chrono::steady_clock::now() + interval;
        while (!finishing) {
            // The condition is tested before sleeping, so a request made while the lock was
            // released is not missed.
            changed.wait_until(lock, nextSave, [&] { return finishing || scoutWanted; });
            if (finishing) break;
            const bool scoutNow = scoutWanted;
            // Cleared before the scout runs, so a deal during the run brings another round.
            // Several deals before it merge into one.
            scoutWanted = false;
            lock.unlock();
            if (scoutNow && scout) {
                // An exception that left the thread function would end the whole process.
                try {
                    scout();
                } catch (...) {
                }
            }
            // Goes by the clock, not by why the wait ended: frequent deals could otherwise keep
            // waking the loop early and put off the save.
            if (std::chrono::steady_clock::now() >= nextSave) {
                SaveIfChanged();
                nextSave = std::chrono::steady_clock::now() + interval;
            }
            lock.lock();
        }
        lock.unlock();
        SaveIfChanged();
        lock.lock();
        finished = true;
        changed.notify_all();
    }
};

TDeckKeeper::TDeckKeeper(std::shared_ptr<TPictureDeck> deck, Writer write, Scout scout,
                         std::chrono::milliseconds interval)
    : state_(std::make_shared<State>()) {
    state_->deck = std::move(deck);
    state_->write = std::move(write);
    state_->scout = std::move(scout);
    state_->interval = interval;
    state_->scoutWanted = static_cast<bool>(state_->scout);
    // The deck as handed over counts as already saved, so nothing is written until it changes.
    state_->written = state_->deck->Changes();
    state_->thread = std::thread([state = state_] { state->Run(); });
}

TDeckKeeper::~TDeckKeeper() { Finish(); }

void TDeckKeeper::Dealt() {
    std::lock_guard lock(state_->mutex);
    if (!state_->scout) return;
    state_->scoutWanted = true;
    state_->changed.notify_all();
}

bool TDeckKeeper::Finish(std::chrono::milliseconds patience) {
    std::unique_lock lock(state_->mutex);
    // A later call finds the thread joined or detached and only reports whether it has ended,
    // without waiting again.
    if (!state_->thread.joinable()) return state_->finished;
    state_->finishing = true;
    state_->changed.notify_all();
    const bool ended = state_->changed.wait_for(lock, patience, [&] { return state_->finished; });
    lock.unlock();
    if (ended)
        state_->thread.join();
    else
        state_->thread.detach();
    return ended;
}

}  // namespace vistello
