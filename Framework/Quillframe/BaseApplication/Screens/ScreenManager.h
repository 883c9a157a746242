#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Platform/Shared/AdListener.h"

// The root of the screen tree. Every top-level screen is its child; the
// application calls Update once per frame. Its own record points to itself as
// the screen manager, which is how the passes recognise (and skip) it.
class CScreenManager : public CBaseScreen, public IAdListener
{
public:
    // Copies the application's record; registering as an ad listener is the caller's business.
    explicit CScreenManager(const IBasePointers *pointers);

    virtual void Pause() { m_paused = true; }
    virtual void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }

    // Drawing stops while an advertisement covers the game; only Resume starts it again.
    void AdStarted() override { m_paused = true; }

    // Frames nobody looks at (a test's between its pictures) may leave the draw pass out; drawn by default.
    void SetDrawPassSkipped(bool skipped) { m_drawSkipped = skipped; }

    // Shared transitions, then the input, process, draw (unless paused or skipped) and removal passes.
    void Update(const GameTime &time);

private:
    bool m_paused = false;
    bool m_drawSkipped = false;
};
