/*
 * Shows one power in the match HUD and turns presses into plays of it. The profile's tracker and
 * global cooldown decide on each step whether the button looks usable, and ButtonPressed checks
 * them again before acting. An instant power is submitted at once, while a tower or target power
 * opens another screen and waits for its event, with m_placing or m_targeting blocking a second
 * start. All three routes go through PlayThroughMatch, and only an accepted play reaches
 * OnPowerUsed, which spends the energy and logs the use.
 */
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerTargetScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderSystem.h"
#include "Input/Input.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr std::uint32_t kPbTouchMask = 15;
constexpr float kPbCostY = 15.0f;
constexpr float kPbUsesY = -15.0f;
constexpr float kPbCostIconScale = 0.7f;
constexpr const char *kPbCostFont = "verodizu_22_black_stroke";
constexpr const char *kPbUsesFont = "verodizu_20_black_stroke";
constexpr const char *kPbGameScreen = "GameScreen";
constexpr const char *kPbHudScreen = "GameHudScreen";
constexpr const char *kPbPlacementScreen = "TowerPlacementScreen";
constexpr const char *kPbTargetScreen = "TowerTargetScreen";
constexpr const char *kPbSpendReason = "Use Power";
constexpr int kPbAnalyticsGroup = 0;
constexpr unsigned kPbAnalyticsBackEnds = 2;
constexpr std::uint32_t kPowerTypeTable = 0;
const CRGBA kPbRed {233, 0, 0, 255};
const CRGBA kPbWhite {255, 255, 255, 255};

SSpriteInfo *PowerFrame(CTextureManager *textures, const char *sheet, const std::string &name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
}

boost::shared_ptr<CFont> PowerFont(CGameSystemPointers *side, const char *name)
{
    return NHudText::Font(side != nullptr ? side->m_pFontManager : nullptr, name);
}

CTextureManager *PowerTextures(CGameSystemPointers *side)
{
    return side != nullptr ? side->m_pTextureManager : nullptr;
}

const char *PowerCategoryName(std::uint64_t category)
{
    static const char *const names[] = {"Unknown", "Card", "Track", "Tower", "Zorb", "Sabotage", "Economy"};
    // Category numbers from 7 up read as "Unknown", the same as 0.
    return category < std::size(names) ? names[category] : "Unknown";
}
} // namespace

CPowerButton::CPowerButton(CInput *input, const std::string &name, std::uint64_t powerType,
                           CGameSystemPointers *ownSide, CGameSystemPointers *opponentSide,
                           const std::string &background, bool hideCost, bool sandbox)
    : CSpriteButton(input, name, PowerFrame(PowerTextures(ownSide), kSheet, background), true, 0.0f, 0.0f),
      m_textures(PowerTextures(ownSide)), m_ownSide(ownSide), m_opponentSide(opponentSide), m_background(background),
      m_powerType(powerType), m_sandbox(sandbox)
{
    // Null without a factory or for a type it does not find; the button then gets the default icon
    // and a use limit of 0.
    const SPowerInfo *power = Definition();
    const CGameRules *rules = ownSide != nullptr ? ownSide->m_pGameRules : nullptr;
    if (rules != nullptr)
        m_energyCost = rules->m_values.powerEnergyCost;
    const bool sandboxGame = rules != nullptr && rules->m_values.sandboxGame == 1;
    // A limit of 0 hides the uses display, so sandbox games show no count.
    m_useLimit = power == nullptr || sandboxGame ? 0 : power->count;

    auto *state = new CStateObject();
    // The returned pointer is kept so that Process can switch the saturation between 1 and 0
    // later. The state object is added ahead of the fill and the icon, which draw with the shader
    // it addresses.
    m_saturation = MakeSetStateStep(*state, g_SaturationDefaultAlphaShaderId, SaturationParameterHash(), 0.0f, 1.0f);
    CSprite::AddChild(state);

    m_fill = new CSprite(PowerFrame(m_textures, kSheet, kGreenFill));
    m_fill->SetShaderId(g_SaturationDefaultAlphaShaderId);
    CSprite::AddChild(m_fill);
    // The button takes its size from the fill sprite, not from its own background.
    if (SSpriteInfo *fill = m_fill->GetSpriteInfo())
        CSprite::SetSize(fill->width, fill->height);

    m_icon = new CSprite(power != nullptr ? PowerFrame(m_textures, kIconSheet, power->hudIcon)
                                          : PowerFrame(m_textures, kSheet, kDefaultIcon));
    m_icon->SetShaderId(g_SaturationDefaultAlphaShaderId);
    CSprite::AddChild(m_icon);

    // A cost of 5 gives the energy style with its icon on the left; no cost but a limit of 3 gives
    // the multiplier style; neither falls back to energy. The uses display below shares the icon
    // placement chosen here.
    const std::int32_t costType = m_energyCost != 0 ? eValueDisplayType_EnergyInGame
                                  : m_useLimit >= 1 ? eValueDisplayType_Multiplier
                                                    : eValueDisplayType_EnergyInGame;
    const std::int32_t iconSide = m_energyCost != 0 || m_useLimit < 1 ? CValueDisplay::kIconLeft
                                                                       : CValueDisplay::kIconKeepsPlace;
    m_costDisplay = new CValueDisplay(m_energyCost, PowerFont(ownSide, kPbCostFont), ownSide,
                                      CValueDisplay::kAlignCentre, iconSide, costType, std::string(), std::string(),
                                      false);
    m_costDisplay->SetPosition(0.0f, kPbCostY);
    m_costDisplay->SetIconScale(kPbCostIconScale);
    m_costDisplay->SetShown(m_energyCost > 0 && !hideCost);
    CSprite::AddChild(m_costDisplay);

    m_usesDisplay = new CValueDisplay(0, PowerFont(ownSide, kPbUsesFont), ownSide, CValueDisplay::kAlignCentre,
                                      iconSide, eValueDisplayType_Multiplier, std::string(), std::string(), false);
    m_usesDisplay->SetPosition(0.0f, kPbUsesY);
    m_usesDisplay->SetShown(m_useLimit > 0);
    CSprite::AddChild(m_usesDisplay);

    // The button is its own delegate, so its events come back to ButtonPressed. The destructor
    // takes the registration out again.
    for (std::uint32_t event : {eButtonEvent_ReleasedInside, eButtonEvent_Pressed, eButtonEvent_Clicked,
                                eButtonEvent_DraggedOut})
        AddDelegate({kPbTouchMask, event, this});

    // Needs the fill and both displays to exist, because it writes to them, so it cannot move
    // further up.
    RefreshState();
    // Held from construction on, unlike the target pick subscription, which is made when targeting
    // starts and dropped with the first pick.
    if (ownSide != nullptr)
        CObserver<CTowerPlacementDone>::Subscribe(ownSide->m_pEventManager);
    if (m_powerType == FlagNames::PowerName::kBLANK)
    {
        m_blank = true;
        m_fill->SetShown(false);
    }
}

CPowerButton::~CPowerButton()
{
    RemoveDelegate(this);
}

const SPowerInfo *CPowerButton::Definition() const
{
    return m_ownSide != nullptr && m_ownSide->m_pPowerFactory != nullptr
               ? m_ownSide->m_pPowerFactory->GetInfoForType(m_powerType)
               : nullptr;
}

std::uint64_t CPowerButton::GetPowerCategory() const
{
    const SPowerInfo *power = Definition();
    return power != nullptr ? power->category : 0;
}

SPowerTracker *CPowerButton::FindTracker() const
{
    // The tracker is looked up anew on each call, so the button keeps no pointer into the
    // profile's map. A result other than null also proves that the side and its profile exist,
    // which callers rely on when they use both unchecked.
    CGameProfile *profile = m_ownSide != nullptr ? m_ownSide->m_pGameProfile : nullptr;
    if (profile == nullptr)
        return nullptr;
    const auto found = profile->m_powerTrackers.find(m_powerType);
    return found != profile->m_powerTrackers.end() ? &found->second : nullptr;
}

bool CPowerButton::IsGreyed() const
{
    // The greyed look is read back from the current frame's name instead of a flag, so greyed
    // frames must carry the suffix in their names and normal ones must not.
    const SSpriteInfo *info = CSprite::GetSpriteInfo();
    return info != nullptr && info->name.find(kGreyedSuffix) != std::string::npos;
}

void CPowerButton::ShowGreyed(bool greyed)
{
    CSprite::SetSpriteInfo(PowerFrame(m_textures, kSheet, greyed ? m_background + kGreyedSuffix : m_background), false);
    m_fill->SetSpriteInfo(PowerFrame(m_textures, kSheet, greyed ? kRedFill : kGreenFill), false);
}

void CPowerButton::RefreshState()
{
    SPowerTracker *tracker = FindTracker();
    if (tracker == nullptr)
        return;
    const CGameProfile *profile = m_ownSide->m_pGameProfile;
    // All three must hold: uses left, the power's own recharge done, and the global cooldown
    // shared by the powers run out.
    const bool usable = tracker->GetRemainingUses() > 0 && tracker->IsReady() && profile->m_powerGlobalCooldown <= 0.0f;
    // True while the placeholder covers the power, despite the name. The button then stays in its
    // normal look, so the covered power does not show whether it is usable.
    const bool revealed = m_placeholder != nullptr && m_placeholder->IsShown();
    const bool on = usable || revealed;
    m_usesDisplay->SetValue(tracker->GetRemainingUses());
    // Comparing with the present look means the sprites are swapped only when it changes, not on
    // each step.
    const bool greyedNow = IsGreyed();
    if (greyedNow && on)
        ShowGreyed(false);
    else if (!greyedNow && !on)
        ShowGreyed(true);
    if (m_energyCost == 0)
    {
        m_costDisplay->SetShown(false);
        return;
    }
    // The cost turns white again once the energy covers it.
    const CPlayerProfileV1 *player = m_ownSide->m_pProfile;
    // With a cost of 50 and 30 energy the cost is red; at 50 it is white. Without a player profile
    // it is white too.
    const bool short_ = player != nullptr && player->GetEnergy() < static_cast<std::uint64_t>(m_energyCost);
    m_costDisplay->SetTextColour(short_ ? kPbRed : kPbWhite);
}

void CPowerButton::Process(const float &dt)
{
    CSprite::Process(dt);
    if (m_blank)
    {
        // Blank buttons are disabled again on each step and never reach the code below that could
        // enable them.
        SetDisabled(true);
        RefreshState();
        return;
    }
    // Any count other than 0 disables the button and takes the colour out of it; a missing profile
    // counts as 0. The two branches act only when the state flips.
    const CGameProfile *profile = m_ownSide != nullptr ? m_ownSide->m_pGameProfile : nullptr;
    const std::int32_t disabled = profile != nullptr ? profile->m_disabledPowers : 0;
    if (IsDisabled() && disabled == 0)
    {
        *m_saturation = 1.0f;
        SetDisabled(false);
    }
    else if (!IsDisabled() && disabled != 0)
    {
        *m_saturation = 0.0f;
        SetDisabled(true);
    }
    RefreshState();
}

void CPowerButton::Process(IButtonDelegate *caller)
{
    if (m_blank)
        return;
    CSpriteButton::Process(caller);
    CInput *input = m_ownSide != nullptr ? m_ownSide->m_pInput : nullptr;
    if (!m_hotKeyEnabled || input == nullptr)
        return;
    // Keys from 0 up are ordinary ones and negative codes are special keys, each with its own
    // query.
    const bool down = m_hotKey >= 0 ? input->IsKeyInState(m_hotKey, CInput::eKeyState_WentDown)
                                    : input->IsSpecialKeyInState(m_hotKey, CInput::eKeyState_WentDown);
    if (!down)
        return;
    // A key press is passed on as a click, so it goes through the same cooldown, use and energy
    // checks as a real one. A tower power, however, starts on a click only with a mouse pointer.
    SButtonCB click;
    click.touchMask = 1;
    click.reserved = 4;
    click.event = eButtonEvent_Clicked;
    ButtonPressed(this, click);
}

float CPowerButton::GetFillFraction() const
{
    SPowerTracker *tracker = FindTracker();
    if (tracker == nullptr)
        return 0.0f;
    const CGameProfile *profile = m_ownSide->m_pGameProfile;
    float remaining = profile->m_powerGlobalCooldown;
    // With no uses left the global cooldown is left out, so the fraction then depends on the
    // tracker's own charge alone.
    if (tracker->GetRemainingUses() <= 0 || remaining < 0.0f)
        remaining = 0.0f;
    const CGameRules *rules = m_ownSide->m_pGameRules;
    return tracker->GetChargeFraction(remaining, rules != nullptr ? rules->m_values.powerGlobalCooldown : 0.0f);
}

void CPowerButton::Render(bool withChildren)
{
    if (!CSprite::IsShown())
        return;
    const bool fillShown = m_fill->IsShown();
    const bool usesShown = m_usesDisplay->IsShown();
    const bool costShown = m_costDisplay->IsShown();
    // The three are hidden so that the base pass skips them and they can be drawn by hand
    // afterwards: first the fill, clipped, over the background and icon, then the cost and the
    // uses on top of it. Their earlier visibility has to be put back, since RefreshState and the
    // reveal event set it elsewhere.
    m_fill->SetShown(false);
    m_usesDisplay->SetShown(false);
    m_costDisplay->SetShown(false);
    CSprite::Render(withChildren);
    m_fill->SetShown(fillShown);
    if (FindTracker() != nullptr && fillShown)
    {
        const float fraction = GetFillFraction();
        const CVec3 at = CSprite::GetAccumulatedPosition();
        const CVec2 size = m_fill->GetScaledSize();
        // The clip keeps the part of the fill at the high y end: centred at y 100, 40 high and a
        // quarter charged, the rectangle starts at 110 and is 10 high. A full fraction shows it
        // all and 0 none.
        PushScissorRect(at.x - size.x / 2.0f, at.y + size.y / 2.0f - fraction * size.y, size.x, fraction * size.y);
        m_fill->Render(true);
        PopScissorRect();
    }
    m_costDisplay->SetShown(costShown);
    if (costShown)
        m_costDisplay->Render(true);
    m_usesDisplay->SetShown(usesShown);
    if (usesShown)
        m_usesDisplay->Render(true);
}

bool CPowerButton::HasEnergy()
{
    const CPlayerProfileV1 *player = m_ownSide != nullptr ? m_ownSide->m_pProfile : nullptr;
    // A negative cost is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number. Without a player profile the answer is no.
    if (player != nullptr && player->GetEnergy() >= static_cast<std::uint64_t>(std::max(0, m_energyCost)))
        return true;
    // Saying no also announces it. That is why callers test this last, after every other reason to
    // refuse: a press that would do nothing anyway must not raise the out of energy event.
    if (m_ownSide != nullptr && m_ownSide->m_pEventManager != nullptr)
        m_ownSide->m_pEventManager->SendEvent(new COutOfEnergyEvent());
    return false;
}

void CPowerButton::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || button->GetName() != GetName() || IsDisabled() || m_blank)
        return;
    const CGameProfile *profile = m_ownSide != nullptr ? m_ownSide->m_pGameProfile : nullptr;
    SPowerTracker *tracker = FindTracker();
    // Passing this point guarantees a side and a profile, which PowerAction and the placement code
    // use unchecked. It also comes before the arming below, so a press during the cooldown does
    // not arm the button.
    if (profile == nullptr || profile->m_powerGlobalCooldown > 0.0f || tracker == nullptr || !tracker->IsReady() ||
        tracker->GetRemainingUses() <= 0)
        return;
    bool wasArmed = false;
    switch (info.event)
    {
    case eButtonEvent_ReleasedInside:
        m_armed = false;
        return;
    case eButtonEvent_Pressed:
        m_armed = true;
        return;
    case eButtonEvent_Clicked:
        m_armed = false;
        break;
    case eButtonEvent_DraggedOut:
        // A touch placement needs a press on the button followed by a drag off it. The flag is
        // copied before it is cleared, so a drag out without a fresh press starts nothing.
        wasArmed = m_armed;
        m_armed = false;
        break;
    default:
        break;
    }
    const SPowerInfo *power = Definition();
    if (power == nullptr)
        return;
    const bool click = info.event == eButtonEvent_Clicked;
    switch (power->placementMode)
    {
    case FlagNames::PowerUse::kCard:
        QXAssert(false, "Tried to use power card as power");
        return;
    case FlagNames::PowerUse::kInstantUse:
        if (!click || m_placing || !HasEnergy())
            return;
        // An instant power has no spot of its own, so -1 and -1 go into the log as its place. If
        // the match refuses the action, no energy is spent.
        if (PlayThroughMatch(InstantAction()))
            OnPowerUsed(-1.0f, -1.0f);
        return;
    case FlagNames::PowerUse::kTower:
    {
        CInput *input = m_ownSide->m_pInput;
        const bool mouse = input != nullptr && input->IsMousePointer();
        // With a mouse a click starts the placement; with touch the finger has to drag the tower
        // off the button.
        const bool starts = mouse ? click : info.event == eButtonEvent_DraggedOut && wasArmed;
        if (!starts || m_placing || m_targeting || !HasEnergy())
            return;
        StartPlacement(*power, mouse);
        return;
    }
    case FlagNames::PowerUse::kTargetTower:
    {
        if (!click || m_placing || m_targeting || !HasEnergy())
            return;
        CScreenManager *screens = m_ownSide->m_pScreenManager;
        CBaseScreen *hud = screens != nullptr ? screens->FindChildScreen(kPbHudScreen) : nullptr;
        // Both screens are found before anything is subscribed or flagged, so a missing one leaves
        // the button ready for the next press.
        if (hud == nullptr)
            return;
        CZorbsBaseScreen *target = GetScreenForParadigm(kPbTargetScreen, GetDeviceUserInterfaceParadigm(), m_ownSide);
        if (target == nullptr)
            return;
        CObserver<CPickedTowerTargetEvent>::Subscribe(m_ownSide->m_pEventManager);
        // Stays set until a pick event arrives, and blocks tower and target starts until then.
        m_targeting = true;
        STowerTargetScreenData data;
        data.forPower = true;
        data.prompt = kTargetPrompt;
        // Any targeting side other than self offers the opponent's towers.
        data.side = power->targetingSide == FlagNames::PowerTarget::kSelf ? m_ownSide : m_opponentSide;
        hud->AddScreen(target, &data, 0, kTargetPriority);
        return;
    }
    default:
        QXAssert(false, "Invalid placement type for power");
        return;
    }
}

CGameScreen *CPowerButton::FindGameScreen() const
{
    // A screen set on the button wins over the lookup by name, which gives null when the screen is
    // absent or of another class.
    if (m_gameScreen != nullptr)
        return m_gameScreen;
    CScreenManager *screens = m_ownSide != nullptr ? m_ownSide->m_pScreenManager : nullptr;
    return screens != nullptr ? dynamic_cast<CGameScreen *>(screens->FindChildScreen(kPbGameScreen)) : nullptr;
}

// Fills in what every play of this power shares. The side defaults to the own one; callers add the
// position and, for a tower, replace the side with the tower's. The side and its profile must
// exist.
SPanelAction CPowerButton::PowerAction() const
{
    SPanelAction action;
    action.kind = SPanelAction::eKind::PlayPower;
    if (m_ownSide != nullptr && m_ownSide->m_pPowerFactory != nullptr)
        action.name = m_ownSide->m_pPowerFactory->FlagToString(kPowerTypeTable, m_powerType);
    action.targetSide = static_cast<std::int32_t>(m_ownSide->m_pGameProfile->m_sideIndex);
    action.value = m_sandbox ? 1 : 0;
    return action;
}

SPanelAction CPowerButton::InstantAction() const
{
    // Powers that are neither boost fire at the middle of the edge beyond the own board.
    const std::uint32_t side = m_ownSide->m_pGameProfile->m_sideIndex;
    // In the simulation's boards, the same on every device.
    SPanelAction action = PowerAction();
    // Side 0 gives x at the full logical width and side 1 gives x 0; y is half the logical height
    // for both.
    action.a = CVec2(static_cast<float>(SimulationMetrics::kLogicalWidth) *
                         static_cast<float>(1 - static_cast<std::int32_t>(side)),
                     static_cast<float>(SimulationMetrics::kLogicalHeight / 2));
    return action;
}

bool CPowerButton::PlayThroughMatch(const SPanelAction &action)
{
    // The play (its use, the cooldown, the boosts and their records) is the match's, applied between steps.
    SPanelActionSides sides;
    sides.local = m_ownSide;
    sides.localSide = static_cast<std::int32_t>(m_ownSide->m_pGameProfile->m_sideIndex);
    sides.screen = FindGameScreen();
    // The sides are numbered 0 and 1, so 1 minus the own index is the other one. Without a game
    // screen or an opponent's game the field keeps its default.
    if (CGame *game = sides.screen != nullptr ? sides.screen->GetGame(1 - sides.localSide) : nullptr)
        sides.opponent = game;
    return SubmitPanelAction(sides, action);
}

void CPowerButton::StartPlacement(const SPowerInfo &power, bool mouse)
{
    // Set before the screens are looked up and taken back if one is missing; left set, it would
    // block every later start, because ButtonPressed refuses while it holds. Otherwise the
    // placement event clears it.
    m_placing = true;
    m_pendingTowerType = power.towerType;
    CBaseScreen *game = FindGameScreen();
    CZorbsBaseScreen *placement =
        game != nullptr ? GetScreenForParadigm(kPbPlacementScreen, GetDeviceUserInterfaceParadigm(), m_ownSide) : nullptr;
    if (placement == nullptr)
    {
        m_placing = false;
        m_pendingTowerType = 0;
        return;
    }
    STowerPlacementData data;
    if (m_ownSide->m_pTowerFactory != nullptr)
        data.towerType = m_ownSide->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, power.towerType);
    data.side = static_cast<std::int32_t>(m_ownSide->m_pGameProfile->m_sideIndex);
    if (CInput *input = m_ownSide->m_pInput)
    {
        // A hovering pointer's own position while touch 0 hovers.
        const bool hovering = input->IsTouchInState(0, 4);
        data.startPosition = input->GetTouchPos(0, hovering ? 2 : 1);
    }
    data.isPower = true;
    data.mode = mouse ? 1 : 0;
    // The energy for this tower is spent by this button, in OnPowerUsed, once the match has
    // accepted the play.
    data.openerChargesEnergy = true;
    game->AddScreen(placement, &data, 0, kPlacementPriority);
}

void CPowerButton::OnPowerUsed(float x, float y)
{
    SPowerTracker *tracker = FindTracker();
    if (tracker == nullptr)
        return;
    // Greys the button at once; the next RefreshState decides afresh from the tracker and the
    // cooldown.
    ShowGreyed(true);
    CGameProfile *profile = m_ownSide->m_pGameProfile;
    CPlayerProfileV1 *player = m_ownSide->m_pProfile;
    // The player's energy is the player's, not the match's: spent here once, never by a replay.
    if (player != nullptr && m_energyCost > 0)
    {
        player->SpendEnergy(static_cast<std::uint64_t>(m_energyCost), kPbSpendReason);
        if (m_ownSide->m_pEventManager != nullptr)
            m_ownSide->m_pEventManager->SendEvent(new CEnergyUpdated(player->GetEnergy()));
    }
    // Uploading and saving follow a change in energy, so a free power causes neither.
    if (player != nullptr && m_energyCost >= 1)
    {
        player->RequestUpload(1);
        player->Save(m_ownSide->m_pFileIO, nullptr);
    }

    const SPowerInfo *power = Definition();
    AnalyticsEventBuilder event("usedPowerUp");
    char useCount[32];
    // The count goes out as text, which holds a 64-bit number in full, while the whole-number
    // fields here are given an int.
    std::snprintf(useCount, sizeof(useCount), "%lld", static_cast<long long>(tracker->uses));
    event.AddAnalyticsString("start_game_timestamp", profile->m_matchStartTime)
        .AddAnalyticsString("powerup", m_ownSide->m_pPowerFactory != nullptr
                                           ? m_ownSide->m_pPowerFactory->FlagToString(kPowerTypeTable, m_powerType)
                                           : std::string())
        .AddAnalyticsString("category", PowerCategoryName(power != nullptr ? power->category : 0))
        .AddAnalyticsInt("loc_x", static_cast<int>(x))
        .AddAnalyticsInt("loc_y", static_cast<int>(y))
        .AddAnalyticsInt("energy_cost", m_energyCost)
        .AddAnalyticsString("use_count", useCount)
        .AddAnalyticsInt("game_time", static_cast<int>(profile->m_matchClock));
    QFAnalytics::Instance()->LogEvent(event, true, kPbAnalyticsGroup, kPbAnalyticsBackEnds);
}

void CPowerButton::HandleEvent(CTowerPlacementDone *event, bool &)
{
    // The event also arrives for placements this button did not start, and those are ignored here.
    if (!m_placing || event == nullptr)
        return;
    CBaseTower *tower = event->m_tower;
    // The tower must be of the type this button asked for and the placement a success. In every
    // other case, a null tower included, nothing is played or charged, yet the pending state below
    // is still cleared so that the button can be used again.
    if (tower != nullptr && tower->m_properties.type == m_pendingTowerType && event->m_success)
    {
        const CVec2 at = tower->GetPosition();
        // A power's tower is neither sold nor upgraded by the player.
        tower->m_sellable = false;
        tower->m_upgradeBlocked = true;
        const CGameProfile *towerProfile =
            tower->m_pSystemPointers != nullptr ? tower->m_pSystemPointers->m_pGameProfile : nullptr;
        SPanelAction action = PowerAction();
        action.a = at;
        // The side comes from the profile of the tower itself where there is one; otherwise the
        // own side from PowerAction stands.
        if (towerProfile != nullptr)
            action.targetSide = static_cast<std::int32_t>(towerProfile->m_sideIndex);
        if (PlayThroughMatch(action))
            OnPowerUsed(at.x, at.y);
    }
    m_pendingTowerType = 0;
    m_placing = false;
}

void CPowerButton::HandleEvent(CPickedTowerTargetEvent *event, bool &)
{
    if (!m_targeting)
        return;
    // The flag and the subscription end before the pick is looked at, so one opening of the target
    // screen gives at most one play. An event without a tower ends the targeting at no cost.
    m_targeting = false;
    CObserver<CPickedTowerTargetEvent>::Subscribe(nullptr);
    CBaseTower *tower = event != nullptr ? event->m_tower : nullptr;
    if (tower == nullptr)
        return;
    const CVec2 at = tower->GetPosition();
    const CGameProfile *towerProfile =
        tower->m_pSystemPointers != nullptr ? tower->m_pSystemPointers->m_pGameProfile : nullptr;
    // The pick names the tower by id and side, so that a replay plays the power on the same tower.
    SPanelAction action = PowerAction();
    action.a = at;
    action.otherId = tower->GetId();
    if (towerProfile != nullptr)
        action.targetSide = static_cast<std::int32_t>(towerProfile->m_sideIndex);
    if (PlayThroughMatch(action))
        OnPowerUsed(at.x, at.y);
}

void CPowerButton::HandleEvent(CPowerDisplayEvent *event, bool &)
{
    // Each button hears every reveal, so the side and the power type must both match before it
    // uncovers its own power.
    if (event == nullptr || m_ownSide == nullptr || m_ownSide->m_pGameProfile == nullptr ||
        event->m_playerIndex != static_cast<std::int32_t>(m_ownSide->m_pGameProfile->m_sideIndex) ||
        event->m_powerType != m_powerType)
        return;
    m_icon->SetShown(true);
    m_usesDisplay->SetShown(true);
    m_fill->SetShown(true);
    if (m_placeholder != nullptr)
        m_placeholder->SetShown(false);
}

void CPowerButton::HidePower(SSpriteInfo *placeholder, CEventManager *events)
{
    // Covers the power until its display event arrives. The placeholder joins as a child, and as
    // long as it is shown RefreshState keeps the button from greying.
    m_placeholder = new CSprite(placeholder);
    m_placeholder->SetShaderId(g_SaturationDefaultAlphaShaderId);
    CSprite::AddChild(m_placeholder);
    m_icon->SetShown(false);
    m_usesDisplay->SetShown(false);
    m_fill->SetShown(false);
    m_placeholder->SetShown(true);
    CObserver<CPowerDisplayEvent>::Subscribe(events);
}
