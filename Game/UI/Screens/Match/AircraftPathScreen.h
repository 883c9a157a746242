#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/UI/Screens/Match/InGamePrompt.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>
#include <memory>

class CAircraft;
class CCompoundSprite;
struct SNetworkEventData;

// What opens the aircraft path screen.
class SAircraftPathData : public IScreenData
{
public:
    enum eMode : std::int32_t
    {
        eMode_PatrolFromA = 0, // point A, then point B
        eMode_PatrolB = 1,     // point B only; A stays the aircraft's
        eMode_MovementTarget = 2,
    };

    CAircraft *aircraft = nullptr;
    bool drawExclusive = false;
    std::int32_t localSide = 0; // shifts the prompt only
    std::int32_t mode = eMode_PatrolFromA;
};

// The modal screen on which the player sets an aircraft's patrol points (A then B) or one movement target by
// touching the board; a reticule follows the finger until the touch ends. Touches within 10 units of the
// board's edge are ignored. With B set, the aircraft patrols and the opponent is told, the points relative to
// the aircraft's owner tower. Back, a result, a disconnect, the background or the owner's removal close it
// without a change.
class CAircraftPathScreen : public CZorbsBaseScreen,
                            public CObserver<CWonGameEvent>,
                            public CObserver<CLostGameEvent>,
                            public CObserver<CDisconnectGameEvent>,
                            public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr const char *kName = "AircraftPathScreen";
    static constexpr const char *kReticuleFolder = "Assets/JSON/";
    static constexpr const char *kReticuleFile = "mortar_small_reticule.json";
    static constexpr float kBoardMargin = 10.0f;
    static constexpr float kPromptShift = 20.0f;
    static constexpr float kPromptScale = 0.75f;

    explicit CAircraftPathScreen(CGameSystemPointers *bundle);
    ~CAircraftPathScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void OnAppEnterBackground() override;
    bool HandleBackButton() override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;

    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    // Where the patrol record goes; by default the side's network queue.
    void SetRecordSender(std::function<void(const SNetworkEventData &)> sender) { m_sendRecord = std::move(sender); }

    // Sets the point of the current mode; a position outside the board less the margin is ignored.
    void SetPoint(bool released, const CVec2 &position);

    std::int32_t GetMode() const { return m_mode; }
    const CVec2 &GetPointA() const { return m_pointA; }
    const CVec2 &GetPointB() const { return m_pointB; }
    bool IsClosing() const { return m_closing; }
    CTextObject *GetPrompt() const { return m_prompt.GetText(); }

private:
    void KeepPromptOffHudNames();
    void CloseWithoutChange();
    void Finish();
    // Plays the action for this screen's aircraft through the side's match.
    void Submit(SPanelAction &action);

    CAircraft *m_aircraft = nullptr;
    std::int32_t m_mode = SAircraftPathData::eMode_PatrolFromA;
    std::int32_t m_localSide = 0;
    CVec2 m_pointA;
    CVec2 m_pointB;
    std::unique_ptr<CCompoundSprite> m_reticule;
    CInGamePrompt m_prompt;
    bool m_closing = false;
    std::function<void(const SNetworkEventData &)> m_sendRecord;
};
