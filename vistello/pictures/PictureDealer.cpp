#include "PictureDealer.h"

#include <algorithm>

namespace vistello {

std::vector<TPictureList> DealPictures(const TPictureList& list, int monitors, const std::string& primaryKeeps) {
    std::vector<TPictureList> hands(static_cast<std::size_t>(std::max(monitors, 1)));
    std::size_t keep = list.size();
    if (!primaryKeeps.empty())
        keep = static_cast<std::size_t>(std::find(list.begin(), list.end(), primaryKeeps) - list.begin());
    const std::size_t swapWith = keep < list.size() ? keep - keep % hands.size() : list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t card = i == keep ? swapWith : i == swapWith ? keep : i;
        hands[i % hands.size()].push_back(list[card]);
    }
    return hands;
}

}  // namespace vistello
