// The HUD's ability grid, power buttons and income boost button.
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/IncomeBoostScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <cinttypes>
#include <cstdio>

namespace
{
constexpr std::uint32_t kHudAbilitiesPerRow = 6;
constexpr float kHudAbilityScalePhone = 0.9f;
constexpr float kHudAbilityScaleTablet = 1.125f;
constexpr float kHudAbilityCentreInset = 15.0f;
constexpr float kHudAbilityCentreInsetTablet = 17.0f;
// Applied on tablets; on phones the grid reaches the board's outer edge with no inset.
constexpr float kHudAbilityOuterInset = 2.0f;
constexpr float kHudAbilityBottomInset = 5.0f;
constexpr float kHudPowerStep = 60.0f;
constexpr float kHudPowerInset = 34.0f;
constexpr float kHudIncomePanelPriority = -5.0f;
constexpr std::uint32_t kHudTouchMask = 15;
constexpr const char *kHudPowerBackground = "powers_button";
constexpr const char *kHudIncomeFace = "income_button_yellow";
constexpr const char *kHudIncomeArrow = "cash_bonus_arrow";
constexpr const char *kHudCornerButton = "tower_button";
} // namespace

// Builds the grid, the power buttons and the income button under m_powerLayer. It needs a local
// side of 0 or 1, the game screen's board layout and a profile; without them it leaves the widgets
// unset, which the other methods here allow for. The ability grid is made before the card match
// return, so card matches have it too.
void CGameHudScreen::CreatePowerWidgets()
{
    const std::int32_t local = m_data.localSide;
    if ((local != 0 && local != 1) || m_data.gameScreen == nullptr)
        return;
    CGameSystemPointers *own = m_data.bundles[static_cast<std::size_t>(local)];
    CGameSystemPointers *opponent = m_data.bundles[static_cast<std::size_t>(1 - local)];
    if (own == nullptr || own->m_pGameProfile == nullptr)
        return;
    m_powerLayer = std::make_unique<CBasePositionableObject>();
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    const float height = static_cast<float>(metrics->logicalHeight);
    const CGameScreen::SBoardLayout &layout = m_data.gameScreen->GetBoardLayout();

    // The abilities over the opponent's half, growing from its bottom corner on the centre line.
    const std::array<float, 4> &other = layout.boards[static_cast<std::size_t>(1 - local)];
    const float centreInset = tablet ? kHudAbilityCentreInsetTablet : kHudAbilityCentreInset;
    const float outerInset = tablet ? kHudAbilityOuterInset : 0.0f;
    std::array<float, 4> area {};
    // Boards are stored as left, right, top, bottom. The larger inset goes on the edge that meets
    // the centre line: with the opponent's board from 480 to 900, a local side of 0 gives 495 to
    // 900 on a phone and 497 to 898 on a tablet.
    area[0] = local == 0 ? other[0] + centreInset : other[0] + outerInset;
    area[1] = local == 0 ? other[1] - outerInset : other[1] - centreInset;
    // The grid may use the lower half of the screen. Its bottom follows the board but stays on
    // screen: a board ending at 650 on a screen 640 high gives 640 - 5 = 635.
    area[2] = height / 2.0f;
    area[3] = std::min(other[3], height) - kHudAbilityBottomInset;
    m_abilityList = std::make_unique<AbilityListHolder>(own, m_powerLayer.get(), area, kHudAbilitiesPerRow, this,
                                                        local == 1,
                                                        tablet ? kHudAbilityScaleTablet : kHudAbilityScalePhone);

    // The loadout's powers in type order along the bottom of the local board, then the income boost; a card
    // match plays its powers as cards, and its hand takes that place.
    if (own->m_pGameRules != nullptr && own->m_pGameRules->m_values.useCards)
        return;
    const std::array<float, 4> &board = layout.boards[static_cast<std::size_t>(local)];
    // Centre of the first button. With the board's left edge at 10 the row runs 44, 104, 164, so
    // after two powers the income button stands at 164.
    float x = board[0] + kHudPowerInset;
    float y = board[3] - kHudPowerInset;
    // A narrow phone's corner buttons stand at the boards' bottom corners: the row goes above them, so a tap
    // on "Towers" is never one on a power.
    if (!tablet && !IsWidescreenPhone())
        if (const SSpriteInfo *corner =
                m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, kHudCornerButton) : nullptr)
            y -= corner->height;
    for (const auto &[type, tracker] : own->m_pGameProfile->m_powerTrackers)
    {
        // Large enough for any type: six characters of prefix, at most 20 digits of a 64-bit
        // number and the terminator make 27.
        char name[40];
        std::snprintf(name, sizeof(name), "Power_%" PRIu64, type);
        auto *button = new CPowerButton(m_pInput, name, type, own, opponent, kHudPowerBackground, false, false);
        button->SetGameScreen(m_data.gameScreen);
        button->CSprite::SetPosition(x, y);
        // The layer holds the button as a child through its CSprite base, while m_powerButtons
        // keeps a plain pointer to the same object for the input pass. The two must be dropped
        // together.
        m_powerLayer->AddChild(static_cast<CSprite *>(button));
        m_powerButtons.push_back(button);
        x += kHudPowerStep;
    }
    SSpriteInfo *face = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, kHudIncomeFace)
                                                     : nullptr;
    // x has already moved past the last power, so this button closes the row, or takes its first
    // place when the profile has no powers.
    m_incomeBoostButton = new CSpriteButton(m_pInput, kIncomeBoostButton, face, true, x, y);
    m_incomeBoostButton->AddDelegate({kHudTouchMask, eButtonEvent_Clicked, this});
    if (SSpriteInfo *arrow = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, kHudIncomeArrow)
                                                          : nullptr)
        m_incomeBoostButton->CSprite::AddChild(new CSprite(arrow));
    m_powerLayer->AddChild(static_cast<CSprite *>(m_incomeBoostButton));
}

// Undoes CreatePowerWidgets, and does no harm when nothing was built.
void CGameHudScreen::DeletePowerWidgets()
{
    // The list was built on the raw layer pointer, so it goes before the layer does.
    m_abilityList.reset();
    // The plain pointers are forgotten before the layer deletes its children, so neither the input
    // pass nor PowerWidgetPressed can meet a deleted button.
    m_powerButtons.clear();
    m_incomeBoostButton = nullptr;
    if (m_powerLayer)
        m_powerLayer->DeleteChildren();
    m_powerLayer.reset();
}

// Runs the ability buttons by themselves with this HUD as their delegate. Presses come back
// through the delegate call, and the result says whether one of them set m_buttonConsumed.
bool CGameHudScreen::ProcessAbilityButtons()
{
    if (!m_abilityList)
        return false;
    m_buttonConsumed = false;
    // Loops over a copy of the button list, because a press may use an ability and change the list
    // while the loop is running.
    for (CAbilityButton *button : std::vector<CAbilityButton *>(m_abilityList->GetButtons()))
        button->Process(static_cast<IButtonDelegate *>(this));
    m_abilityList->RefreshIfDirty();
    return m_buttonConsumed;
}

// Returns true just when the panel was opened. Closing an open one, having no local side and
// failing to get the screen all give false.
bool CGameHudScreen::ToggleIncomeBoostPanel()
{
    if (CloseOpenChild(CIncomeBoostScreen::kName))
        return false;
    const std::int32_t local = m_data.localSide;
    if (local != 0 && local != 1)
        return false;
    CGameSystemPointers *own = m_data.bundles[static_cast<std::size_t>(local)];
    CZorbsBaseScreen *panel = own != nullptr ? GetScreenForParadigm(CIncomeBoostScreen::kName,
                                                                     GetDeviceUserInterfaceParadigm(), own)
                                             : nullptr;
    if (panel == nullptr)
        return false;
    SIncomeBoostScreenData data;
    // The panel wants a sign instead of an index: side 0 becomes -1 and side 1 stays 1.
    data.side = local == 0 ? -1 : 1;
    // The income boost panel stands where the sending panel does.
    CloseOpenChild(CZorbSpawningScreen::kName);
    MakeRoomForSecondPanel();
    AddScreen(panel, &data, 0, kHudIncomePanelPriority);
    return true;
}

// Returns true when the press belonged to one of these widgets, whether or not it had an effect,
// so ButtonPressed looks no further.
bool CGameHudScreen::PowerWidgetPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return false;
    // The null test above matters here: in a card match m_incomeBoostButton is null, and a null
    // button would match it.
    if (button == m_incomeBoostButton)
    {
        ToggleIncomeBoostPanel();
        return true;
    }
    if (button->GetName() != AbilityListHolder::kButtonName)
        return false;
    // Set before the checks below, so that a tap on an ability that cannot be used now does not
    // fall through to the board behind it.
    m_buttonConsumed = true;
    auto *ability = dynamic_cast<CAbilityButton *>(button);
    const std::int32_t local = m_data.localSide;
    CGameSystemPointers *own = local == 0 || local == 1 ? m_data.bundles[static_cast<std::size_t>(local)] : nullptr;
    if (ability == nullptr || own == nullptr || own->m_pRoundManager == nullptr)
        return true;
    const CGameProfile *profile = own->m_pGameProfile;
    // A count above zero blocks abilities. The press still counts as handled.
    if (profile != nullptr && profile->m_disabledAbilities > 0)
        return true;
    // An ability is used while a round is running and its button last showed at least one left.
    if (own->m_pRoundManager->IsRoundRunning() && ability->GetLastCount() > 0)
        ability->UseAbility();
    return true;
}
