/*
 * Builds the match HUD for phones and keeps its tab, corner buttons and panels in step with input.
 * BuildLoadout creates the widgets once and picks the wide or narrow arrangement, which later
 * calls read from m_wide. ButtonPressed only sets targets and opens or closes panels; Process then
 * moves the quit tab towards m_tabTarget and refreshes visibility, dimming and disabling.
 * HandleInput and ButtonPressed share m_buttonHandled, so a tap that no button took can pull the
 * tab back in. Corner buttons exist only in some matches, so code outside BuildCornerButtons has
 * to allow for null pointers.
 */
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Screens/Match/IncomeBoostScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
// Y grows downwards on these screens, so a negative offset lifts the bar.
constexpr float kPhoneAbilityRaise = -65.0f;
constexpr float kPhoneTabSlide = 45.0f;
constexpr float kPhoneTabSlideInsets = 55.0f;
constexpr float kPhoneInsetRaise = 10.0f;
constexpr float kPhoneRulesRaise = 40.0f;
constexpr float kPhoneCashY = 42.0f;
constexpr float kPhoneTimerY = 25.0f;
constexpr const char *kPhoneTowerSelection = "TowerSelectionScreen";
// Screens over the boards that hide a narrow phone's corner buttons while open.
constexpr const char *kPhoneCoveringScreens[] = {"TowerPlacementScreen", "TowerUpgradeScreen", "TowerUpgradeMenu",
                                                 "ManualTargetScreen"};
} // namespace

CGameHudScreen_Phone::CGameHudScreen_Phone(CGameSystemPointers *bundle) : CGameHudScreen(bundle)
{
}

CGameHudScreen_Phone::~CGameHudScreen_Phone() = default;

bool CGameHudScreen_Phone::SendsZorbs() const
{
    // With no local side or no rules the answer is true. The corner button, the panel name and the
    // toggle all ask this method, so they agree on which second panel the match has.
    const CGameSystemPointers *own = LocalSide();
    return own == nullptr || own->m_pGameRules == nullptr || own->m_pGameRules->m_values.canSendZorbs;
}

const char *CGameHudScreen_Phone::SecondPanel() const
{
    return SendsZorbs() ? CZorbSpawningScreen::kName : CIncomeBoostScreen::kName;
}

// The power names are not used by this layout. The order inside matters: the rules button has to
// exist before the inset step lifts it, and m_wide has to be set before BuildCornerButtons reads
// it.
void CGameHudScreen_Phone::BuildLoadout(const std::vector<std::string> &)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float usableHeight = static_cast<float>(metrics->logicalHeight);
    const float centreX = BoardCentreX();
    m_wide = IsWidescreenPhone();

    // The banner at the top centre with the round and timer texts.
    auto *banner = new CSprite(HudSprite("blue_hud_bg"));
    banner->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    banner->SetPosition(centreX, 0.0f);
    m_root->AddChild(banner);
    CTextObject *round = MakeRoundText();
    // The round at the banner's top, the timer and the cash below it.
    round->RefreshVertices();
    // Measured after RefreshVertices, since the position depends on the text's height. A half
    // height of 10 at scale 1 gives y = 12, which leaves 2 units between the banner's top and the
    // text.
    round->SetPosition(0.0f, MathHelper::Round(round->GetHalfHeight() * round->GetScale().y + 2.0f));
    banner->AddChild(round);
    m_timerText = MakeText("01:14", kHudFont);
    m_timerText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_timerText->SetPosition(-13.0f, kPhoneTimerY);
    banner->AddChild(m_timerText);
    if (SSpriteInfo *hourglass = HudSprite("hourglass_icon"))
    {
        auto *icon = new CSprite(hourglass);
        // Puts the icon left of the timer with a gap of 3: a half width of 10 at scale 1 gives x =
        // -13.
        icon->SetPosition(MathHelper::Round(-3.0f - icon->GetHalfWidth() * icon->GetScale().x), 0.0f);
        m_timerText->AddChild(icon);
    }
    BuildCashDisplay(*banner, 0.0f, kPhoneCashY, true);

    BuildRulesButton(*m_root, CVec2(centreX, usableHeight - kPhoneRulesRaise));

    // The quit tab: an anchor at the bottom edge below the banner; raised by 10 over a safe-area inset.
    m_quitTab = new CBasePositionableObject();
    m_root->AddChild(m_quitTab);
    m_quitAnchor = new CBasePositionableObject();
    m_quitAnchor->SetPosition(centreX, usableHeight);
    m_quitTab->AddChild(m_quitAnchor);
    float tabOffset = 20.0f;
    m_tabSlide = kPhoneTabSlide;
    // With insets the anchor rises by 10, and the body's offset grows from 20 to 30 to make up for
    // it, so the body rests equally low in both cases. The slide grows by the same 10, from 45 to
    // 55.
    if (metrics->hasInsets)
    {
        auto *cover = new CSprite(HudSprite("blue_hud_bg"));
        cover->SetScaleX(-1.0f);
        cover->SetPosition(0.0f, MathHelper::Round(cover->GetScaledHeight() + kPhoneInsetRaise));
        m_quitAnchor->AddChild(cover);
        m_quitAnchor->SetY(usableHeight - kPhoneInsetRaise);
        if (m_rulesSlider != nullptr)
            m_rulesSlider->SetY(m_rulesSlider->GetPosition().y - kPhoneInsetRaise);
        tabOffset = 30.0f;
        m_tabSlide = kPhoneTabSlideInsets;
    }
    m_quit = new CSpriteButton(m_pInput, kQuitButton, HudSprite("blue_hud_bg"), false, 0.0f, 10.0f);
    // Turned upside down, the banner's picture serves as a tab at the bottom edge.
    m_quit->CSprite::SetAngle(180.0f);
    // A CSpriteButton is both a sprite and a button: the cast hands its sprite side to the object
    // tree for drawing, and AddHudButton takes it as a button.
    m_quitAnchor->AddChild(static_cast<CSprite *>(m_quit));
    AddHudButton(m_quit);
    auto *body = new CSpriteButton(m_pInput, kTabBody, HudSprite("tower_thumbs_box"), true, 0.0f, tabOffset);
    m_quitAnchor->AddChild(static_cast<CSprite *>(body));
    AddHudButton(body);
    if (SSpriteInfo *flag = HudSprite("quit_flag"))
        body->CSprite::AddChild(new CSprite(flag));
    CTextObject *caption = MakeText(kQuitCaption, kHudFont);
    // The caption hangs on the body, so subtracting tabOffset cancels the body's own offset and
    // keeps the caption at one height over the anchor, with or without insets.
    caption->SetPosition(0.0f, MathHelper::Round(-5.0f - caption->GetHalfHeight() * caption->GetScale().y - tabOffset));
    body->CSprite::AddChild(caption);

    const CGameSystemPointers *own = LocalSide();
    const CGameRules *rules = own != nullptr ? own->m_pGameRules : nullptr;
    // The sandbox shows no timer and gets no corner buttons. The banner goes up by 35 and the
    // round text down inside it: with a half height of 10 the text is at 50 in the banner, so at
    // 15 on the screen. Elsewhere corner buttons are left out only when the rules use cards;
    // missing rules count as a match without cards.
    if (IsSandbox())
    {
        m_timerText->SetShown(false);
        banner->SetY(-35.0f);
        round->SetY(MathHelper::Round(round->GetHalfHeight() * round->GetScale().y + 40.0f));
    }
    else if (rules == nullptr || !rules->m_values.useCards)
    {
        BuildCornerButtons();
    }
    CObserver<CWonGameEvent>::Subscribe(m_pEventManager);
    CObserver<CLostGameEvent>::Subscribe(m_pEventManager);
}

void CGameHudScreen_Phone::BuildCornerButtons()
{
    const bool zorbs = SendsZorbs();
    m_towers = new CSpriteButton(m_pInput, kTowersButton, HudSprite("tower_button"), false, 0.0f, 0.0f);
    m_second = new CSpriteButton(m_pInput, zorbs ? kZorbsButton : kIncomeButton,
                                 HudSprite(zorbs ? "zorb_button" : "cash_button"), false, 0.0f, 0.0f);
    const std::array<float, 4> &bounds = GetBoardBounds();
    const float usableHeight = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // Half the drawn width of the Towers button serves as the distance from the board edge for
    // both buttons.
    float w = m_towers->GetHalfWidth() * m_towers->CSprite::GetScale().x;
    if (m_wide)
    {
        // The tower panel is up from the start; the one button switches to the other panel.
        OpenTowerSelection();
        w = std::ceil(w);
    }
    else
    {
        w = std::trunc(w);
    }
    // With bounds from 100 to 380 and w = 30 the candidates are 130 and 350. For local side 1 on a
    // narrow phone, Towers goes to 350 and the second button to 130. On a wide phone both go to
    // 130, which works because only one of them is shown at a time.
    const std::array<float, 2> candidates = {bounds[0] + w, bounds[1] - w};
    const std::size_t local = GetData().localSide == 1 ? 1 : 0;
    const float towersX = m_wide ? candidates[1 - local] : candidates[local];
    const float secondX = candidates[1 - local];
    for (auto [button, x] : {std::pair {m_towers, towersX}, std::pair {m_second, secondX}})
    {
        // Rests the button's lower edge on the bottom of the screen, cut to a whole unit: height
        // 320 and a half height of 24.5 give 295.
        const float y = std::trunc(usableHeight - button->GetHalfHeight() * button->CSprite::GetScale().y);
        button->CSprite::SetPosition(x, y);
        m_root->AddChild(static_cast<CSprite *>(button));
        AddHudButton(button);
    }
    if (m_wide)
        ShowButton(m_towers, false);
}

void CGameHudScreen_Phone::MakeRoomForSecondPanel()
{
    // On a wide phone the second panel takes the tower panel's edge: the Towers button brings that back.
    if (!m_wide)
        return;
    // The same swap that pressing the second button does on a wide phone, for callers that open
    // the second panel by another way. The two places have to change together.
    CloseOpenChild(kPhoneTowerSelection);
    ShowButton(m_towers, true);
    ShowButton(m_second, false);
}

void CGameHudScreen_Phone::ShowButton(CSpriteButton *button, bool shown)
{
    if (button == nullptr)
        return;
    // Hidden buttons are disabled as well, so that they take no presses. Process relies on this
    // pairing and reads IsDisabled as "hidden".
    button->CSprite::SetShown(shown);
    button->SetDisabled(!shown);
}

void CGameHudScreen_Phone::Process(const GameTime &time)
{
    CGameHudScreen::Process(time);
    // The quit tab slides over 0.15 s.
    if (m_tabValue != m_tabTarget)
    {
        // The value runs from 0 to 1, so a frame of 0.03 s adds 0.2. The clamp to the target makes
        // both values exactly equal at the end, which IsTabSettled and the comparisons with 0 and
        // 1 depend on.
        const float step = time.elapsed / kTabSeconds;
        m_tabValue = m_tabTarget > m_tabValue ? std::min(m_tabTarget, m_tabValue + step)
                                              : std::max(m_tabTarget, m_tabValue - step);
    }
    if (m_quitTab != nullptr)
        m_quitTab->SetY(-m_tabSlide * m_tabValue);
    // On a narrow phone the corner buttons follow the covering screens each frame. A corner button
    // disabled for another reason is therefore enabled and shown again here as soon as nothing
    // covers it.
    if (!m_wide && m_towers != nullptr)
    {
        // Searches from the screen manager when there is one, so that screens outside this HUD's
        // own children are found too.
        CBaseScreen *tree = m_pScreenManager != nullptr ? static_cast<CBaseScreen *>(m_pScreenManager) : this;
        bool covered = false;
        for (const char *name : kPhoneCoveringScreens)
            covered = covered || (tree != nullptr && tree->FindChildScreen(name) != nullptr);
        for (CSpriteButton *button : {m_towers, m_second})
            if (covered != button->IsDisabled())
                ShowButton(button, !covered);
    }
    for (CSpriteButton *button : {m_towers, m_second})
    {
        if (button == nullptr)
            continue;
        // An empty m_enabledButton puts no limit on the buttons; otherwise only the named one
        // keeps full opacity. Any button lock dims both. ButtonPressed applies the same name test.
        const bool focused = m_enabledButton.empty() || m_enabledButton == button->GetName();
        button->SetAlphaRecursive(GetButtonLocks() > 0 || !focused ? kDimmedAlpha : 1.0f, 4);
    }
    if (m_rulesButton != nullptr)
    {
        // The rules button is off only while the tab is fully out; during the slide it still
        // works.
        const bool out = m_tabValue == 1.0f;
        if (m_rulesButton->IsDisabled() != out)
            m_rulesButton->SetDisabled(out);
    }
}

void CGameHudScreen_Phone::HandleInput(const GameTime &time)
{
    // Cleared before the base call and read after it, so only a press reported in between counts.
    // Without the flag, the touch that ends on a tab button would also slide the tab in.
    m_buttonHandled = false;
    CGameHudScreen::HandleInput(time);
    CInput *input = GetInputInUse();
    if (!m_buttonHandled && input != nullptr && input->IsTouchInState(0, CInput::eTouchState_Ended) &&
        IsTabSettled() && m_tabValue == 1.0f)
        SlideTab(false);
}

void CGameHudScreen_Phone::SlideTab(bool out)
{
    // Sets the goal only; Process does the moving, so a slide can turn round midway without a
    // jump.
    m_tabTarget = out ? 1.0f : 0.0f;
}

void CGameHudScreen_Phone::ToggleSecondPanel()
{
    if (SendsZorbs())
        ToggleSendPanel();
    else
        ToggleIncomeBoostPanel();
}

void CGameHudScreen_Phone::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    CGameHudScreen::ButtonPressed(button, info);
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    // A corner button that is not the enabled one falls through all branches below and leaves
    // m_buttonHandled false, so such a tap still pulls in a tab that is out.
    const bool focused = m_enabledButton.empty() || m_enabledButton == name;
    if (name == kTowersButton && focused)
    {
        m_buttonHandled = true;
        if (m_wide)
        {
            // On a wide phone the panels trade places: the second panel closes and its button
            // returns before the tower panel opens.
            CloseOpenChild(SecondPanel());
            ShowButton(m_towers, false);
            ShowButton(m_second, true);
            if (GetInputInUse() != nullptr)
                GetInputInUse()->ResetTouches();
        }
        // CloseOpenChild reports whether it closed something, which makes this a toggle: an open
        // tower panel closes, otherwise one opens.
        if (!CloseOpenChild(kPhoneTowerSelection))
            OpenTowerSelection();
        CloseOpenChild("TowerUpgradeScreen");
        CloseOpenChild(kUpgradeMenu);
        ResetLayoutPanel();
        return;
    }
    if ((name == kZorbsButton || name == kIncomeButton) && focused)
    {
        m_buttonHandled = true;
        if (m_wide)
        {
            CloseOpenChild(kPhoneTowerSelection);
            ShowButton(m_towers, true);
            ShowButton(m_second, false);
            if (GetInputInUse() != nullptr)
                GetInputInUse()->ResetTouches();
        }
        ToggleSecondPanel();
        return;
    }
    if (name == kQuitButton)
    {
        m_buttonHandled = true;
        // Quitting takes two presses: the first slides the tab out, the second, once it is fully
        // out, asks for confirmation. Presses during the 0.15 s slide do nothing, so a quick
        // double tap does not reach the confirmation.
        if (!IsTabSettled())
            return;
        if (m_tabValue == 0.0f)
            SlideTab(true);
        else
            OpenQuitConfirmation();
        return;
    }
    if (name == CConfirmationScreen::kYesPrefix)
    {
        m_buttonHandled = true;
        SlideTab(false);
        Surrender(std::string());
        return;
    }
    // Taps on the tab's body or the rules button do nothing more here, but marking them as handled
    // keeps the tab out.
    if (name == CConfirmationScreen::kNoPrefix || name == kTabBody || name == kRulesButton)
        m_buttonHandled = true;
    if (name == CConfirmationScreen::kNoPrefix)
        SlideTab(false);
}

void CGameHudScreen_Phone::ResetLayoutPanel()
{
    // Acts only on a tab at rest fully out; one in motion keeps its target.
    if (IsTabSettled() && m_tabValue == 1.0f)
        SlideTab(false);
}

void CGameHudScreen_Phone::RaiseAbilityBar(bool raised)
{
    // The offset is stored even when there is no ability list to move yet.
    m_abilityRaise = raised ? kPhoneAbilityRaise : 0.0f;
    if (AbilityListHolder *abilities = GetAbilityList(); abilities != nullptr && abilities->GetContainer() != nullptr)
        abilities->GetContainer()->SetY(m_abilityRaise);
}

void CGameHudScreen_Phone::DisableMenuButton()
{
    if (m_quit != nullptr)
        m_quit->SetDisabled(true);
}

void CGameHudScreen_Phone::DisablePowerButtons()
{
    m_powerButtonsDisabled = true;
}

void CGameHudScreen_Phone::HideLayoutExtras()
{
    // Starts the tab on its way in before hiding it. Process keeps moving it while it is hidden,
    // so it is normally back in by the time ShowLayoutExtras shows it.
    ResetLayoutPanel();
    if (m_quitTab != nullptr)
        m_quitTab->SetShown(false);
}

void CGameHudScreen_Phone::ShowLayoutExtras()
{
    if (m_quitTab != nullptr)
        m_quitTab->SetShown(true);
}
