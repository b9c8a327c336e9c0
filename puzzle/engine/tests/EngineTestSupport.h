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
#include "SyntheticPicture.h"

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
