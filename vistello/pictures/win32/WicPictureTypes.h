// The picture types this PC can open: every file extension that an installed
// imaging decoder declares.
#pragma once
#include <string>
#include <vector>

namespace vistello {

// Extensions such as ".png", as the decoders declare them (duplicates
// included); empty when the imaging component is not available. Joins the
// calling thread to the multithreaded COM apartment for the call.
std::vector<std::string> InstalledPictureExtensions();

}  // namespace vistello
