// The engine's window into the running show. The engine itself never calls the
// platform: the saver implements this on top of its show window, tests with
// fakes. One host serves one document (CPuzzle::SetHost). The engine calls it
// only from Cut, ScatterPieces, Assemble and the group operations, never while
// pieces are destroyed, so a host may go before the document does.
#pragma once

namespace puzzle {

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // Client size of the application's main (show) window; (0, 0) when there
    // is no window.
    virtual int ClientWidth() = 0;
    virtual int ClientHeight() = 0;

    // The speed setting of the application as stored (m_nSpeed). The engine
    // brings it into its working range itself.
    virtual int Speed() = 0;

    // The show's bounded input poll, run before every animation step. Throws
    // puzzle::EndSignal when the user ends the saver. In preview mode it
    // dispatches the refine timer, which then calls RefineTimerProc().
    virtual void PumpInput() = 0;

    // After every animation step: when the show window still exists, compose
    // the document's dirty rectangle onto it (the show's ComposeDirtyArea with
    // the whole client rectangle), which ends up calling CPuzzle::DrawPieces
    // and empties m_rcDirty. Without a window it does nothing.
    virtual void RedrawDirtyArea() = 0;

    // The refine timer (identifier 13, 100 ms, on the main window): start or
    // restart it, and kill it. When its message is dispatched the host calls
    // puzzle::RefineTimerProc() (PieceGroup.h). Both do nothing without a
    // main window.
    virtual void StartRefineTimer() = 0;
    virtual void KillRefineTimer() = 0;
};

}  // namespace puzzle
