// Keeps the deck's state file up to date, and the shape scout ahead of the
// deal, on a thread of its own: neither a write nor a header read ever runs
// on the window's thread. The state is written now and then while the saver
// runs (so a power cut loses at most one interval) and once more when it
// ends, each time only when pictures were shown since the last write.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "PictureDeck.h"

namespace vistello {

class TDeckKeeper {
public:
    // Writes the state file whole (atomically); may throw, and that write
    // is then lost: the next one tries again.
    using Writer = std::function<void(const std::vector<std::uint8_t>& bytes)>;
    using Scout = std::function<void()>;

    static constexpr std::chrono::milliseconds kSaveInterval{60000};
    static constexpr std::chrono::milliseconds kFinishPatience{2000};

    TDeckKeeper(std::shared_ptr<TPictureDeck> deck, Writer write, Scout scout = {},
                std::chrono::milliseconds interval = kSaveInterval);
    ~TDeckKeeper();  // Finish()
    TDeckKeeper(const TDeckKeeper&) = delete;
    TDeckKeeper& operator=(const TDeckKeeper&) = delete;

    // A picture was dealt: the scout looks ahead again.
    void Dealt();
    // The saver ends: the last write, waited for at most `patience`. True
    // when the keeper has ended; false when the write still runs (it then
    // finishes on its own). Idempotent.
    bool Finish(std::chrono::milliseconds patience = kFinishPatience);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vistello
