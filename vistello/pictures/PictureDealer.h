// "Show pictures on every monitor": the one ordered picture list dealt to the
// monitors in turn, like cards. Monitor k takes entries k, k + n, k + 2n, ...
// (n monitors), so no picture is on two monitors at once and every monitor
// walks its own share in the list's order. Monitor 0 is the primary one.
#pragma once

#include <string>
#include <vector>

#include "PictureList.h"

namespace vistello {

// One list per monitor; a monitor beyond the number of pictures gets an
// empty list (it stays covered in the background colour). Fewer than one
// monitor counts as one. `primaryKeeps`, when in the list, is dealt to the
// primary monitor (swapped with the primary's card of the same round): the
// picture the primary already shows is never dealt to another monitor.
std::vector<TPictureList> DealPictures(const TPictureList& list, int monitors, const std::string& primaryKeeps = {});

}  // namespace vistello
