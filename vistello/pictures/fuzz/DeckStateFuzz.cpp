// Reads arbitrary bytes as a deck's state file: no access outside the input,
// a state read back writes the very same bytes, and a deck built on it deals
// every picture of its library once in a pass.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "PictureDeck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<vistello::TDeckState> state = vistello::ReadDeckState({data, size});
    if (!state) return 0;
    const std::vector<std::uint8_t> again = vistello::WriteDeckState(*state);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();

    vistello::TPictureList library;
    for (int i = 0; i < 12; ++i) library.push_back("C:\\P\\" + std::to_string(i) + ".jpg");
    unsigned seed = size;
    vistello::TPictureDeck deck(library, state->Library, state, [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    });
    for (std::size_t i = 0; i < library.size(); ++i) {
        const std::optional<std::string> path = deck.Deal();
        if (!path) __builtin_trap();
        deck.Shown(*path);
    }
    const vistello::TDeckState after = deck.State();
    if (after.Order.size() != library.size() || after.Shown > after.Order.size()) __builtin_trap();
    if (std::set<std::uint64_t>(after.Order.begin(), after.Order.end()).size() != library.size()) __builtin_trap();
    return 0;
}
