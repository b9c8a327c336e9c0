// The deck of one run of the saver (Never Repeat with Random order), shared
// by every monitor's show: made on the worker once the list is gathered,
// from the list and the state file the last run left; each monitor's show
// deals its pictures from it (by the monitor's shape when the monitors are of
// both shapes); its keeper writes the state now and then and at the end.
// The files are reached through the functions given, so this unit stays
// platform-free.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DeckKeeper.h"
#include "PictureDeck.h"
#include "PictureDealer.h"
#include "PictureLoading.h"
#include "unitSettings.h"

namespace vistello {

// Whether the settings ask for a deck: Never Repeat with Random order.
bool UsesDeck(const TSettings& settings);

struct TDeckFiles {
    std::function<std::vector<std::uint8_t>()> ReadState;  // none: a fresh deck
    TDeckKeeper::Writer WriteState;
    TShapeDeal::SizeReader UprightSize;  // a picture's header
};

class TShowDeck {
public:
    // On the worker: reads the state and deals the gathered list into a
    // deck. Without Never Repeat (a deck only for the monitors' shapes) the
    // list keeps the order it was given and no state is read or written. `monitors`: their shapes, the primary first;
    // when they are of both shapes, the scout reads the headers of the first deals here.
    TShowDeck(const TPictureList& list, const TSettings& settings, TDeckFiles files, unsigned seed,
              const std::vector<TShape>& monitors = {});
    ~TShowDeck();  // Finish()
    TShowDeck(const TShowDeck&) = delete;
    TShowDeck& operator=(const TShowDeck&) = delete;

    // Deals and Shown may come from any thread (the Pan and Zoom shows deal
    // on their drawing threads); Start and Finish on the window's.
    //
    // On the window's thread, when the shows begin: the keeper starts, with
    // the scout when the shapes are mixed.
    void Start();
    // The deal of monitor `monitor` (as numbered in the monitors' shapes).
    // It passes over the pictures on the other monitors' screens, which a
    // new pass of a small library could otherwise deal again; one left last
    // in a pass has its turn there.
    TPictureShow::Deal DealFor(std::size_t monitor);
    // A picture came on the screen of monitor `monitor`.
    void Shown(std::size_t monitor, const std::string& path);
    // The saver ends: the last write (see TDeckKeeper::Finish).
    bool Finish();

    const TPictureDeck& Deck() const { return *deck_; }

private:
    TDeckFiles files_;
    std::shared_ptr<TPictureDeck> deck_;
    std::unique_ptr<TShapeDeal> shapes_;
    std::vector<TShape> monitors_;
    std::unique_ptr<TDeckKeeper> keeper_;
    std::mutex mutex_;                   // a deal and the pictures on the screens
    std::vector<std::string> onScreen_;  // by monitor
};

}  // namespace vistello
