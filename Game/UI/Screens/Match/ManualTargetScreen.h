#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CBaseTower;
class CCompoundSprite;

// What opens the manual target screen: the tower whose target point is chosen.
class SManualTargetData : public IScreenData
{
public:
    CBaseTower *tower = nullptr; // not owned; the screen keeps its id and looks it up
    bool opaque = false;
};

// A reticule follows the finger over the map (clamped to the map's edges); when the finger is lifted the
// tower's target point becomes the reticule's position and the screen closes. The match ending, the
// background or the tower leaving the side close it without a change.
class CManualTargetScreen : public CZorbsBaseScreen,
                            public CObserver<CWonGameEvent>,
                            public CObserver<CLostGameEvent>,
                            public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr const char *kName = "ManualTargetScreen";
    static constexpr const char *kFolder = "Assets/JSON/";
    static constexpr const char *kSmallReticule = "mortar_small_reticule.json";
    static constexpr const char *kLargeReticule = "mortar_large_reticule.json";

    explicit CManualTargetScreen(CGameSystemPointers *bundle);
    ~CManualTargetScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void OnAppEnterBackground() override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;

    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;

    // The reticule a tower aims with: the small one for a directional tower past level 0 of path 1.
    static const char *ReticuleFor(const CBaseTower &tower);

    // The screen's tower while it is still on the side; null once it is gone.
    CBaseTower *GetTower() const;
    CCompoundSprite *GetReticule() const { return m_reticule; }
    const char *GetReticuleName() const { return m_reticuleName; }
    bool IsClosing() const { return m_closing; }

private:
    void EndScreen();

    bool m_touchSeen = false;
    CCompoundSprite *m_reticule = nullptr; // owned
    std::uint32_t m_towerId = 0;
    const char *m_reticuleName = kLargeReticule;
    CVec2 m_aim; // the reticule's last position on the map
    bool m_closing = false;
};
