/*
 * Splits a finished list among monitors, or deals single pictures from a shared deck by monitor
 * shape. For the second way, Scout reads sizes into a map ahead of time and Deal consults only
 * that map. Deal takes the map's mutex inside the deck's lock, while Scout never holds both, so
 * the two cannot deadlock.
 */
#include "PictureDealer.h"

#include <algorithm>
#include <utility>

namespace vistello {

std::vector<TPictureList> DealPictures(const TPictureList& list, int monitors, const std::string& primaryKeeps) {
    std::vector<TPictureList> hands(static_cast<std::size_t>(std::max(monitors, 1)));
    std::size_t keep = list.size();
    if (!primaryKeeps.empty())
        keep = static_cast<std::size_t>(std::find(list.begin(), list.end(), primaryKeeps) - list.begin());
    // The first card of the round that holds the kept picture. With 3 monitors and the picture at
    // 7, this is 7 - 1 = 6, so cards 6 and 7 change places. A picture not in the list gives
    // list.size(), which no index equals.
    const std::size_t swapWith = keep < list.size() ? keep - keep % hands.size() : list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t card = i == keep ? swapWith : i == swapWith ? keep : i;
        hands[i % hands.size()].push_back(list[card]);
    }
    return hands;
}

TShape MonitorShape(int width, int height) { return height > width ? TShape::Portrait : TShape::Landscape; }

bool BothShapes(const std::vector<TShape>& monitors) {
    return std::find(monitors.begin(), monitors.end(), TShape::Portrait) != monitors.end() &&
           std::find(monitors.begin(), monitors.end(), TShape::Landscape) != monitors.end();
}

bool SuitsMonitor(const std::optional<TPictureSize>& upright, TShape monitor) {
    if (!upright || upright->Width == upright->Height) return true;
    return MonitorShape(upright->Width, upright->Height) == monitor;
}

TShapeDeal::TShapeDeal(TPictureDeck& deck, SizeReader readUprightSize)
    : deck_(deck), read_(std::move(readUprightSize)) {}

std::optional<std::string> TShapeDeal::Deal(TShape monitor, const TPictureDeck::Suits& also) {
    return deck_.Deal(
        [this, monitor, &also](const std::string& path) {
            // Asked before the map is locked, but still inside the deck's lock, so it must not
            // call the deck.
            if (also && !also(path)) return false;
            std::lock_guard lock(mutex_);
            const auto known = sizes_.find(path);
            return known != sizes_.end() && SuitsMonitor(known->second, monitor);
        },
        kLookAhead);
}

void TShapeDeal::Scout() {
    for (const std::string& path : deck_.Upcoming(kLookAhead)) {
        {
            std::lock_guard lock(mutex_);
            if (sizes_.contains(path)) continue;
        }
        // Read without the lock, so a slow file does not hold up a deal.
        const std::optional<TPictureSize> size = read_(path);
        std::lock_guard lock(mutex_);
        // An unknown size is stored too, so the file is not read again. If two scouts read the
        // same file, the first entry stays.
        sizes_.emplace(path, size);
    }
}

}  // namespace vistello
