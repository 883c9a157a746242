#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Online/Spectate/MatchMetadata.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/AnchoredPosition.h"

#include <memory>
#include <string>

class CBasePositionableObject;
class CColouredQuad;
class CFlashingButton;
class CTextObject;

// What "SpectateWaitScreen" opens with: the running match to watch, its metadata as the search found it (the
// relay's address, port and protocol) and the tournament it belongs to (may be empty).
class CSpectateWaitScreenData : public IScreenData
{
public:
    std::string matchID;
    SMatchMetadata metadata;
    Tournament::tSharedTourPublicData tournament;
};

// Shown between choosing a running match and watching it: asks matchmaking to join the match's relay as a
// spectator, shows a spinner with a status line that follows matchmaking, and opens the match screen for
// spectating once both players' streams are ready, or an alert saying why the match cannot be watched. Back
// leaves at any time and takes the view back. Closes by itself when matchmaking is idle. Main thread only.
class CSpectateWaitScreen : public CZorbsBaseScreen,
                            public CObserver<MatchmakingEvents::CSpectateReadyEvent>,
                            public CObserver<MatchmakingEvents::CSpectateFailedEvent>,
                            public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "SpectateWaitScreen";
    static constexpr const char *kStatusTextName = "status";
    static constexpr const char *kBackName = "Back";

    explicit CSpectateWaitScreen(CGameSystemPointers *bundle);
    ~CSpectateWaitScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(MatchmakingEvents::CSpectateReadyEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CSpectateFailedEvent *event, bool &stop) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    const std::string &GetMatchID() const { return m_matchID; }
    bool IsFailureShown() const { return m_failureShown; }

    // The failure alert's title, text and analytics reason for the failed event's flags.
    struct SFailure
    {
        const char *title;
        const char *text;
        const char *reason;
    };
    static SFailure FailureFor(bool matchFinished, bool matchFull);
    // The status line of a matchmaking state; null for a state the screen does not list (idle closes it).
    static const char *StatusFor(int state);
    // A matchmaking state the screen does not list is reported once per change of state: Observe is true for an
    // unlisted state other than the one reported last; a listed state ends the report.
    class CStateReport
    {
    public:
        bool Observe(int state, bool listed)
        {
            if (listed)
            {
                m_reported = -1;
                return false;
            }
            const bool report = m_reported != state;
            m_reported = state;
            return report;
        }

    private:
        int m_reported = -1;
    };

private:
    void PlaceBackButton();
    void Leave();

    std::unique_ptr<CBasePositionableObject> m_root;
    CColouredQuad *m_background = nullptr;
    CTextObject *m_statusText = nullptr;
    CBasePositionableObject *m_backHolder = nullptr;
    CFlashingButton *m_backButton = nullptr;
    SAnchoredPosition m_backPlace;
    SMatchMetadata m_metadata;
    Tournament::tSharedTourPublicData m_tournament;
    std::string m_matchID = "INVALID";
    bool m_failureShown = false;
    bool m_closing = false;
    CStateReport m_stateReport;
};
