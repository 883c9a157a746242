#pragma once

#include "Game/UI/Screens/Menu/MenuHubPage.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"

#include <cstdint>
#include <memory>
#include <string>

class CLoc;
class CTextObject;
namespace TournamentSeason
{
struct SSeason;
}

namespace TournamentsHub
{
// The open's status line under the open-tournament button: the slots left in the entry window open now, else
// the next window's time, else the stage that waits or runs, or the season's name once the finals are over;
// shown when nothing applies. A function of the manager's open and view, the season and now (server ms);
// countdownLimit in seconds.
std::string RefreshOpenInfoText(const CTournamentOpenManager &manager, const TournamentSeason::SSeason &season,
                                std::uint64_t now, std::uint64_t countdownLimit, const CLoc *loc,
                                const std::string &shown);
} // namespace TournamentsHub

// The tournaments hub of the main menu: a column of big buttons sliding in from both sides, top to bottom
// "TAVROCK OPEN" (while the service's open manager follows an open, with the open's status line under it),
// "MY TOURNAMENT" (while the player is in a tournament) or "JOIN TOURNAMENT" and "CREATE TOURNAMENT", and
// "VIEW TOURNAMENTS"; Back in the bottom-left corner (back to the social play page) and the store in the
// bottom-right one. A press slides everything out, then the chosen screen opens in its place; alerts open over
// it at once. When the player's stored tournament arrives while the hub offers joining, a new hub replaces it.
// Main thread only.
class CTournamentsMenuScreen : public CMenuHubPage, public CObserver<Tournament::COpenManagerUpdatedEvent>
{
public:
    static constexpr const char *kName = "TournamentsMenuScreen";
    static constexpr float kTitleWidth = 160.0f;
    static constexpr float kOpenTitleLift = 7.0f;
    // The open's button looks in the season's "UI/" layout folder.
    static constexpr const char *kOpenButtonLeft = "qx_open_button_left.json";
    static constexpr const char *kOpenButtonRight = "qx_open_button_right.json";
    static constexpr const char *kHallOfFameScreen = "TournamentOpenHallOfFameScreen";

    explicit CTournamentsMenuScreen(CGameSystemPointers *bundle);
    ~CTournamentsMenuScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void HandleEvent(Tournament::COpenManagerUpdatedEvent *event, bool &stop) override;
    using CMenuHubPage::HandleEvent;

    // The status line under "TAVROCK OPEN"; null without that button.
    CTextObject *GetOpenInfoText() const { return m_pOpenInfoText; }
    void RefreshOpenInfoText();

private:
    void ActOnTarget() override;
    void ActOnPress(CFlashingButton *button) override;
    // An alert over the menu; the hub stays.
    void ShowAlert(const std::string &title, const std::string &text);
    // The open tournament's start, for the alerts about it.
    std::string OpenStartText() const;
    // The record of the context that holds the player's tournament (MY TOURNAMENT); null when that context
    // holds no tournament (any more).
    const Tournament::STournamentPublicData *CurrentRecord(bool &open) const;

    CTextObject *m_pOpenInfoText = nullptr;
    bool m_bHadTournamentAtStart = false;
    std::uint64_t m_contexts = 0;
    std::uint64_t m_openStatus = 0;
};
