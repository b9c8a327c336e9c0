// "Show every picture once before any repeats": the library dealt like a
// deck of cards. A pass deals every picture once, in a random order; only
// when the pass is through is the deck shuffled again. Where the pass stands
// is kept between runs in a small state file, so that short runs go on where
// the last one stopped instead of starting a new shuffle.
//
// The state holds 64-bit hashes of the case-folded paths, never names, and
// the identity of the library it belongs to (the checked folders and the
// options that decide what is listed). A state of another library, or one
// that is missing, cut short or damaged, gives a fresh deck.
//
// How the saver uses it:
//   TPictureDeck deck(list, LibraryIdentity(settings), ReadDeckState(bytes), random);
//   worker:  path = deck.Deal(suits, lookAhead);   // the picture to prepare next
//   shown:   deck.Shown(path);
//   now and then and at the end, on the worker: write WriteDeckState(deck.State())
// The deck is shared by the monitors and locks itself: any thread may deal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PictureList.h"
#include "unitSettings.h"

namespace vistello {

// FNV-1a (64 bits) of the path upper-cased by ASCII rules, so that two
// spellings of one Windows path give one hash.
std::uint64_t PicturePathHash(std::string_view path);

// What decides which pictures are listed: the checked folders (in any order
// and spelling), subfolders and the picture types.
std::uint64_t LibraryIdentity(const TSettings& settings);

struct TDeckState {
    std::uint64_t Library = 0;
    // The pass: the pictures shown so far first, in the order shown, then
    // the ones still to come, in the order they come.
    std::vector<std::uint64_t> Order;
    std::uint32_t Shown = 0;  // how many of Order were shown
    bool operator==(const TDeckState&) const = default;
};

// The state file: "VDEK", version 1, the library, the shown count, the
// number of hashes, the hashes, and an FNV-1a check of everything before it;
// little-endian. 100,000 pictures take 800,032 bytes.
std::vector<std::uint8_t> WriteDeckState(const TDeckState& state);
// Nothing for anything but a whole, unchanged state file.
std::optional<TDeckState> ReadDeckState(std::span<const std::uint8_t> bytes);

class TPictureDeck {
public:
    // Accepts or passes over a picture for one deal (for example by its
    // shape); it may read the file.
    using Suits = std::function<bool(const std::string& path)>;

    // A saved state of the same library goes on where it stopped: the
    // pictures it still had to come keep their order, pictures new to the
    // library join them at random places, pictures no longer in the library
    // drop out. Otherwise the deck starts a fresh pass. `random(n)`: 0 <= r < n;
    // none keeps the library's own order in every pass (a list already
    // put in its order), and new pictures of a saved pass at its end.
    TPictureDeck(TPictureList library, std::uint64_t libraryIdentity, const std::optional<TDeckState>& saved,
                 TRandomFunction random);

    // The next picture of the pass; with `suits`, the first of the next
    // `lookAhead` pictures still to come that it accepts, else the next one
    // (those passed over keep their places). A pass dealt through starts a
    // new one. Nothing when the library is empty.
    std::optional<std::string> Deal(const Suits& suits = {}, std::size_t lookAhead = 0);
    // A dealt picture came on the screen. A dealt picture that never does
    // (the saver ended first) comes first in the next run.
    void Shown(const std::string& path);

    // The next `count` pictures still to come in the pass, in order (what a
    // deal looks at).
    TPictureList Upcoming(std::size_t count) const;
    // Counts the pictures shown: a state to write when it changed.
    std::uint64_t Changes() const;

    TDeckState State() const;
    // The library, in the order of the pass.
    TPictureList PassOrder() const;
    std::size_t Size() const { return library_.size(); }

private:
    void NewPass();

    mutable std::mutex mutex_;
    TPictureList library_;
    std::vector<std::uint64_t> hashes_;  // of library_
    std::uint64_t libraryIdentity_;
    TRandomFunction random_;
    std::vector<std::uint32_t> pass_;        // indices into library_
    std::vector<bool> dealt_;                // by position in pass_
    std::vector<std::uint32_t> shown_;       // indices into library_, in the order shown
    std::vector<bool> shownFlag_;            // by index into library_
    std::vector<std::uint32_t> positionOf_;  // index into library_ -> position in pass_
    std::size_t dealtCount_ = 0;
    std::uint64_t changes_ = 0;
    std::size_t next_ = 0;  // the first position not dealt
};

}  // namespace vistello
