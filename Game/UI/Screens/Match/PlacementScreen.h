#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <array>
#include <string>
#include <vector>

// Base of the in-game screens through which the player drags something onto the board. While open it holds
// one unit of the HUD's tower-selection lock; a won, lost or disconnect event, or the application going to
// the background, cancels the placement. Its blocked areas are rectangles (min x, max x, min y, max y) in
// which the placement test refuses a tower; a point on an edge is outside.
class PlacementScreen : public CZorbsBaseScreen,
                        public CObserver<CWonGameEvent>,
                        public CObserver<CLostGameEvent>,
                        public CObserver<CDisconnectGameEvent>
{
public:
    using tArea = std::array<float, 4>;

    PlacementScreen(const std::string &name, CGameSystemPointers *bundle);
    ~PlacementScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void OnAppEnterBackground() override;
    void HandleInput(const GameTime &) override {}
    void Draw() override {}

    // Ends the placement without placing anything, puts back what it took, tells the HUD and closes.
    virtual void CancelPlacement() = 0;

    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;

    void AddBlockedArea(const tArea &area) { m_blockedAreas.push_back(area); }
    const std::vector<tArea> &GetBlockedAreas() const { return m_blockedAreas; }
    // Strictly inside on all four sides.
    static bool IsInArea(const tArea &area, float x, float y);
    // A refused drop inside this area (edges included) stands at the nearest point of it where it may stand.
    void SetDropArea(const tArea &area) { m_dropArea = area; m_hasDropArea = true; }
    const tArea *GetDropArea() const { return m_hasDropArea ? &m_dropArea : nullptr; }

protected:
    CEventManager *Events() const;

private:
    void AddHudLock(std::int32_t count);

    std::vector<tArea> m_blockedAreas;
    tArea m_dropArea {};
    bool m_hasDropArea = false;
};
