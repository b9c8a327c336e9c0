// Fakes and fixtures shared by the engine's tests and benchmarks.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "EndSignal.h"
#include "EngineHost.h"
#include "PieceGroup.h"
#include "Puzzle.h"
#include "Random.h"

namespace puzzle::testing {

// A host that records what the engine asks of it.
struct FakeHost : EngineHost {
    int width = 1024;
    int height = 768;
    int speed = 8;
    int pumps = 0;
    int redraws = 0;
    int timerStarts = 0;
    int timerKills = 0;
    bool timerRunning = false;
    int endAfterPumps = -1;          // throw EndSignal on this poll (1-based)
    std::function<void()> onRedraw;  // runs at every RedrawDirtyArea
    CPuzzle* doc = nullptr;          // when set, redraws empty its dirty rectangle

    int ClientWidth() override { return width; }
    int ClientHeight() override { return height; }
    int Speed() override { return speed; }
    void PumpInput() override {
        ++pumps;
        if (pumps == endAfterPumps) throw EndSignal{};
    }
    void RedrawDirtyArea() override {
        ++redraws;
        if (onRedraw) onRedraw();
        if (doc != nullptr) doc->m_rcDirty.SetEmpty();
    }
    void StartRefineTimer() override {
        ++timerStarts;
        timerRunning = true;
    }
    void KillRefineTimer() override {
        ++timerKills;
        timerRunning = false;
    }
};

// A picture whose every pixel tells where it is: blue = x, green = display
// row y, red = a mix, none of them black.
inline void LoadSyntheticPicture(CPuzzle& doc, int width, int height) {
    doc.m_bmih = BitmapInfoHeader{};
    doc.m_bmih.biSize = 40;
    doc.m_bmih.biWidth = width;
    doc.m_bmih.biHeight = height;
    doc.m_bmih.biPlanes = 1;
    doc.m_bmih.biBitCount = 24;
    const std::int64_t stride = DibStride24(width);
    doc.m_bmih.biSizeImage = static_cast<std::uint32_t>(stride * height);
    doc.m_pBits.assign(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = doc.m_pBits.data() + (height - 1 - y) * stride;  // bottom-up
        for (int x = 0; x < width; ++x) {
            row[3 * x + 0] = static_cast<std::uint8_t>(1 + x % 254);
            row[3 * x + 1] = static_cast<std::uint8_t>(1 + y % 254);
            row[3 * x + 2] = static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 254);
        }
    }
}

// A synthetic picture cut into about `pieces` pieces in a window of the
// given size; seed, when given, is set just before the cut.
struct CutDocument {
    FakeHost host;
    CPuzzle doc;
    CutDocument(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, int pieces,
                std::optional<std::uint32_t> seed = std::nullopt) {
        host.width = windowWidth;
        host.height = windowHeight;
        doc.SetHost(&host);
        LoadSyntheticPicture(doc, pictureWidth, pictureHeight);
        doc.m_nPieces = pieces;
        if (seed) SeedRandom(*seed);
        doc.BuildPieces();
    }
};

}  // namespace puzzle::testing
