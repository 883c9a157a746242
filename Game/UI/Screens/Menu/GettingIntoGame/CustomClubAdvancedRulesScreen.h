#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

#include <cstdint>
#include <memory>
#include <string>

// The screen data of the custom rules' editor: the rules it starts from.
class SCustomClubAdvancedRulesData : public IScreenData
{
public:
    SCustomClubAdvancedRules rules;
};

// The editor of a custom match's rules, opened over the custom room's page (its parent): one button per rule,
// each press changing it in place (the two switches toggle, the starting round and money step through their
// choices and wrap) and handing the rules to the page at once; Back or the back key closes it. Main thread
// only.
class CustomClubAdvancedRulesScreen : public CMenuSlidingPage
{
public:
    static constexpr const char *kName = "CustomClubAdvancedRulesScreen";
    static constexpr const char *kCooldownButton = "GlobalPowerCooldown";
    static constexpr const char *kFourthTowersButton = "FourthTowers";
    static constexpr const char *kRoundButton = "StartingRound";
    static constexpr const char *kMoneyButton = "StartingMoney";
    static constexpr std::int32_t kRoundChoices[] = {1, 5, 10, 15, 20};
    static constexpr float kMoneyChoices[] = {650.0f, 1000.0f, 1500.0f, 2500.0f};

    explicit CustomClubAdvancedRulesScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

    const SCustomClubAdvancedRules &GetRules() const { return m_rules; }
    // The rules after a press of the named button; unchanged for any other name.
    static SCustomClubAdvancedRules Step(const SCustomClubAdvancedRules &rules, const std::string &button);
    static std::string Label(const SCustomClubAdvancedRules &rules, const std::string &button);

private:
    void ActOnTarget() override;
    void ActOnPress(CFlashingButton *button) override;
    void UpdateLabels();

    SCustomClubAdvancedRules m_rules;
};
