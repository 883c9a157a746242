#pragma once

class CEventManager;
class CGame;
struct GameTime;

// Drives one side of a match: the local player's, or the opponent's from received, recorded or ghost
// actions. The match screen calls SetGame, then Subscribe, then FrameUpdate once a frame and StepUpdate
// right after the side's own step, every fixed step.
class CGameController
{
public:
    CGameController() = default;
    CGameController(const CGameController &) = delete;
    CGameController &operator=(const CGameController &) = delete;
    virtual ~CGameController();

    // Once a frame, with the frame's time.
    virtual void FrameUpdate(const GameTime &time);
    // Once a fixed step, after the side's step; the time's elapsed value is the step length.
    virtual void StepUpdate(const GameTime &time);
    // The side it drives; not owned.
    virtual void SetGame(CGame *game);
    // The event manager its actions come from.
    virtual void Subscribe(CEventManager *eventManager);

    CGame *GetGame() const { return m_pGame; }

protected:
    CGame *m_pGame = nullptr;
};
