// "Show pictures on every monitor": the one ordered picture list dealt to the
// monitors in turn, like cards. Monitor k takes entries k, k + n, k + 2n, ...
// (n monitors), so no picture is on two monitors at once and every monitor
// walks its own share in the list's order. Monitor 0 is the primary one.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "PictureDeck.h"
#include "PictureList.h"
#include "PictureLoading.h"

namespace vistello {

// One list per monitor; a monitor beyond the number of pictures gets an
// empty list (it stays covered in the background colour). Fewer than one
// monitor counts as one. `primaryKeeps`, when in the list, is dealt to the
// primary monitor (swapped with the primary's card of the same round): the
// picture the primary already shows is never dealt to another monitor.
std::vector<TPictureList> DealPictures(const TPictureList& list, int monitors, const std::string& primaryKeeps = {});

// Pictures that suit each monitor: with monitors of both shapes, portrait
// pictures go to portrait monitors and landscape ones to landscape monitors.
enum class TShape { Landscape, Portrait };

// A monitor taller than wide is a portrait one.
TShape MonitorShape(int width, int height);
// Whether the monitors are of both shapes (only then does the deal look at
// the pictures' shapes).
bool BothShapes(const std::vector<TShape>& monitors);
// A picture of this upright size on a monitor of that shape: square
// pictures and pictures of an unknown size suit both.
bool SuitsMonitor(const std::optional<TPictureSize>& upright, TShape monitor);

// Deals from the one deck by the monitor's shape. A picture's shape is known
// only from its file, and the deal runs on the window's thread, which reads
// no file: so a scout on a worker reads, ahead of the deal, the headers of
// the pictures the next deals will look at (UprightPictureSize: the header
// only, once a file), and the deal goes by what the scout found. A deal
// looks at most kLookAhead pictures ahead in the deck; when none of them is
// known to suit, the monitor takes the next picture, of the other kind or
// not yet scouted. Either way the picture leaves the deck, so no picture is
// on two monitors. Any thread may deal or scout.
class TShapeDeal {
public:
    static constexpr std::size_t kLookAhead = 64;
    using SizeReader = std::function<std::optional<TPictureSize>(const std::string& path)>;

    TShapeDeal(TPictureDeck& deck, SizeReader readUprightSize);
    // `also`, when given, must accept the picture too (it is asked first).
    std::optional<std::string> Deal(TShape monitor, const TPictureDeck::Suits& also = {});
    // Reads the sizes of the next kLookAhead pictures of the deck not read yet.
    void Scout();

private:
    TPictureDeck& deck_;
    SizeReader read_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::optional<TPictureSize>> sizes_;
};

}  // namespace vistello
