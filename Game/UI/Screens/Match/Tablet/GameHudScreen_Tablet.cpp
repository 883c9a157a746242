/*
 * Gives the shared match HUD its tablet layout and keeps its side panels open through the match.
 * Init lets CGameHudScreen set up first and then opens the panels the rules allow, while
 * BuildLoadout creates the strips, banners, timer, cash display and quit control. The quit button
 * and its caption are kept as members, because FitQuitButton sizes one from the other, both at
 * build time and before each input pass. Quitting takes two presses through ButtonPressed: the
 * first opens a confirmation, and the yes button surrenders.
 */
#include "Game/UI/Screens/Match/Tablet/GameHudScreen_Tablet.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
// Bounds the index into kPowerKeys; a power button in a later slot has no hotkey but is still
// processed for presses.
constexpr std::size_t kTabletMaxPowers = 3;
constexpr float kTabletRulesY = -105.0f;
constexpr float kTabletCashX = 5.0f;
} // namespace

CGameHudScreen_Tablet::CGameHudScreen_Tablet(CGameSystemPointers *bundle) : CGameHudScreen(bundle)
{
    m_roundFormat = "Round\n%d";
}

CGameHudScreen_Tablet::~CGameHudScreen_Tablet() = default;

void CGameHudScreen_Tablet::Init(IScreenData *data)
{
    CGameHudScreen::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Font, kHudFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    const CGameSystemPointers *own = LocalSide();
    const CGameRules *rules = own != nullptr ? own->m_pGameRules : nullptr;
    // Without rules, in a card match or in the sandbox neither panel is opened.
    if (rules == nullptr || rules->m_values.useCards || IsSandbox())
        return;
    // Both panels open once with the HUD and stay for the whole match.
    OpenTowerSelection();
    // One of the two panels opens, never both: sending when the rules allow it, the income boost
    // otherwise.
    if (rules->m_values.canSendZorbs)
        ToggleSendPanel();
    else
        ToggleIncomeBoostPanel();
}

void CGameHudScreen_Tablet::BuildLoadout(const std::vector<std::string> &)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float usableHeight = static_cast<float>(metrics->logicalHeight);
    const float centreX = BoardCentreX();

    // The lower strip along the bottom edge, its right half mirrored.
    if (SSpriteInfo *lower = NHud::GetHUDLowerBG(m_pTextureManager, GetLayoutIndex(), IsCustomHud()))
    {
        auto *left = new CSprite(lower);
        left->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        left->SetPosition(0.0f, usableHeight);
        m_root->AddChild(left);
        auto *right = new CSprite(lower);
        right->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        // A negative scale makes the left-aligned sprite run leftwards from its position, so it is
        // placed at twice the width: a strip of 512 puts it at 1024, and it covers 1024 back to
        // 512.
        right->SetScaleX(-1.0f);
        right->SetPosition(MathHelper::Round(2.0f * left->GetScaledWidth()), usableHeight);
        m_root->AddChild(right);
    }

    const CGameSystemPointers *own = LocalSide();
    const CGameRules *rules = own != nullptr ? own->m_pGameRules : nullptr;
    // Chooses the smaller top banner when there are no powers to frame. That one is aligned by its
    // bottom at y = 39, so at most 39 units of it show below the top edge.
    const bool plain = rules == nullptr || rules->m_values.disablePowers || IsSandbox();
    auto *top = new CBasePositionableObject();
    top->SetPosition(centreX, 0.0f);
    m_root->AddChild(top);
    auto *banner = new CSprite(HudSprite(plain ? "blue_hud_bg" : "blue_tablet_hud"));
    banner->SetAlignment(SPRITE_ALIGNMENT_CENTRE, plain ? SPRITE_ALIGNMENT_BOTTOM : SPRITE_ALIGNMENT_TOP);
    banner->SetPosition(0.0f, plain ? 39.0f : 0.0f);
    top->AddChild(banner);
    CTextObject *round = MakeRoundText();
    round->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    top->AddChild(round);

    // Sits on the bottom edge at the board's centre, so its children use negative y to move up the
    // screen.
    auto *bottom = new CBasePositionableObject();
    bottom->SetPosition(centreX, usableHeight);
    m_root->AddChild(bottom);
    auto *bottomBanner = new CSprite(HudSprite("blue_hud_bg"));
    bottomBanner->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    bottomBanner->SetAngle(180.0f);
    bottom->AddChild(bottomBanner);
    // Subtracting the banner's height measures y from the banner's top: with a height of 80, the
    // timer's 28 - t is -52.
    const float t = bottomBanner->GetScaledHeight();
    m_timerText = MakeText("01:14", kHudFont);
    m_timerText->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_timerText->SetPosition(MathHelper::Round(-8.0f - bottomBanner->GetScaledWidth() * 0.2f), MathHelper::Round(28.0f - t));
    bottom->AddChild(m_timerText);
    if (SSpriteInfo *hourglass = HudSprite("hourglass_icon"))
    {
        auto *icon = new CSprite(hourglass);
        // Half the icon's width is added to the gap, so its right edge ends 3 units before the
        // text. As a child of the timer it moves along with it.
        icon->SetPosition(MathHelper::Round(-3.0f - icon->GetHalfWidth() * icon->GetScale().x), 0.0f);
        m_timerText->AddChild(icon);
    }
    BuildCashDisplay(*bottom, kTabletCashX, 48.0f - t, false);
    BuildRulesButton(*bottom, CVec2(0.0f, kTabletRulesY));
    // The quit control: a see-through coloured button right of the timer on the lower banner, the "Quit?"
    // caption at its centre and the flag before it.
    CTextObject *caption = MakeText("Quit?", kHudFont);
    caption->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    // The height starts at 0 and is filled in by FitQuitButton once the caption can be measured.
    auto *quit = new CColouredButton(m_pInput, kQuitButton, true, MathHelper::Round(bottomBanner->GetScaledWidth() * 0.25f),
                                     MathHelper::Round(28.0f - t), bottomBanner->GetScaledWidth() * 0.4f, 0.0f);
    quit->SetColour(CRGBA {0, 0, 0, 0}, CColouredQuad::kAllCorners);
    // The button joins the tree through its CColouredQuad base, and the qualified calls below
    // address that same base for children, size and position.
    bottom->AddChild(static_cast<CColouredQuad *>(quit));
    caption->SetPosition(0.0f, 0.0f);
    quit->CColouredQuad::AddChild(caption);
    if (SSpriteInfo *flagFrame = HudSprite("quit_flag"))
    {
        auto *flag = new CSprite(flagFrame);
        flag->SetPosition(MathHelper::Round(-18.0f - flag->GetHalfWidth() * flag->GetScale().x), 0.0f);
        quit->CColouredQuad::AddChild(flag);
    }
    AddHudButton(quit);
    // Both members must be set before FitQuitButton, which returns at once if either is null.
    m_quit = quit;
    m_quitCaption = caption;
    FitQuitButton();
    if (IsSandbox())
    {
        m_timerText->SetShown(false);
        bottomBanner->SetY(50.0f);
        // The caption and flag are children of the button, so they follow it to the sandbox
        // position.
        quit->CColouredQuad::SetPosition(10.0f, -18.0f);
    }
}

void CGameHudScreen_Tablet::ProcessPowerButtons()
{
    // Reset on every pass, even a disabled one, so the value tells only of this pass: -1 for no
    // key, or the highest slot if several were pressed.
    m_lastKeyedSlot = -1;
    if (m_powerButtonsDisabled)
        return;
    const std::vector<CPowerButton *> &buttons = GetPowerButtons();
    for (std::size_t slot = 0; slot < buttons.size(); ++slot)
    {
        CPowerButton *button = buttons[slot];
        // A non-empty m_enabledButton limits both hotkeys and presses to the button of that name.
        if (!m_enabledButton.empty() && button->GetName() != m_enabledButton)
            continue;
        if (slot < kTabletMaxPowers && button->CheckHotkey(kPowerKeys[slot]))
            m_lastKeyedSlot = static_cast<std::int32_t>(slot);
        button->ProcessButtons(button);
    }
}

void CGameHudScreen_Tablet::HandleInput(const GameTime &time)
{
    // Runs before the base reads input, so presses are tested against the current size.
    FitQuitButton();
    CGameHudScreen::HandleInput(time);
}

CBaseButton *CGameHudScreen_Tablet::GetQuitButton() const
{
    return m_quit;
}

void CGameHudScreen_Tablet::FitQuitButton()
{
    if (m_quit == nullptr || m_quitCaption == nullptr)
        return;
    // A quarter more than the caption's full height: a half height of 10 at scale 1 gives 25.
    const float height = MathHelper::Round(2.5f * m_quitCaption->GetHalfHeight() * m_quitCaption->GetScale().y);
    // A caption with no height yet is tried again on the next input pass, and an unchanged height
    // skips the work.
    if (height <= 0.0f || height == m_quit->CColouredQuad::GetHeight())
        return;
    m_quit->CColouredQuad::SetSize(m_quit->CColouredQuad::GetWidth(), height);
    m_quit->UpdateHitArea();
    // These depend on the height, so they are set again with each resize: a height of 25 gives
    // -12.5 for the last two.
    const float insets[4] = {0.0f, 0.0f, -height / 2.0f, -height / 2.0f};
    m_quit->SetHitRect(insets);
}

void CGameHudScreen_Tablet::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    CGameHudScreen::ButtonPressed(button, info);
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (name == kQuitButton)
        OpenQuitConfirmation();
    else if (name == CConfirmationScreen::kYesPrefix)
        Surrender(std::string());
}

void CGameHudScreen_Tablet::DisableMenuButton()
{
    if (m_quit != nullptr)
        m_quit->SetDisabled(true);
}

void CGameHudScreen_Tablet::DisablePowerButtons()
{
    // Nothing here clears the flag again; from now on ProcessPowerButtons ignores both presses and
    // hotkeys.
    m_powerButtonsDisabled = true;
}

CPowerButton *CGameHudScreen_Tablet::FindPowerButton(std::uint64_t powerType) const
{
    // The first button of the type wins, and null means that no button carries it.
    for (CPowerButton *button : GetPowerButtons())
        if (button->GetPowerType() == powerType)
            return button;
    return nullptr;
}
