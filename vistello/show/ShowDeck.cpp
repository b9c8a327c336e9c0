/*
 * Lets the shows of several monitors draw from one deck. The constructor builds it, Start sets a
 * keeper over it, and the functions DealFor returns take pictures from it. Shown records what each
 * monitor displays, and later deals read that record under the same mutex. Those functions keep a
 * plain pointer to this object, so it must outlive them.
 */
#include "ShowDeck.h"

#include <random>
#include <utility>

namespace vistello {

bool UsesDeck(const TSettings& settings) {
    return settings.GetNeverRepeat() && settings.GetSortOrder() == TSortOrder::soRandom;
}

TShowDeck::TShowDeck(const TPictureList& list, const TSettings& settings, TDeckFiles files, unsigned seed,
                     const std::vector<TShape>& monitors)
    : files_(std::move(files)), monitors_(monitors) {
    std::optional<TDeckState> saved;
    TRandomFunction random;
    if (UsesDeck(settings)) {
        if (files_.ReadState) saved = ReadDeckState(files_.ReadState());
        // Held by shared pointer so that copies of the function advance one generator instead of
        // each repeating the same numbers.
        auto generator = std::make_shared<std::mt19937>(seed);
        random = [generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*generator); };
    } else {
        // With WriteState empty, Start hands the keeper a writer that does nothing.
        files_.ReadState = nullptr;
        files_.WriteState = nullptr;
    }
    deck_ = std::make_shared<TPictureDeck>(list, LibraryIdentity(settings), saved, random);
    if (BothShapes(monitors_) && files_.UprightSize) {
        shapes_ = std::make_unique<TShapeDeal>(*deck_, files_.UprightSize);
        shapes_->Scout();
    }
}

TShowDeck::~TShowDeck() { Finish(); }

void TShowDeck::Start() {
    if (keeper_) return;
    TDeckKeeper::Scout scout;
    if (shapes_) scout = [shapes = shapes_.get()] { shapes->Scout(); };
    const TDeckKeeper::Writer write = files_.WriteState ? files_.WriteState : [](const std::vector<std::uint8_t>&) {};
    keeper_ = std::make_unique<TDeckKeeper>(deck_, write, scout);
}

TPictureShow::Deal TShowDeck::DealFor(std::size_t monitor) {
    // A monitor beyond the given shapes gets no shape and deals straight from the deck.
    const std::optional<TShape> shape =
        shapes_ && monitor < monitors_.size() ? std::optional(monitors_[monitor]) : std::nullopt;
    return [this, shape, monitor]() -> std::optional<std::string> {
        // Pan and Zoom shows deal on their drawing threads, one per monitor.
        const std::lock_guard lock(mutex_);
        const TPictureDeck::Suits notElsewhere = [this, monitor](const std::string& path) {
            for (std::size_t other = 0; other < onScreen_.size(); ++other)
                if (other != monitor && onScreen_[other] == path) return false;
            return true;
        };
        std::optional<std::string> dealt;
        // A picture dealt only because nothing else was left in the pass is
        // on another monitor's screen: there it has its turn, and the deal
        // goes on in the next pass.
        for (std::size_t attempt = 0; attempt <= onScreen_.size(); ++attempt) {
            dealt = shape ? shapes_->Deal(*shape, notElsewhere) : deck_->Deal(notElsewhere, TShapeDeal::kLookAhead);
            if (!dealt || notElsewhere(*dealt)) break;
            deck_->Shown(*dealt);
        }
        if (keeper_) keeper_->Dealt();
        return dealt;
    };
}

void TShowDeck::Shown(std::size_t monitor, const std::string& path) {
    const std::lock_guard lock(mutex_);
    // The record grows on demand; monitors that have shown nothing yet hold an empty path.
    if (monitor >= onScreen_.size()) onScreen_.resize(monitor + 1);
    onScreen_[monitor] = path;
    deck_->Shown(path);
}

bool TShowDeck::Finish() { return !keeper_ || keeper_->Finish(); }

}  // namespace vistello
