/*
 * Deals pictures round robin: five on two monitors give hands 0, 2, 4 and 1, 3. Counts below one
 * give one hand.
 */
#include "PictureDealer.h"

#include <algorithm>

namespace vistello {

std::vector<TPictureList> DealPictures(const TPictureList& list, int monitors) {
    std::vector<TPictureList> hands(static_cast<std::size_t>(std::max(monitors, 1)));
    for (std::size_t i = 0; i < list.size(); ++i) hands[i % hands.size()].push_back(list[i]);
    return hands;
}

}  // namespace vistello
