#pragma once

#include "Events/Observer.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <string>

class CBasePositionableObject;
class CFlashingButton;
class CTextObject;
namespace Tournament
{
class PendingMatchupEvent;
}

// What the in-game and watching HUDs open the pending bar with: the opponent of the waiting matchup and its place.
class TournamentGamePendingScreenData : public IScreenData
{
public:
    std::string opponent;
    std::int64_t round = 0;
    std::int32_t matchup = 0;
    std::int32_t side = 0;
};

// The bar that tells a player busy in a match that a tournament game waits: it slides down from the top over
// the game (no dimming), shows the opponent's avatar and name, and closes itself after 7 s open; a tap ("Home")
// closes it and asks the match to leave toward the tournament screen. The opponent's stats arriving hold it
// open 7 s from then.
class CTournamentGamePendingScreen : public CPopupScreenBase, public CObserver<CPlayerStatsReceivedEvent>
{
public:
    static constexpr const char *kName = "TournamentGamePendingScreen";
    static constexpr const char *kButtonName = "Home";
    static constexpr float kOpenSeconds = 7.0f;

    static constexpr float kPriority = -20.0f;

    explicit CTournamentGamePendingScreen(CGameSystemPointers *bundle);
    ~CTournamentGamePendingScreen() override;

    // Opens the bar over everything for a waiting matchup: its opponent from the event's bracket (empty, reported,
    // when the matchup is missing). Nothing opens when the matchup's game at the event's map is playingMatch, the
    // match the player is in. True when the bar opened.
    static bool OpenFor(CGameSystemPointers *bundle, const Tournament::PendingMatchupEvent &event,
                        const std::string &playingMatch);

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

    const std::string &GetOpponent() const { return m_opponent; }
    float GetOpenTime() const { return m_openTime; }
    CTextObject *GetNameText() const { return m_pNameText; }
    CFlashingButton *GetBar() const { return m_pBar; }

protected:
    // A bar of another registered name, for another notice about a player.
    CTournamentGamePendingScreen(const char *name, CGameSystemPointers *bundle);
    // The bar's tap, as it closes: asks the match to leave toward the tournament screen.
    virtual void BarTapped();
    // The text beside the avatar, from the player's name.
    virtual std::string BarText(const std::string &name) const { return name; }

private:
    void HandleButtonAction(const std::string &name);
    void BuildAvatar(const SPlayerStats &stats);

    CFlashingButton *m_pPressedButton = nullptr;
    CFlashingButton *m_pBar = nullptr;
    CBasePositionableObject *m_pAvatar = nullptr;
    CBasePositionableObject *m_pAvatarFrame = nullptr;
    CTextObject *m_pNameText = nullptr;
    std::string m_opponent;
    float m_openTime = 0.0f;
};
