// Cuts, throws, draws and partly assembles pictures and windows of any size
// the input describes; the sanitizers watch every step.
#include <cstddef>
#include <cstdint>

#include "../tests/EngineTestSupport.h"
#include "Random.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12) return 0;
    auto u16 = [&](std::size_t i) { return static_cast<int>(data[i] | (data[i + 1] << 8)); };
    const int pw = 1 + u16(0) % 400;
    const int ph = 1 + u16(2) % 400;
    const int cw = u16(4) % 700;
    const int ch = u16(6) % 700;
    const std::uint32_t seed = static_cast<std::uint32_t>(u16(8) | (u16(10) << 16));
    const int speed = size > 12 ? static_cast<int>(static_cast<std::int8_t>(data[12])) * 3 : 8;
    const int pumps = size > 13 ? 1 + data[13] % 64 : 32;
    // Picture bytes may fall short of the header's promise.
    const std::size_t keep = size > 14 ? data[14] : 255;

    using namespace puzzle;
    testing::FakeHost host;
    host.width = cw;
    host.height = ch;
    host.speed = speed;
    host.endAfterPumps = pumps;
    CPuzzle doc;
    host.doc = &doc;
    doc.SetHost(&host);
    testing::LoadSyntheticPicture(doc, pw, ph);
    if (keep < 255) doc.m_pBits.resize(doc.m_pBits.size() * keep / 255);
    OwnedSurface frame(cw, ch);
    host.onRedraw = [&] { doc.DrawPieces(frame.View(), cw, ch, Rect{cw / 4, ch / 4, cw, ch}); };
    SeedRandom(seed);
    doc.Cut();
    doc.DrawPieces(frame.View(), cw, ch);
    try {
        doc.Assemble();
    } catch (const EndSignal&) {
    }
    if (g_pRefineGroup != nullptr) RefineTimerProc();
    return 0;
}
