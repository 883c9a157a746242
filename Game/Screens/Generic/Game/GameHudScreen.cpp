/*
 * Draws the match HUD and opens panels over it. Init copies the SGameHudData record, which the
 * widgets, the strip, the panel area and later the sending panel are set up from; Uninit frees
 * what Init made. Panels and the quit question are added as child screens and looked up by name,
 * so the HUD keeps no pointer to them. Button presses go to the match widgets first, then to the
 * power widgets, and last to the quit answer.
 */
#include "Game/Screens/Generic/Game/GameHudScreen.h"

#include "Game/Objects/UI/CardHandHolder.h"
#include "Game/Screens/Generic/Game/GameHudWidgets.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Game/ZorbSpawningScreen.h"
#include "Game/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
// The top bar's centre below the display's top edge.
constexpr float kTopBarOffset = 16.0f;
} // namespace

CGameHudScreen::CGameHudScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
}

CGameHudScreen::~CGameHudScreen()
{
    // Uninit calls this too, so DeletePowerWidgets must cope with a second call.
    DeletePowerWidgets();
}

void CGameHudScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    // The widgets' sheets and fonts.
    for (const char *sheet : {"battle_cards", "InGame"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {"verodizu_20", "verodizu_24", "verodizu_30", "verodizu_44"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kPowerIconSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, kWidgetFont);
}

void CGameHudScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    if (auto *record = dynamic_cast<SGameHudData *>(data))
        m_data = *record;
    if (m_data.gameScreen != nullptr)
    {
        const CGameScreen::SBoardLayout &layout = m_data.gameScreen->GetBoardLayout();
        // Side 1 takes the right board; side 0 and a watcher (-1) take the left.
        m_panelArea = layout.boards[m_data.localSide == 1 ? 1 : 0];
    }
    // Made before the texture manager is checked: without one the HUD still has these widgets, but
    // no layout, strip or power widgets.
    m_widgets = std::make_unique<CGameHudWidgets>(*this, m_data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    if (m_pTextureManager == nullptr)
        return;
    if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kLayoutFile))
        m_layout = std::make_unique<CCompoundSprite>(CVec2(std::round(width / 2.0f), kTopBarOffset), definition, nullptr);
    // The strip sits where the board layout left it: the left edge for side 0, the right for side 1.
    const bool watching = m_data.localSide != 0 && m_data.localSide != 1;
    if (SSpriteInfo *strip = m_pTextureManager->GetSpriteInfoPtr(kSheet, kStripSprite);
        strip != nullptr && IsWidescreenPhone() && !watching)
    {
        m_strip = std::make_unique<CSprite>(strip);
        // The position is the strip's centre, so it is moved in by half its width: 40 wide on a
        // 568 display gives x 20 for side 0 and 548 for side 1. The scale stretches it to the
        // display's height, and the floor of 1 keeps a sprite of height 0 from dividing by zero.
        const float x = m_data.localSide == 0 ? strip->width / 2.0f : width - strip->width / 2.0f;
        m_strip->SetPosition(std::round(x), std::round(height / 2.0f));
        m_strip->SetScale(CVec2(1.0f, height / std::max(1.0f, strip->height)));
    }
    CreatePowerWidgets();
}

void CGameHudScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    m_widgets.reset();
    DeletePowerWidgets();
    m_layout.reset();
    m_strip.reset();
}

void CGameHudScreen::Draw()
{
    // Back to front: the strip lies under the top bar, the power widgets over the rest.
    if (m_strip)
        m_strip->Render(true);
    if (m_layout)
        m_layout->Render(true);
    if (m_widgets)
        m_widgets->Draw();
    if (m_powerLayer)
        m_powerLayer->Render(true);
}

bool CGameHudScreen::ToggleSendPanel()
{
    constexpr float kSendPanelPriority = -1.0f;
    // Closing the panel also returns false, since nothing was opened.
    if (CloseOpenChild(CZorbSpawningScreen::kName))
        return false;
    const std::int32_t local = m_data.localSide;
    if (local != 0 && local != 1)
        return false;
    CGameSystemPointers *bundle = m_data.bundles[static_cast<std::size_t>(local)];
    CGame *opponent = m_data.games[static_cast<std::size_t>(1 - local)];
    if (bundle == nullptr || opponent == nullptr)
        return false;
    CZorbsBaseScreen *panel = GetScreenForParadigm(CZorbSpawningScreen::kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (panel == nullptr)
        return false;
    SZorbSpawningScreenData data;
    data.opponentGame = opponent;
    data.sideSign = local == 0 ? -1 : 1;
    AddScreen(panel, &data, 0, kSendPanelPriority);
    return true;
}

// A child that is already closing counts as not open, so ToggleSendPanel can open a new panel
// while the old one still closes.
bool CGameHudScreen::CloseOpenChild(const char *name)
{
    CBaseScreen *open = FindChildScreen(name);
    if (open == nullptr || open->GetState() == eState_CloseRequested || open->GetState() == eState_Closed)
        return false;
    MarkForClose(open);
    return true;
}

CVec2 CGameHudScreen::GetCardSlotPosition(std::size_t slot) const
{
    return m_cardHand != nullptr ? m_cardHand->GetCardPosition(slot) : CVec2();
}

void CGameHudScreen::AddTowerSelectionLock(std::int32_t count)
{
    // A negative count releases locks. With the clamp, a surplus -1 at 0 stays 0, and the next +1
    // locks again instead of only reaching 0.
    m_towerSelectionLocks = std::max(0, m_towerSelectionLocks + count);
}

void CGameHudScreen::AddPanel(CBaseScreen *panel, IScreenData *data, float priority)
{
    AddScreen(panel, data, 0, priority);
}

void CGameHudScreen::AskQuit()
{
    // Unlike in CloseOpenChild the state is not looked at: a question that is closing but still a
    // child blocks a new one.
    if (FindChildScreen(CConfirmationScreen::kName) != nullptr)
        return;
    CZorbsBaseScreen *confirmation =
        GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (confirmation == nullptr)
        return;
    // This screen is the delegate, so the answer arrives in ButtonPressed, which rebuilds the yes
    // button's name from the same kQuitSuffix; the two must stay in step.
    SConfirmationScreenData data(this, nullptr, kQuitTitle, kQuitText);
    data.sButtonNameSuffix = kQuitSuffix;
    data.eStyle = eConfirmationStyle_InGame;
    AddScreen(confirmation, &data, 0, CGameScreen::kPopUpPriority);
}

void CGameHudScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if ((m_widgets && m_widgets->ButtonPressed(button, info)) || PowerWidgetPressed(button, info))
        return;
    // Only the yes answer acts here; other presses have no effect.
    if (button != nullptr && m_data.gameScreen != nullptr &&
        button->GetName() == std::string(CConfirmationScreen::kYesPrefix) + kQuitSuffix)
        m_data.gameScreen->Surrender();
}
