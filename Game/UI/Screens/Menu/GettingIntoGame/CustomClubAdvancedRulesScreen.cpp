/*
 * Turns each press of a rule button into a new rule set. The button's name is the key throughout:
 * ActOnPress gives it to Step to change m_rules, then UpdateLabels rewrites the texts through
 * Label, and the result goes to the parent page straight away. A rule therefore needs its name in
 * kButtons, Step and Label alike. Back is the one button that starts the exit, and there is
 * nothing left to save by then.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Graphics/Font/TextObject.h"

#include <cmath>
#include <iterator>

namespace
{
namespace Parts = MenuSubScreenParts;
// The order here is the order on screen: the index sets the row, and even ones go left, odd ones
// right.
constexpr const char *kButtons[] = {
    CustomClubAdvancedRulesScreen::kCooldownButton, CustomClubAdvancedRulesScreen::kFourthTowersButton,
    CustomClubAdvancedRulesScreen::kRoundButton, CustomClubAdvancedRulesScreen::kMoneyButton};

// The choice after the current one, wrapping; the first for a value not among them.
template <typename T, std::size_t N> T NextChoice(const T (&choices)[N], T current)
{
    // The last choice wraps by the remainder: round 20 is at index 4 of 5, (4 + 1) % 5 is 0, so
    // the next is 1. Money is matched by exact float equality.
    for (std::size_t i = 0; i < N; ++i)
        if (choices[i] == current)
            return choices[(i + 1) % N];
    return choices[0];
}
}

CustomClubAdvancedRulesScreen::CustomClubAdvancedRulesScreen(CGameSystemPointers *bundle)
      : CMenuSlidingPage(kName, bundle)
{
}

SCustomClubAdvancedRules CustomClubAdvancedRulesScreen::Step(const SCustomClubAdvancedRules &rules,
                                                             const std::string &button)
{
    // Working on a full copy carries the other rules over unchanged.
    SCustomClubAdvancedRules next = rules;
    if (button == kCooldownButton)
        next.globalPowerCooldown = !rules.globalPowerCooldown;
    else if (button == kFourthTowersButton)
        next.fourthTierTowers = !rules.fourthTierTowers;
    else if (button == kRoundButton)
        next.startingRound = NextChoice(kRoundChoices, rules.startingRound);
    else if (button == kMoneyButton)
        next.startingMoney = NextChoice(kMoneyChoices, rules.startingMoney);
    return next;
}

std::string CustomClubAdvancedRulesScreen::Label(const SCustomClubAdvancedRules &rules, const std::string &button)
{
    if (button == kCooldownButton)
        return std::string("POWER COOLDOWN: ") + (rules.globalPowerCooldown ? "ON" : "OFF");
    if (button == kFourthTowersButton)
        return std::string("4TH TOWERS: ") + (rules.fourthTierTowers ? "ON" : "OFF");
    if (button == kRoundButton)
        return "START ROUND: " + std::to_string(rules.startingRound);
    // Rounded to a whole number first: 650.0f reads "650", where to_string on the float would give
    // "650.000000".
    if (button == kMoneyButton)
        return "START MONEY: " + std::to_string(static_cast<long>(std::lround(rules.startingMoney)));
    return std::string();
}

void CustomClubAdvancedRulesScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    // Null data or data of another type fails the cast and leaves m_rules as it was.
    if (const auto *given = dynamic_cast<const SCustomClubAdvancedRulesData *>(data))
        m_rules = given->rules;
    const int step = Parts::RowStep();
    const float half = static_cast<float>(Parts::ScreenWidth() / 2);
    // The first row is one step above the middle. With a height of 768 and a step of 100, the four
    // rows stand at 279, 379, 479 and 579.
    const float top = static_cast<float>(Parts::ScreenHeight() / 2 - 5 - step);
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
    {
        const bool left = i % 2 == 0;
        CreateButton(kButtons[i], Label(m_rules, kButtons[i]), left ? Parts::kLeftButton : Parts::kRightButton, false,
                     std::string(), half + (left ? -Parts::kColumnOffset : Parts::kColumnOffset),
                     top + static_cast<float>(step) * static_cast<float>(i));
    }
    CreateBackButton();
    FinishInit();
}

void CustomClubAdvancedRulesScreen::UpdateLabels()
{
    for (const char *button : kButtons)
        if (CTextObject *label = FindText(button))
            label->SetText(Label(m_rules, button));
}

void CustomClubAdvancedRulesScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    HoldPress(button);
}

void CustomClubAdvancedRulesScreen::ActOnPress(CFlashingButton *button)
{
    if (button->GetName() == "Back")
    {
        StartTransitionOut("Back");
        return;
    }
    // A rule press keeps the page open, so no target may be left standing.
    m_sTarget.clear();
    m_rules = Step(m_rules, button->GetName());
    UpdateLabels();
    // SetRules copies the rules and rewrites the page's own list. Under any other parent the
    // change stays in m_rules.
    if (auto *page = dynamic_cast<CCustomClubScreen *>(GetParent()))
        page->SetRules(m_rules);
}

// Empty because leaving opens nothing: each change was handed over when it was made.
void CustomClubAdvancedRulesScreen::ActOnTarget() {}

bool CustomClubAdvancedRulesScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    (void)screenName;
    (void)data;
    return false;
}
