#pragma once

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

#include <memory>
#include <string>
#include <vector>

class CTextObject;

// A private match in the custom room with rules of the player's choosing, a page over the main menu: the
// rules in force listed, "AdvancedRules" opens their editor ("CustomClubAdvancedRulesScreen"), "CreateMatch"
// opens the matchmaking screen for a new private match of the custom room carrying the rules, and Back
// returns to the menu page named as its back screen (the hub for any other). Main thread only.
class CCustomClubScreen : public CMenuSlidingPage
{
public:
    static constexpr const char *kName = "CustomClubScreen";
    static constexpr const char *kCreateButton = "CreateMatch";
    static constexpr const char *kRulesButton = "AdvancedRules";
    static constexpr const char *kRulesScreen = "CustomClubAdvancedRulesScreen";
    static constexpr const char *kRoomID = "Assault_Custom_Club";
    // The text naming the rules in force, read back as "rules".
    static constexpr const char *kRulesText = "rules";

    explicit CCustomClubScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void Uninit() override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

    const SMatchMakingScreenData &GetMatchData() const { return m_data; }
    const SCustomClubAdvancedRules &GetRules() const { return m_data.advancedRules; }
    // The editor's answer: the rules the match is created with.
    void SetRules(const SCustomClubAdvancedRules &rules);
    // One line per rule, as the page lists them.
    static std::vector<std::string> DescribeRules(const SCustomClubAdvancedRules &rules);

private:
    void ActOnTarget() override;
    void ActOnPress(CFlashingButton *button) override;
    bool IsBackBlocked() override;
    bool IsRulesOpen();
    void ShowRules();

    SMatchMakingScreenData m_data;
    CTextObject *m_pRulesText = nullptr;
};
