/*
 * Shows energy, medallions, battle score and open tokens in a bar at the top of the main menu,
 * with buttons that lead to the store and to rewarded ads. Init builds the widgets under m_Root
 * and prepares the transitions, Activate starts the slide-in, and Process then counts the shown
 * values towards the profile and the bank and turns transition values into positions. Several
 * event handlers only change a timer, an offset or a flag that the next Process acts on. The
 * widget pointers belong to the m_Root tree, so Uninit clears groups and removes buttons before it
 * deletes that tree.
 */
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FilledArc.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/ExplodedTextObject.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <list>

namespace
{
constexpr CRGBA kOverlayEnergyColour(228, 11, 254, 255);
constexpr CRGBA kOverlayMedallionsColour(255, 185, 1, 255);
constexpr CRGBA kOverlayScoreColour(201, 235, 108, 255);
constexpr CRGBA kOverlayGreyColour(103, 103, 103, 255);
// Added to a row's resting y of 0 inside the bar. The bar sits at y 12, so a raised row ends at 12
// - 50 = -38, above the top of the screen.
constexpr float kOverlayRowRise = -50.0f;
constexpr int kOverlayEaseInOut = 3;
constexpr float kOverlayPulseCycle = 5.0f;
// Counters are centred on the bar's line, level with their icons: the engine's bottom alignment draws a text
// above its point, which on the bar's line would leave the numbers cut by the top of the screen.
constexpr SPRITE_ALIGNMENT kOverlayTextVertical = SPRITE_ALIGNMENT_CENTRE;

// The anchors of the four buttons, kept for re-placing them when the screen is resized.
SAnchoredPosition g_medallionsAnchor;
SAnchoredPosition g_energyAnchor;
SAnchoredPosition g_earnEnergyAnchor;
SAnchoredPosition g_earnMedallionsAnchor;

// Rounds halves upwards for both signs: 2.5 gives 3 and -2.5 gives -2. Positions go through it so
// that sprites and text land on whole units.
float OverlayRound(float value) { return std::floor(value + 0.5f); }

// Numbers go through the checked formatter.
std::string OverlayFormat(const char *pattern, std::initializer_list<std::uint64_t> values)
{
    // Each value is passed as an unsigned 64-bit argument, so a caller with a signed count has to
    // clamp it at 0 first, as the token text does.
    std::vector<LocFormat::SArgument> args;
    for (const std::uint64_t value : values)
        args.push_back(LocFormat::SArgument::Unsigned(value));
    return LocFormat::FormatArguments(pattern, args);
}

std::string OverlayNumber(std::uint64_t value) { return OverlayFormat("%llu", {value}); }

// The overlay's texts: their localisation keys and the English text shown while the language has none.
using SOverlayText = PopupParts::SLocalText;
constexpr SOverlayText kOverlayFree = {"LOC_ID_120", "FREE"};
constexpr SOverlayText kOverlayReward = {"LOC_ID_121", "x%lu REWARD"};
constexpr SOverlayText kOverlayFreeEnergy = {"LOC_ID_122", "FREE ENERGY"};
constexpr SOverlayText kOverlayFreeMedallions = {"LOC_ID_123", "FREE MEDALLIONS"};
constexpr SOverlayText kOverlayEnergyQuestion = {"LOC_ID_124",
                                                 "Do you want to watch an AD to earn free energy?"};
constexpr SOverlayText kOverlayMedallionsQuestion = {"LOC_ID_125",
                                                     "Do you want to watch an AD to earn free medallions?"};

std::string OverlayText(const CLoc *loc, const SOverlayText &text) { return PopupParts::LocalText(loc, text); }

// The reward label: the language's pattern filled through the checked formatter; the English text when
// neither the language's nor the table's English pattern fits the number.
std::string OverlayRewardText(const CLoc *loc, int multiplier)
{
    // A negative multiplier would turn into a huge number here; RefreshReward calls this only with
    // 2 or more.
    const std::uint64_t value = static_cast<std::uint64_t>(multiplier);
    const std::string shown = loc != nullptr ? loc->FormatChecked(kOverlayReward.key, OverlayText(loc, kOverlayReward),
                                                                  {LocFormat::SArgument::Unsigned(value)})
                                             : std::string();
    return shown.empty() ? OverlayFormat(kOverlayReward.english, {value}) : shown;
}

// Does not clamp t: a value outside 0 to 1 runs past the end points. ProcessRow therefore clamps
// before it calls this.
float OverlayLerp(float a, float b, float t) { return a + (b - a) * t; }
}

namespace OverlayCounting
{
// One counting step: a tenth of the remaining distance, but at least 1, so the counter runs fast
// at first and slows near its target. From 0 to 250 the first step is 25; from 243 to 250 it is 1.
// The step is never larger than the distance, so the target is not overshot.
std::uint64_t StepTowards(std::uint64_t shown, std::uint64_t source)
{
    if (shown == source)
        return shown;
    const std::uint64_t distance = source > shown ? source - shown : shown - source;
    const std::uint64_t step = distance < 10 ? 1 : distance / 10;
    return source > shown ? shown + step : shown - step;
}

// The same step for a signed counter. The arithmetic is done unsigned because the difference of
// two far-apart signed values could overflow. From -5 to 20 the distance is 25, the step 2 and the
// result -3.
std::int64_t StepTowardsSigned(std::int64_t shown, std::int64_t source)
{
    if (shown == source)
        return shown;
    // The distance of two signed 64-bit values fits an unsigned one.
    const std::uint64_t distance = source > shown ? static_cast<std::uint64_t>(source) - static_cast<std::uint64_t>(shown)
                                                  : static_cast<std::uint64_t>(shown) - static_cast<std::uint64_t>(source);
    const std::uint64_t step = distance < 10 ? 1 : distance / 10;
    return source > shown ? static_cast<std::int64_t>(static_cast<std::uint64_t>(shown) + step)
                          : static_cast<std::int64_t>(static_cast<std::uint64_t>(shown) - step);
}

// Like StepTowards but always one more than a tenth, so the score arrives a little sooner: a
// distance of 250 gives 26, a distance of 9 gives 1, a distance of 10 gives 2.
std::uint64_t StepScoreTowards(std::uint64_t shown, std::uint64_t source)
{
    if (shown == source)
        return shown;
    const std::uint64_t distance = source > shown ? source - shown : shown - source;
    const std::uint64_t step = distance / 10 + 1;
    return source > shown ? shown + std::min(step, distance) : shown - std::min(step, distance);
}

// Angle of the recharge dial in degrees, from the share of the recharge period that has passed.
// With a period of 600 seconds and 150 seconds gone, the result is 360 * 0.25 = 90.
float RechargeSweep(std::uint64_t energy, std::uint64_t maxEnergy, bool synced, std::int64_t nowSeconds,
                    std::uint64_t lastRechargeSeconds, std::uint64_t rechargeSeconds)
{
    // Full energy has nothing to recharge, an unsynced clock cannot be compared with the stored
    // time, and a zero period would divide by zero; all three give an empty dial.
    if (energy >= maxEnergy || !synced || rechargeSeconds == 0)
        return 0.0f;
    // Capped before the cast, since a larger unsigned value would become negative and make the
    // elapsed time look enormous.
    const std::int64_t last = static_cast<std::int64_t>(std::min<std::uint64_t>(lastRechargeSeconds, INT64_MAX));
    // A clock that stands before the last recharge gives an empty dial rather than a negative
    // angle.
    if (nowSeconds < last)
        return 0.0f;
    const double fraction = static_cast<double>(nowSeconds - last) / static_cast<double>(rechargeSeconds);
    // The clamp holds the dial at a full circle when more than one period has passed and the
    // profile has not yet been given its energy.
    return static_cast<float>(360.0 * std::clamp(fraction, 0.0, 1.0));
}
}

// Seeded with a constant and shared by all instances, so the sequence of decoration delays is the
// same in each run. It drives nothing but those delays.
std::mt19937 CPlayerStatsOverlayScreen::s_decoration(0x5eedu);

CPlayerStatsOverlayScreen::CPlayerStatsOverlayScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle), m_pTransitions(std::make_unique<CTransitions>())
{
    // The helper is handed a raw pointer to the transitions object, so that object must be created
    // first and outlive the helper.
    m_pTransitionHelper = std::make_unique<CTransitionHelper>(m_pTransitions.get(), kName, m_pEventManager);
    // The default clock and sync test ask the QXManager singleton at each call; SetServerClock can
    // replace both.
    m_serverClock = [] { return QXManager::Instance()->GetServerTime(); };
    m_serverSynced = [] { return QXManager::Instance()->IsServerTimeSynced(); };
}

// The helper is destroyed before the widgets and the transitions because it refers to both.
CPlayerStatsOverlayScreen::~CPlayerStatsOverlayScreen()
{
    // A screen destroyed without Uninit still owns its tree.
    m_pTransitionHelper.reset();
    m_Root.DeleteChildren();
    m_pTransitions.reset();
}

// Both functions are replaced together, since UpdateDial trusts the clock only when the sync test
// says yes. An empty function is allowed: UpdateDial then treats the time as not synced or as 0.
void CPlayerStatsOverlayScreen::SetServerClock(tServerClock clock, tServerSynced synced)
{
    m_serverClock = std::move(clock);
    m_serverSynced = std::move(synced);
}

// Asks for the font and the two sheets from which Init takes its sprites by name.
void CPlayerStatsOverlayScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, kFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
}

// The token balance from the first bank data entry. A missing bank and a negative amount both
// count as 0, so the cast to unsigned cannot wrap.
std::uint64_t CPlayerStatsOverlayScreen::SourceOpenTokens() const
{
    CBankData *bank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[0] : nullptr;
    if (bank == nullptr)
        return 0;
    const std::int32_t amount = bank->GetCurrency("QX_OPEN", "Tokens");
    return amount > 0 ? static_cast<std::uint64_t>(amount) : 0;
}

// Makes the shown numbers jump straight to their sources, without counting. Without a profile the
// three profile numbers keep their old values, while the tokens are still read.
void CPlayerStatsOverlayScreen::TakeSourceValues()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
    {
        m_uShownEnergy = profile->GetEnergy();
        m_uShownMedallions = profile->GetMedallions();
        m_uShownScore = profile->GetBattleScore();
    }
    m_iShownOpenTokens = static_cast<std::int64_t>(SourceOpenTokens());
}

// The new text is handed to its parent, which owns it from then on; the returned pointer is only
// for access and becomes invalid when the tree is deleted.
CTextObject *CPlayerStatsOverlayScreen::MakeText(CBasePositionableObject *parent, float x, float y)
{
    auto *text = new CTextObject();
    if (m_font)
        text->SetFont(m_font);
    text->SetPosition(x, y);
    parent->AddChild(text);
    return text;
}

// Builds the tree in dependency order: the bar, the counters with their icons, the two store
// buttons, then the earn buttons, whose height below the bar is measured from widgets already
// made. The anchored buttons get their positions in the last call.
void CPlayerStatsOverlayScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    if (m_pFontManager != nullptr)
        m_font = m_pFontManager->GetFont(kFont);
    const auto sprite = [this](const char *sheet, const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    // Has to come before the first text updates, so that the counters open at their true values
    // instead of counting up from old ones.
    TakeSourceValues();

    m_pBar = new CBasePositionableObject();
    // Children of the bar use coordinates relative to this point, the middle of the screen's
    // width, which is why x offsets further down subtract half the width.
    m_pBar->SetPosition(static_cast<float>(metrics->logicalWidth / 2), 12.0f);
    m_pBar->SetSize(width, 20.0f);
    m_Root.AddChild(m_pBar);
    m_iAlternateGroup = NewGroupId();

    m_pScoreText = MakeText(m_pBar, 15.0f, 0.0f);
    RegisterText(kScoreText, m_pScoreText);
    m_pPointsIcon = new CSprite(sprite("lobby_screen", "points_icon"));
    m_pScoreText->AddChild(m_pPointsIcon);
    // The score and the tokens share one place and take turns. In one round the score fades out at
    // 4 seconds while the tokens fade in, and the reverse happens at 8 seconds; each fade lasts
    // 0.5 seconds. The four token fades below must stay in step with these.
    m_pTransitionHelper->AddFadeOut(m_iAlternateGroup, m_pPointsIcon, true, eTransition_Linear, false, 0.5f, 4.0f);
    m_pTransitionHelper->AddTextFadeOut(m_iAlternateGroup, m_pScoreText, eTransition_Linear, false, 0.5f, 4.0f);
    m_pTransitionHelper->AddFadeIn(m_iAlternateGroup, m_pPointsIcon, true, eTransition_Linear, false, 0.5f, 8.0f);
    m_pTransitionHelper->AddTextFadeIn(m_iAlternateGroup, m_pScoreText, eTransition_Linear, false, 0.5f, 8.0f);

    m_pOpenTokensText = MakeText(m_pBar, 15.0f, 0.0f);
    RegisterText(kOpenTokensText, m_pOpenTokensText);
    m_pTokenIcon = new CSprite(sprite("shared_sheet", "qx_open_icon_small"));
    // Starts transparent, because the first fade of this icon is a fade-in at 4 seconds.
    m_pTokenIcon->SetAlpha(static_cast<std::uint8_t>(0), 4);
    m_pOpenTokensText->AddChild(m_pTokenIcon);
    m_pTransitionHelper->AddFadeIn(m_iAlternateGroup, m_pTokenIcon, true, eTransition_Linear, false, 0.5f, 4.0f);
    m_pTransitionHelper->AddTextFadeIn(m_iAlternateGroup, m_pOpenTokensText, eTransition_Linear, false, 0.5f, 4.0f);
    m_pTransitionHelper->AddFadeOut(m_iAlternateGroup, m_pTokenIcon, true, eTransition_Linear, false, 0.5f, 8.0f);
    m_pTransitionHelper->AddTextFadeOut(m_iAlternateGroup, m_pOpenTokensText, eTransition_Linear, false, 0.5f,
                                        8.0f);

    // Each button needs both steps: the delegate brings its click to ButtonPressed, and AddButton
    // puts it in the screen's list, from which Uninit takes it out again.
    const auto registerButton = [this](CBaseButton *button) {
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
    };
    m_pMedallionsButton = new CSpriteButton(m_pInput, "Medallions", sprite("shared_sheet", "medal_icon"), true,
                                            0.0f, 0.0f);
    registerButton(m_pMedallionsButton);
    m_pBar->AddChild(m_pMedallionsButton);
    // The half width turns a distance from the screen's edge into the bar's coordinates. On a
    // screen 480 wide, the energy button's matching left offset is -240 + 25 = -215, which is x 25
    // on screen.
    g_medallionsAnchor = SAnchoredPosition(SAnchoredPosition::kRight, CVec2(OverlayRound(-(width / 2) - 25), 0.0f));
    const float medallionsHit[4] = {-20.0f, -20.0f, -10.0f, -5.0f};
    m_pMedallionsButton->SetHitRect(medallionsHit);
    m_pMedallionsPlus = new CSprite(sprite("shared_sheet", "plus_symbol"));
    m_pMedallionsPlus->SetPosition(10.0f, -3.0f);
    m_pMedallionsButton->AddChild(m_pMedallionsPlus);
    // The number hangs on the button, so it follows when the button is placed again after a
    // resize.
    m_pMedallionsText =
        MakeText(m_pMedallionsButton, OverlayRound(-5 - m_pMedallionsButton->GetScaledWidth() * 0.5f), 0.0f);
    RegisterText(kMedallionsText, m_pMedallionsText);

    SCompoundSprite *cell = m_pTextureManager != nullptr
                                ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "power_cell_active.json")
                                : nullptr;
    // The cell is null when there is no texture manager; the button is created all the same, and
    // Process checks its animation before using it.
    m_pEnergyButton = new CCompoundSpriteButton(m_pInput, "Energy", cell, true, 0.0f, 0.0f, m_pEventManager);
    registerButton(m_pEnergyButton);
    m_pBar->AddChild(m_pEnergyButton);
    g_energyAnchor = SAnchoredPosition(SAnchoredPosition::kLeft, CVec2(OverlayRound(-(width / 2) + 25), 0.0f));
    const float energyHit[4] = {-20.0f, -20.0f, -10.0f, -10.0f};
    m_pEnergyButton->SetHitRect(energyHit);
    m_pEnergyPlus = new CSprite(sprite("shared_sheet", "plus_symbol"));
    m_pEnergyPlus->SetPosition(-10.0f, -3.0f);
    m_pEnergyButton->AddChild(m_pEnergyPlus);
    m_pEnergyText = MakeText(m_pEnergyButton, OverlayRound(m_pEnergyButton->GetScaledWidth() * 0.5f + 5), 0.0f);
    RegisterText(kEnergyText, m_pEnergyText);
    m_pRechargeDialInner = new CFilledArc(20, 2.0f, 360.0f);
    m_pRechargeDialOuter = new CFilledArc(20, 6.0f, 360.0f);
    for (CFilledArc *dial : {m_pRechargeDialInner, m_pRechargeDialOuter})
    {
        dial->SetAngle(-90.0f);
        m_pEnergyText->AddChild(dial);
    }
    CRGBA inner = kOverlayEnergyColour;
    inner.a = 50;
    m_pRechargeDialInner->SetColour(inner);
    CRGBA outer = kOverlayEnergyColour;
    outer.a = 150;
    m_pRechargeDialOuter->SetColour(outer);
    // Shown and source values are equal at this point when a profile is present, so these calls
    // fill, align and shrink the texts without changing a counter.
    UpdateScoreText();
    UpdateOpenTokensText();
    UpdateMedallionsText();
    UpdateEnergyText();
    // Measured only after UpdateEnergyText has filled and shrunk the text, because the dials stand
    // 10 units to the right of its end.
    const float dialX = OverlayRound(m_pEnergyText->GetScaledWidth() + 10);
    m_pRechargeDialInner->SetPosition(dialX, 0.0f);
    m_pRechargeDialOuter->SetPosition(dialX, 0.0f);

    // A repeat count of -1 keeps the score and the tokens alternating for as long as the group
    // exists.
    m_pTransitionHelper->SetRepeatCount(m_iAlternateGroup, -1);
    m_pTransitionHelper->Start(m_iAlternateGroup, 1.0f);

    // Runs from 0, off screen, to 1, in place. It is left pending here so that the bar does not
    // move until Activate starts it.
    m_iSlideTransition = m_pTransitions->AddTransitionEx(1, static_cast<TRANSITION_TYPE>(kOverlayEaseInOut), 0, true,
                                                         0.0f, 1.0f, kSlideSeconds);
    m_pTransitions->SetPending(m_iSlideTransition);

    CObserver<CVornCoreUpdated>::Subscribe(m_pEventManager);
    CObserver<CEnergyUpdated>::Subscribe(m_pEventManager);
    CObserver<CMedallionsUpdated>::Subscribe(m_pEventManager);
    CObserver<CAcceptedServerSaveEvent>::Subscribe(m_pEventManager);
    CObserver<CInitialProfileLoadEvent>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<CShowBuyInGameCurrencyButtonsEvent>::Subscribe(m_pEventManager);
    CObserver<CHideBuyInGameCurrencyButtonsEvent>::Subscribe(m_pEventManager);
    CObserver<CShowPlayerStatsOverlay>::Subscribe(m_pEventManager);
    CObserver<CShowOverlayVorncore>::Subscribe(m_pEventManager);
    CObserver<CShowOverlayOpenTokens>::Subscribe(m_pEventManager);
    CObserver<CShowEarnEnergyEvent>::Subscribe(m_pEventManager);
    CObserver<CHideEarnEnergyEvent>::Subscribe(m_pEventManager);
    CObserver<CShowEarnMedallionsEvent>::Subscribe(m_pEventManager);
    CObserver<CHideEarnMedallionsEvent>::Subscribe(m_pEventManager);

    // The earn buttons below the bar.
    const C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    // One answer, for the "medallions" ad, decides the face, the icon, the colour and the disabled
    // state of both earn buttons. Without an ad handler both are grey and disabled.
    const bool allowed = ads != nullptr && ads->IsAdAllowed("medallions");
    // Two levels keep two movements apart: the container's x is the slide that Process writes,
    // while the button inside it holds the anchored place that PlaceAnchoredButtons writes.
    m_pEarnEnergyContainer = new CBasePositionableObject();
    m_pEarnMedallionsContainer = new CBasePositionableObject();
    m_pBar->AddChild(m_pEarnEnergyContainer);
    m_pBar->AddChild(m_pEarnMedallionsContainer);
    const char *face = allowed ? "rect_button" : "rect_button_grey";
    m_pEarnEnergyButton = new CSpriteButton(m_pInput, "EarnEnergy", sprite("lobby_screen", face), true, 2.0f, 0.0f);
    registerButton(m_pEarnEnergyButton);
    m_pEarnEnergyContainer->AddChild(m_pEarnEnergyButton);
    m_pEarnEnergyButton->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pEarnEnergyButton->SetDisabled(!allowed);
    // Distance from the bar's line to the middle of the earn buttons: half of each height plus a
    // gap of 17. With a bar 20 high and a button 40 high this is 10 + 20 + 17 = 47.
    const float earnY = OverlayRound(m_pBar->GetScaledHeight() * 0.5f + m_pEarnEnergyButton->GetScaledHeight() * 0.5f +
                                     17);
    g_earnEnergyAnchor = SAnchoredPosition(SAnchoredPosition::kLeft, CVec2(OverlayRound(-(width / 2) + 2), earnY));
    auto *energyIcon = new CSprite(sprite("shared_sheet", allowed ? "energy_icon" : "energy_icon_greyed"));
    energyIcon->SetPosition(OverlayRound(energyIcon->GetScaledWidth() * 0.5f + 18), 0.0f);
    m_pEarnEnergyButton->AddChild(energyIcon);
    m_pEnergyTextAnchor = new CBasePositionableObject();
    m_pEnergyTextAnchor->SetPosition(OverlayRound(m_pEarnEnergyButton->GetScaledWidth() * 0.5f + 8), -5.0f);
    m_pEarnEnergyButton->AddChild(m_pEnergyTextAnchor);
    // The same random delay goes to the "FREE" label and to the reward label below it, so the two
    // lines pulse together. The medallions side draws from a later range, which keeps the sides
    // apart.
    const float delayE = DecorationDelay(0.5f, 2.0f);
    m_pulsing[0] = CreatePulsingText(m_pEnergyTextAnchor, OverlayText(m_pLoc, kOverlayFree),
                                     allowed ? kOverlayEnergyColour : kOverlayGreyColour, !allowed, 0.0f, 0.0f, 1.0f,
                                     kOverlayPulseCycle, delayE);
    // Remembered so that Process can notice a change. The fallback of 1 means no reward label,
    // because RefreshReward shows one only from 2 upwards.
    m_iFreeEnergyMultiplier = ads != nullptr ? ads->GetPlacementMultiplier("FreeEnergy") : 1;
    RefreshFreeEnergyReward(delayE);

    m_pEarnMedallionsButton =
        new CSpriteButton(m_pInput, "EarnMedallions", sprite("lobby_screen", face), true, 0.0f, 0.0f);
    registerButton(m_pEarnMedallionsButton);
    m_pEarnMedallionsContainer->AddChild(m_pEarnMedallionsButton);
    m_pEarnMedallionsButton->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pEarnMedallionsButton->SetDisabled(!allowed);
    g_earnMedallionsAnchor =
        SAnchoredPosition(SAnchoredPosition::kRight, CVec2(OverlayRound(-(width / 2) - 2), earnY));
    auto *medalIcon = new CSprite(sprite("shared_sheet", allowed ? "medal_icon" : "medal_icon_greyed"));
    medalIcon->SetPosition(OverlayRound(-10 - medalIcon->GetScaledWidth() * 0.5f), 0.0f);
    m_pEarnMedallionsButton->AddChild(medalIcon);
    m_pMedallionsTextAnchor = new CBasePositionableObject();
    m_pMedallionsTextAnchor->SetPosition(
        OverlayRound(-(m_pEarnMedallionsButton->GetScaledWidth() * 0.5f) - medalIcon->GetScaledWidth() * 0.5f + 2),
        -5.0f);
    m_pEarnMedallionsButton->AddChild(m_pMedallionsTextAnchor);
    const float delayM = DecorationDelay(1.5f, 3.0f);
    m_pulsing[1] = CreatePulsingText(m_pMedallionsTextAnchor, OverlayText(m_pLoc, kOverlayFree),
                                     allowed ? kOverlayMedallionsColour : kOverlayGreyColour, !allowed, 0.0f, 0.0f,
                                     1.0f, kOverlayPulseCycle, delayM);
    m_iFreeMedallionsMultiplier = ads != nullptr ? ads->GetPlacementMultiplier("FreeMedallions") : 1;
    RefreshFreeMedallionsReward(delayM);
    // Both slides wait at 0, which Process maps to a full screen width off to the side. An event,
    // or low energy in Activate, starts them.
    for (TRANS_ID *transition : {&m_iEarnEnergyTransition, &m_iEarnMedallionsTransition})
    {
        *transition = m_pTransitions->AddTransitionEx(1, static_cast<TRANSITION_TYPE>(kOverlayEaseInOut), 0, true,
                                                      0.0f, 1.0f, kEarnSlideSeconds);
        m_pTransitions->SetPending(*transition);
    }
    PlaceAnchoredButtons();
}

// Resolves the stored anchors again and moves the buttons. Init calls it once all four anchors are
// set, and the resize event calls it later; the null test covers a resize that arrives while the
// buttons do not exist.
void CPlayerStatsOverlayScreen::PlaceAnchoredButtons()
{
    const auto place = [](CBasePositionableObject *button, const SAnchoredPosition &anchor) {
        if (button != nullptr)
        {
            const CVec2 at = anchor.Resolve();
            button->SetPosition(at.x, at.y);
        }
    };
    place(m_pMedallionsButton, g_medallionsAnchor);
    place(m_pEnergyButton, g_energyAnchor);
    place(m_pEarnEnergyButton, g_earnEnergyAnchor);
    place(m_pEarnMedallionsButton, g_earnMedallionsAnchor);
}

// Takes apart what Init built. Names, groups and buttons are released while the widgets still
// exist, and the pointers are cleared afterwards so that the null checks in the other methods hold
// until the next Init.
void CPlayerStatsOverlayScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    for (const char *name : {kEnergyText, kMedallionsText, kScoreText, kOpenTokensText})
        UnregisterText(name);
    // The fades refer to the score and token widgets, so the group has to go before the tree does.
    m_pTransitionHelper->ClearGroup(m_iAlternateGroup);
    for (int slot = 0; slot < 4; ++slot)
        ClearPulsingText(slot);
    // These anchors belong to the tree; RefreshReward takes a null anchor as a sign to create
    // nothing.
    m_pEnergyTextAnchor = m_pMedallionsTextAnchor = nullptr;
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_pMedallionsButton),
                                static_cast<CBaseButton *>(m_pEnergyButton),
                                static_cast<CBaseButton *>(m_pEarnEnergyButton),
                                static_cast<CBaseButton *>(m_pEarnMedallionsButton)})
        if (button != nullptr)
            RemoveButton(button);
    m_Root.DeleteChildren();
    m_pBar = nullptr;
    m_pScoreText = m_pOpenTokensText = m_pEnergyText = m_pMedallionsText = nullptr;
    m_pPointsIcon = m_pTokenIcon = m_pMedallionsPlus = m_pEnergyPlus = nullptr;
    m_pRechargeDialInner = m_pRechargeDialOuter = nullptr;
    m_pMedallionsButton = m_pEarnEnergyButton = m_pEarnMedallionsButton = nullptr;
    m_pEnergyButton = nullptr;
    m_pEarnEnergyContainer = m_pEarnMedallionsContainer = nullptr;
    // The ids are set to -1 after deletion so that no stale id is left behind for a transition
    // that no longer exists.
    for (TRANS_ID *transition : {&m_iSlideTransition, &m_iEarnEnergyTransition, &m_iEarnMedallionsTransition})
    {
        m_pTransitions->DeleteTransition(*transition);
        *transition = -1;
    }
}

// Starts the slide-in and lays the screen out once before its first frame.
void CPlayerStatsOverlayScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    m_pTransitions->StartTransition(m_iSlideTransition);
    // A zero time step applies the current transition values to the positions without moving any
    // animation forward.
    GameTime still {};
    Process(still);
    // A player with 5 energy or less gets the earn-energy button at once, without waiting for its
    // event. The pending test limits this to a slide that has not been started yet, so a later
    // activation does not replay it.
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr && profile->GetEnergy() <= 5 && m_pTransitions->GetValue(m_iEarnEnergyTransition) < 0.5f &&
        m_pTransitions->IsPending(m_iEarnEnergyTransition))
        m_pTransitions->StartTransition(m_iEarnEnergyTransition);
}

// Changes the state and restarts the slide only if the bar is not already going the wanted way;
// asking twice for the same direction does not begin the movement again.
void CPlayerStatsOverlayScreen::SetSlideState(eOverlaySlideState state)
{
    if (state == m_eSlideState)
        return;
    // The nearer end of the slide: a value below 0.5 counts as off screen, anything else as in
    // place.
    const float target = m_pTransitions->GetValue(m_iSlideTransition) < 0.5f ? 0.0f : 1.0f;
    // Once the slide has finished, its end value tells where the bar is. While it still runs the
    // value may be on either side of the middle, so the current state tells the direction instead.
    const bool headingIn = m_pTransitions->IsFinished(m_iSlideTransition) ? target > 0.5f : m_eSlideState != eOverlayHidden;
    if (state == eOverlaySlidingIn && !headingIn)
    {
        m_pTransitions->ResetTransitionEx(m_iSlideTransition, 1, static_cast<TRANSITION_TYPE>(kOverlayEaseInOut), 0,
                                          true, 0.0f, 1.0f, kSlideSeconds);
        m_pTransitions->StartTransition(m_iSlideTransition);
    }
    else if (state == eOverlayHidden && headingIn)
    {
        m_pTransitions->ResetTransitionEx(m_iSlideTransition, 1, static_cast<TRANSITION_TYPE>(kOverlayEaseInOut), 0,
                                          true, 1.0f, 0.0f, kSlideSeconds);
        m_pTransitions->StartTransition(m_iSlideTransition);
    }
    // Set at the start of the movement, not at its end: a bar that is sliding out is already
    // hidden as far as input is concerned, while Process goes on moving it.
    m_eSlideState = state;
}

// Starts a row's movement out of the bar or back. A negative progress means the row is at rest; a
// request during a movement is dropped, not queued, and so is one for the place where the row
// already is.
void CPlayerStatsOverlayScreen::RequestRow(SRow &row, bool moveOut)
{
    if (row.progress >= 0.0f)
        return;
    if (moveOut && row.home)
    {
        row.progress = 0.0f;
        row.rate = 1.0f;
    }
    else if (!moveOut && !row.home)
    {
        // The way back runs the same progress downwards, from kRowSeconds to 0, so ProcessRow
        // needs only one formula for both directions.
        row.progress = kRowSeconds;
        row.rate = -1.0f;
    }
}

// Sends the score row up out of the bar; SlideOut brings it back to its place.
void CPlayerStatsOverlayScreen::SlideIn() { RequestRow(m_scoreRow, true); }

void CPlayerStatsOverlayScreen::SlideOut() { RequestRow(m_scoreRow, false); }

// Moves one row along its path. Halfway through, t is 0.5 and the text stands at y -25, whichever
// way it is going.
void CPlayerStatsOverlayScreen::ProcessRow(SRow &row, CTextObject *text, float dt)
{
    if (row.progress < 0.0f)
        return;
    row.progress += dt * row.rate;
    // A long frame can carry the progress past either end; the clamp makes the row stop exactly at
    // 0 or at the raised position.
    const float t = std::clamp(row.progress / kRowSeconds, 0.0f, 1.0f);
    if (text != nullptr)
        text->SetY(OverlayLerp(0.0f, kOverlayRowRise, t));
    // Going back to -1 marks the row as at rest and lets RequestRow accept the next request; home
    // records at which end it stopped.
    if (row.rate > 0.0f && row.progress >= kRowSeconds)
    {
        row.progress = -1.0f;
        row.home = false;
    }
    else if (row.rate < 0.0f && row.progress <= 0.0f)
    {
        row.progress = -1.0f;
        row.home = true;
    }
}

float CPlayerStatsOverlayScreen::GetScoreRowY() const
{
    return m_pScoreText != nullptr ? m_pScoreText->GetPosition().y : 0.0f;
}

float CPlayerStatsOverlayScreen::GetEarnEnergyX() const
{
    return m_pEarnEnergyContainer != nullptr ? m_pEarnEnergyContainer->GetPosition().x : 0.0f;
}

float CPlayerStatsOverlayScreen::GetEarnMedallionsX() const
{
    return m_pEarnMedallionsContainer != nullptr ? m_pEarnMedallionsContainer->GetPosition().x : 0.0f;
}

// Puts the icon to the left of its number with a gap of 3. It needs the text's final width and
// scale, so callers run it after ShrinkToWidth.
void CPlayerStatsOverlayScreen::SetRowIconPlace(CTextObject *text, CSprite *icon)
{
    if (text == nullptr || icon == nullptr)
        return;
    // The icon is a child of the text and would shrink along with it. The inverse scale cancels
    // that: a text at 0.5 gives its icon a scale of 2. A zero scale is replaced by 1 to avoid a
    // division by zero.
    const CVec2 scale = text->GetScale();
    icon->SetScale(scale.x != 0.0f ? 1.0f / scale.x : 1.0f, scale.y != 0.0f ? 1.0f / scale.y : 1.0f);
    icon->SetPosition(OverlayRound(-(text->GetWidth() * 0.5f) - icon->GetScaledWidth() * 0.5f - 3), 0.0f);
}

// Moves the counter one step and rewrites the text. Each call counts, so calling it just to redraw
// also brings the number closer to the profile's value.
void CPlayerStatsOverlayScreen::UpdateEnergyText()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_pEnergyText == nullptr)
        return;
    m_uShownEnergy = OverlayCounting::StepTowards(m_uShownEnergy, profile->GetEnergy());
    // The offset is added only to the displayed number; the counter itself stays comparable with
    // the profile. A counter of 10, an offset of 2 and a maximum of 20 read "12/20".
    m_pEnergyText->SetText(OverlayFormat("%llu/%llu", {m_uShownEnergy + m_uEnergyOffset, profile->GetMaxEnergy()}));
    m_pEnergyText->SetAlignment(SPRITE_ALIGNMENT_LEFT, kOverlayTextVertical);
    m_pEnergyText->SetColour(kOverlayEnergyColour);
    m_pEnergyText->ShrinkToWidth(70.0f, 0.0f);
}

// Works like UpdateEnergyText, with its own offset. The text is aligned right because it stands to
// the left of its button and has to grow away from it.
void CPlayerStatsOverlayScreen::UpdateMedallionsText()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_pMedallionsText == nullptr)
        return;
    m_uShownMedallions = OverlayCounting::StepTowards(m_uShownMedallions, profile->GetMedallions());
    m_pMedallionsText->SetText(OverlayNumber(m_uShownMedallions + m_uMedallionsOffset));
    m_pMedallionsText->SetAlignment(SPRITE_ALIGNMENT_RIGHT, kOverlayTextVertical);
    m_pMedallionsText->SetColour(kOverlayMedallionsColour);
    m_pMedallionsText->ShrinkToWidth(95.0f, 0.0f);
}

// Steps with StepScoreTowards. The icon is placed last, as each new number can change the width of
// the text.
void CPlayerStatsOverlayScreen::UpdateScoreText()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_pScoreText == nullptr)
        return;
    m_uShownScore = OverlayCounting::StepScoreTowards(m_uShownScore, profile->GetBattleScore());
    m_pScoreText->SetText(OverlayNumber(m_uShownScore));
    m_pScoreText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, kOverlayTextVertical);
    m_pScoreText->SetColour(kOverlayScoreColour);
    m_pScoreText->ShrinkToWidth(70.0f, 0.0f);
    SetRowIconPlace(m_pScoreText, m_pPointsIcon);
}

// Needs no profile, since the balance comes from the bank; without a bank the counter runs down to
// 0.
void CPlayerStatsOverlayScreen::UpdateOpenTokensText()
{
    if (m_pOpenTokensText == nullptr)
        return;
    m_iShownOpenTokens =
        OverlayCounting::StepTowardsSigned(m_iShownOpenTokens, static_cast<std::int64_t>(SourceOpenTokens()));
    // The counter is signed, so it is cut off at 0 before the unsigned formatter would show a
    // negative value as a huge number.
    m_pOpenTokensText->SetText(OverlayNumber(static_cast<std::uint64_t>(std::max<std::int64_t>(m_iShownOpenTokens, 0))));
    m_pOpenTokensText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, kOverlayTextVertical);
    m_pOpenTokensText->ShrinkToWidth(78.0f, 0.0f);
    SetRowIconPlace(m_pOpenTokensText, m_pTokenIcon);
}

// Works out the recharge angle in every frame, because it depends on the passing time and not only
// on changes in the profile.
void CPlayerStatsOverlayScreen::UpdateDial()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_pRechargeDialOuter == nullptr)
        return;
    const bool synced = m_serverSynced && m_serverSynced();
    // RechargeSweep works in seconds, so the clock's value is divided by 1000. The clock is not
    // asked at all while the time is unsynced.
    const std::int64_t now = synced && m_serverClock ? m_serverClock() / 1000 : 0;
    const float sweep = OverlayCounting::RechargeSweep(profile->GetEnergy(), profile->GetMaxEnergy(), synced, now,
                                                       profile->GetEnergyRechargeBaseTime(),
                                                       profile->GetEnergyRechargeRate());
    // Both dials are given the same angle, so comparing the outer one is enough to skip needless
    // changes.
    if (m_pRechargeDialOuter->GetSweep() != sweep)
    {
        m_pRechargeDialOuter->SetSweep(sweep);
        m_pRechargeDialInner->SetSweep(sweep);
    }
}

// The frame's work, in a fixed order: transitions advance first, so the positions written below
// use this frame's values; then the counters, the moving rows, the reward labels and the earn
// buttons.
void CPlayerStatsOverlayScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    m_Root.ProcessAll(dt);
    m_pTransitions->Update(dt);
    m_pTransitionHelper->Process(time);
    // The hidden state is included because it is set when the slide-out begins. On a screen 320
    // high, a slide value of 0.25 puts the root at -160 * 0.75 = -120.
    if (m_eSlideState == eOverlaySlidingIn || m_eSlideState == eOverlayHidden)
    {
        const float half = static_cast<float>(GetScreenMetrics()->logicalHeight / 2);
        m_Root.SetY(OverlayLerp(-half, 0.0f, m_pTransitions->GetValue(m_iSlideTransition)));
        // Checked after the root's position is written, so the bar reaches y 0 before the shown
        // state ends these updates and opens the way for input.
        if (m_eSlideState == eOverlaySlidingIn && m_pTransitions->IsFinished(m_iSlideTransition))
            m_eSlideState = eOverlayShown;
    }
    UpdateDial();

    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
    {
        // Runs one counter at a steady pace. The timer grows only while the shown and the source
        // value differ, and a frame makes at most one step however long it was. A refresh request
        // skips the wait.
        const auto count = [&](bool differs, float &timer, void (CPlayerStatsOverlayScreen::*step)()) {
            if (!differs && !m_bRefreshAll)
                return;
            timer += dt;
            // The small tolerance keeps a sum of frame times that falls a rounding error short of
            // the interval from costing another frame.
            if (timer >= kCountStep - 1e-6f || m_bRefreshAll)
            {
                timer = 0.0f;
                (this->*step)();
            }
        };
        // The comparisons leave the display offsets out, so an offset alone never sets a counter
        // running.
        count(m_uShownEnergy != profile->GetEnergy(), m_fEnergyTimer, &CPlayerStatsOverlayScreen::UpdateEnergyText);
        count(m_uShownScore != profile->GetBattleScore(), m_fScoreTimer, &CPlayerStatsOverlayScreen::UpdateScoreText);
        count(m_uShownMedallions != profile->GetMedallions(), m_fMedallionsTimer,
              &CPlayerStatsOverlayScreen::UpdateMedallionsText);
        count(m_iShownOpenTokens != static_cast<std::int64_t>(SourceOpenTokens()), m_fOpenTokensTimer,
              &CPlayerStatsOverlayScreen::UpdateOpenTokensText);
    }
    ProcessRow(m_openTokensRow, m_pOpenTokensText, dt);
    ProcessRow(m_scoreRow, m_pScoreText, dt);

    // Multipliers can change while the screen is open. A label is rebuilt only on a real change,
    // as rebuilding restarts its pulse; the delay of 0 asks RefreshReward to pick a random one.
    if (const C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr)
    {
        const int energy = ads->GetPlacementMultiplier("FreeEnergy");
        if (energy != m_iFreeEnergyMultiplier)
        {
            m_iFreeEnergyMultiplier = energy;
            RefreshFreeEnergyReward(0.0f);
        }
        const int medallions = ads->GetPlacementMultiplier("FreeMedallions");
        if (medallions != m_iFreeMedallionsMultiplier)
        {
            m_iFreeMedallionsMultiplier = medallions;
            RefreshFreeMedallionsReward(0.0f);
        }
    }
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    // The energy button comes in from the left and the medallions button from the right. At width
    // 480 and a value of 0.5 they stand 240 units to the left and right of their places.
    if (m_pEarnEnergyContainer != nullptr)
        m_pEarnEnergyContainer->SetX(OverlayLerp(-width, 0.0f, m_pTransitions->GetValue(m_iEarnEnergyTransition)));
    if (m_pEarnMedallionsContainer != nullptr)
        m_pEarnMedallionsContainer->SetX(
            OverlayLerp(width, 0.0f, m_pTransitions->GetValue(m_iEarnMedallionsTransition)));
    // The power cell holds its look while the premium power cell is owned.
    CAnimationSystem *cell = m_pEnergyButton != nullptr ? m_pEnergyButton->GetAnimation() : nullptr;
    if (cell != nullptr && cell->GetState() == CAnimationSystem::eState_Stopped && profile != nullptr &&
        profile->HasPremium("PowerCell"))
        cell->Pause(true);
    // Cleared only after all four counters have seen it, so one request redraws each of them once.
    m_bRefreshAll = false;
}

// Finds the overlay by its name below the given manager and switches its input on or off. A
// missing manager or overlay is ignored; the setting stays until the next call.
void CPlayerStatsOverlayScreen::SetButtonsEnabled(CScreenManager *manager, bool enabled)
{
    if (auto *overlay = manager != nullptr ? dynamic_cast<CPlayerStatsOverlayScreen *>(manager->FindChildScreen(kName))
                                           : nullptr)
        overlay->m_bInputEnabled = enabled;
}

// Buttons react only when the bar has come to rest in place, so a tap during either slide has no
// effect.
void CPlayerStatsOverlayScreen::HandleInput(const GameTime &)
{
    if (m_eSlideState == eOverlayShown && m_bInputEnabled)
        ProcessButtons(this);
}

void CPlayerStatsOverlayScreen::Draw() { m_Root.Render(true); }

// Each plus sign and the enabled state of its button change together; ButtonPressed reads the plus
// sign to decide whether a tap counts.
void CPlayerStatsOverlayScreen::ShowBuyButtons(bool medallions, bool energy)
{
    if (m_pMedallionsPlus != nullptr)
    {
        m_pMedallionsPlus->SetShown(medallions);
        if (m_pMedallionsButton != nullptr)
            m_pMedallionsButton->SetDisabled(!medallions);
    }
    if (m_pEnergyPlus != nullptr)
    {
        m_pEnergyPlus->SetShown(energy);
        if (m_pEnergyButton != nullptr)
            m_pEnergyButton->SetDisabled(!energy);
    }
    // Showing either button again ends the wait for the store and lets taps through. Hiding both
    // leaves the wait as it is.
    if (medallions || energy)
        m_bStorePending = false;
}

// Takes the player to the matching store offer, either straight from the idle menu or by asking
// the open sub-screens to close towards the store.
void CPlayerStatsOverlayScreen::OpenStore(bool energy)
{
    // Works only when the parent is the main menu; under any other parent the tap leads nowhere.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    const CPremiumItemsManager *premium = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager
                                                                       : nullptr;
    // A fresh record for each offer: one that a sub-screen refuses is freed here.
    const auto storeData = [&](const std::string &returnScreen) {
        auto data = std::make_unique<SStoreScreenData>();
        data->sReturnScreen = returnScreen;
        data->category = {energy ? 16u : 8u, 2048u, 0u};
        if (premium != nullptr)
            data->vProducts = premium->GetProductsForCategory(energy ? "BuyMoreEnergy" : "BuyMoreMedallions");
        return data;
    };
    // With no sub-screen open the menu can go to the store directly. The pending flag then blocks
    // further taps until ShowBuyButtons clears it.
    if (menu->GetMenuState() == CMainMenuScreen::eIdle)
    {
        menu->OpenStore(storeData(std::string()));
        m_bStorePending = true;
        return;
    }
    // A sub-screen is open: every one below the menu is asked to leave toward the store.
    std::list<CBaseScreen *> below;
    // The list is gathered before any screen is asked to close, so the loop does not walk the
    // menu's own collection while screens react.
    menu->CollectDescendants(below);
    int asked = 0;
    int accepted = 0;
    for (CBaseScreen *screen : below)
    {
        auto *subScreen = dynamic_cast<CMainMenuSubScreen *>(screen);
        if (screen == this || subScreen == nullptr)
            continue;
        // Carries the sub-screen's own name as the return screen. It is passed by reference, so a
        // screen that accepts can take it over.
        std::unique_ptr<IScreenData> data = storeData(screen->GetName());
        ++asked;
        accepted += subScreen->CloseToScreen("StoreScreen", data) ? 1 : 0;
    }
    // Taps are blocked only when every sub-screen asked has agreed. If two were asked and one
    // refused, or none was found, the button stays usable for another try.
    if (asked > 0 && accepted == asked)
        m_bStorePending = true;
}

// Asks the player before an ad is shown. This screen is the popup's delegate, so the answer comes
// back through ButtonPressed.
void CPlayerStatsOverlayScreen::OpenEarnConfirmation(bool energy)
{
    if (m_pScreenManager == nullptr || m_pSystemPointers == nullptr)
        return;
    SConfirmationScreenData data(this, nullptr,
                                 OverlayText(m_pLoc, energy ? kOverlayFreeEnergy : kOverlayFreeMedallions),
                                 OverlayText(m_pLoc, energy ? kOverlayEnergyQuestion : kOverlayMedallionsQuestion));
    // Tells the two questions apart later: ButtonPressed looks for "Energy" in the name of the
    // confirming button.
    data.sButtonNameSuffix = energy ? "Energy" : "Medallions";
    // The data record lives on the stack, so the popup may use its address only while AddScreen
    // runs.
    CZorbsBaseScreen *popup =
        GetScreenForParadigm("ConfirmationScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (popup != nullptr)
        m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
}

// Sorts clicks by button name, both from this screen's four buttons and from the confirmation
// popup. Names that match no branch are ignored.
void CPlayerStatsOverlayScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    if (name == "Energy" || name == "Medallions")
    {
        const bool energy = name == "Energy";
        // The tap counts only while the plus sign is visible and no trip to the store is under
        // way, so a double tap cannot open the store twice.
        const CSprite *plus = energy ? m_pEnergyPlus : m_pMedallionsPlus;
        if (plus == nullptr || !plus->IsShown() || m_bStorePending)
            return;
        if (C_GameSFXManager *sounds = C_GameSFXManager::GetInstance())
            sounds->Play(C_GameSFXManager::GetSoundIndex("TAP"));
        OpenStore(energy);
    }
    else if (name == "EarnEnergy" || name == "EarnMedallions")
    {
        // Asked again at the click, because the answer may have changed since Init chose the
        // button's look.
        if (ads != nullptr && ads->IsAdAllowed("medallions"))
            OpenEarnConfirmation(name == "EarnEnergy");
    }
    else if (name.rfind("ConfirmYes", 0) == 0 && ads != nullptr)
    {
        // Reached through the prefix test, so the suffix given in OpenEarnConfirmation is still
        // part of the name and picks the reward; a name without "Energy" means medallions.
        ads->ShowRewardedAdPopup(name.find("Energy") != std::string::npos ? "energy" : "medallions", "MainMenu");
    }
}

// Starts an earn button's slide in or out, unless it is still moving or already at the wanted end.
// A request during a movement is dropped.
void CPlayerStatsOverlayScreen::SlideEarnButton(TRANS_ID transition, bool in, bool guarded)
{
    // Guarded calls do nothing while the guild info screen is open. Only the show events are
    // guarded, so a button can still be hidden then.
    if (guarded && m_pScreenManager != nullptr && m_pScreenManager->FindScreen("GuildInfoScreen") != nullptr)
        return;
    if (!m_pTransitions->IsPending(transition) && !m_pTransitions->IsFinished(transition))
        return;
    const float value = m_pTransitions->GetValue(transition);
    // The middle decides where the button is: at 0.5 or more it counts as in, at 0.5 or less as
    // out, and there is nothing to do.
    if (in ? value >= 0.5f : value <= 0.5f)
        return;
    m_pTransitions->ResetTransitionEx(transition, 1, static_cast<TRANSITION_TYPE>(kOverlayEaseInOut), 0, true,
                                      in ? 0.0f : 1.0f, in ? 1.0f : 0.0f, kEarnSlideSeconds);
    m_pTransitions->StartTransition(transition);
    m_pTransitions->UpdateTransition(transition, 0.0f);
}

// Restarts the wait, so the first counting step after a change comes a full kCountStep later. The
// same goes for the energy and medallions events below.
void CPlayerStatsOverlayScreen::HandleEvent(CVornCoreUpdated *, bool &) { m_fScoreTimer = 0.0f; }

void CPlayerStatsOverlayScreen::HandleEvent(CEnergyUpdated *, bool &) { m_fEnergyTimer = 0.0f; }

void CPlayerStatsOverlayScreen::HandleEvent(CMedallionsUpdated *, bool &) { m_fMedallionsTimer = 0.0f; }

void CPlayerStatsOverlayScreen::HandleEvent(CShowEarnEnergyEvent *, bool &)
{
    SlideEarnButton(m_iEarnEnergyTransition, true, true);
}

void CPlayerStatsOverlayScreen::HandleEvent(CHideEarnEnergyEvent *, bool &)
{
    SlideEarnButton(m_iEarnEnergyTransition, false, false);
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowEarnMedallionsEvent *, bool &)
{
    SlideEarnButton(m_iEarnMedallionsTransition, true, true);
}

void CPlayerStatsOverlayScreen::HandleEvent(CHideEarnMedallionsEvent *, bool &)
{
    SlideEarnButton(m_iEarnMedallionsTransition, false, false);
}

// A save accepted from the server replaces the values at once instead of counting towards them,
// and any difference is reported to analytics with the new value first and the old one in
// brackets: "E : 12(9)" means 9 was shown before.
void CPlayerStatsOverlayScreen::HandleEvent(CAcceptedServerSaveEvent *, bool &)
{
    // The old values have to be copied first, because TakeSourceValues overwrites them.
    const std::uint64_t oldMedallions = m_uShownMedallions;
    const std::uint64_t oldEnergy = m_uShownEnergy;
    const std::uint64_t oldScore = m_uShownScore;
    const std::int64_t oldTokens = m_iShownOpenTokens;
    TakeSourceValues();
    if (oldMedallions != m_uShownMedallions || oldEnergy != m_uShownEnergy || oldScore != m_uShownScore ||
        oldTokens != m_iShownOpenTokens)
    {
        const std::uint64_t tokens = static_cast<std::uint64_t>(std::max<std::int64_t>(m_iShownOpenTokens, 0));
        const std::uint64_t tokensBefore = static_cast<std::uint64_t>(std::max<std::int64_t>(oldTokens, 0));
        const std::string data = OverlayFormat("M : %llu(%llu) | E : %llu(%llu) | B :%llu(%llu) T: %llu(%llu)",
                                               {m_uShownMedallions, oldMedallions, m_uShownEnergy, oldEnergy,
                                                m_uShownScore, oldScore, tokens, tokensBefore});
        QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("genericInfo")
                                              .AddAnalyticsString("type", "playerStatsOverlayServerSave")
                                              .AddAnalyticsString("data", data),
                                          true, 0, 2);
    }
    // The counters now equal their sources, so Process would see no difference and leave the old
    // texts standing; the flag forces a redraw.
    m_bRefreshAll = true;
}

// The first load jumps to the loaded values like a server save, but sends no analytics event.
void CPlayerStatsOverlayScreen::HandleEvent(CInitialProfileLoadEvent *, bool &)
{
    TakeSourceValues();
    m_bRefreshAll = true;
}

// Shows or hides the bar and, independently of that, takes over the display offsets. A show
// request is ignored unless the bar is hidden, so it cannot disturb a bar that is on its way in.
void CPlayerStatsOverlayScreen::HandleEvent(CShowPlayerStatsOverlay *event, bool &)
{
    if (event == nullptr)
        return;
    if (event->bShow && m_eSlideState == eOverlayHidden)
        SetSlideState(eOverlaySlidingIn);
    else if (!event->bShow && m_eSlideState != eOverlayHidden)
        SetSlideState(eOverlayHidden);
    // The text is rewritten at once, since an offset does not make the counter differ from the
    // profile and Process would not redraw it.
    if (event->uEnergyOffset != m_uEnergyOffset)
    {
        m_uEnergyOffset = event->uEnergyOffset;
        UpdateEnergyText();
    }
    if (event->uMedallionsOffset != m_uMedallionsOffset)
    {
        m_uMedallionsOffset = event->uMedallionsOffset;
        UpdateMedallionsText();
    }
}

// The row request is phrased as moving out, hence the negation: showing brings the row home,
// hiding lifts it away.
void CPlayerStatsOverlayScreen::HandleEvent(CShowOverlayVorncore *event, bool &)
{
    if (event != nullptr)
        RequestRow(m_scoreRow, !event->bShow);
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowOverlayOpenTokens *event, bool &)
{
    if (event != nullptr)
        RequestRow(m_openTokensRow, !event->bShow);
}

void CPlayerStatsOverlayScreen::HandleEvent(ScreenResizedEvent *, bool &) { PlaceAnchoredButtons(); }

void CPlayerStatsOverlayScreen::HandleEvent(CShowBuyInGameCurrencyButtonsEvent *, bool &)
{
    ShowBuyButtons(true, true);
}

void CPlayerStatsOverlayScreen::HandleEvent(CHideBuyInGameCurrencyButtonsEvent *, bool &)
{
    ShowBuyButtons(false, false);
}

// Hands out ids for transition groups: 10000 first, when the counter is still negative, then 10001
// and so on, so groups made by this screen never share an id.
int CPlayerStatsOverlayScreen::NewGroupId()
{
    m_iLastGroup = m_iLastGroup < 0 ? 10000 : m_iLastGroup + 1;
    return m_iLastGroup;
}

float CPlayerStatsOverlayScreen::DecorationDelay(float from, float to)
{
    // The top 24 of the generator's 32 bits are kept because a float holds them exactly; the
    // quotient therefore cannot round up to 1.
    const float r = static_cast<float>(s_decoration() >> 8) / static_cast<float>(1u << 24);
    return OverlayLerp(from, to, r);
}

// The same test Init makes for the buttons, repeated so that a reward label rebuilt later takes
// the current answer.
bool CPlayerStatsOverlayScreen::AdsAllowed() const
{
    const C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    return ads != nullptr && ads->IsAdAllowed("medallions");
}

// Builds a wave that runs through the text: each letter grows from normal to big and shrinks back,
// starting 0.1 seconds after the one before. The caller sets the repeat count and starts the
// group.
int CPlayerStatsOverlayScreen::AddLetterPulseCells(CExplodedTextObject *text, float cycle, float delay, float pulse,
                                                   float normal, float big)
{
    const int group = NewGroupId();
    const std::vector<CTextObject *> &letters = text->GetCharacters();
    for (size_t i = 0; i < letters.size(); ++i)
    {
        // With a delay of 1.0 and a pulse of 0.1125, the third letter starts at 1.2, is biggest at
        // 1.3125 and is back to normal at 1.425.
        const float start = delay + 0.1f * static_cast<float>(i);
        m_pTransitionHelper->AddScale(group, letters[i], eTransition_Linear, false, pulse, start, normal, normal, big,
                                      big);
        m_pTransitionHelper->AddScale(group, letters[i], eTransition_Linear, false, pulse, start + pulse, big, big,
                                      normal, normal);
    }
    m_pTransitionHelper->AddWait(group, cycle, 0.0f);
    return group;
}

// Creates a label whose letters pulse one after another and returns it with its group. The parent
// holds the label, but m_pulsing keeps the pointer so that ClearPulsingText can remove it early.
CPlayerStatsOverlayScreen::SPulsingText CPlayerStatsOverlayScreen::CreatePulsingText(
    CBasePositionableObject *parent, const std::string &text, const CRGBA &colour, bool paused, float x, float y,
    float scale, float cycle, float delay)
{
    auto *object = new CExplodedTextObject();
    if (m_font)
        object->SetFont(m_font);
    object->SetText(text);
    parent->AddChild(object);
    object->SetColour(colour);
    object->SetPosition(x, y);
    object->SetScale(scale, scale);
    object->RefreshVertices();
    // The cells are made for the letters present now, so the text has to be set before this and
    // must not be replaced afterwards without a new group.
    SPulsingText pulsing {object, AddLetterPulseCells(object, cycle, delay, 0.1125f, 1.0f, 1.2f)};
    m_pTransitionHelper->SetRepeatCount(pulsing.group, -1);
    // A paused label still gets its group, so clearing works alike for both kinds; it just stands
    // still, as the grey labels do.
    if (!paused)
        m_pTransitionHelper->Start(pulsing.group, 1.0f);
    return pulsing;
}

// Empties one slot and can be called on a slot that is already empty. The group is cleared first
// because its cells refer to the letters that are deleted below.
void CPlayerStatsOverlayScreen::ClearPulsingText(int slot)
{
    SPulsingText &pulsing = m_pulsing[slot];
    if (pulsing.group >= 0)
        m_pTransitionHelper->ClearGroup(pulsing.group);
    UnregisterText(kPulsingTextNames[slot]);
    if (pulsing.text != nullptr)
    {
        // Detached before deletion, so the parent does not keep a pointer to the deleted label and
        // delete it again with the tree.
        pulsing.text->SetParent(nullptr, false);
        pulsing.text->DeleteChildren();
        delete pulsing.text;
    }
    // The reset slot holds neither a text nor a group, which makes a second clear and IsPulsing
    // harmless.
    pulsing = SPulsingText {};
}

bool CPlayerStatsOverlayScreen::IsPulsing(int slot) const
{
    return m_pulsing[slot].group >= 0 && m_pTransitionHelper->IsGroupRunning(m_pulsing[slot].group);
}

// Rebuilds the small reward line under a "FREE" label. The old line is removed in any case, so a
// multiplier that drops to 1 makes it disappear.
void CPlayerStatsOverlayScreen::RefreshReward(int slot, int multiplier, CBasePositionableObject *anchor,
                                              const CRGBA &colour, float x, float delay)
{
    ClearPulsingText(slot);
    // A multiplier of 1 is the plain reward and needs no label; 3 would show "x3 REWARD".
    if (multiplier < 2 || anchor == nullptr)
        return;
    // Exactly 0 means that the caller has no delay to share. Init passes the delay of the "FREE"
    // label, Process passes 0.
    if (delay == 0.0f)
        delay = DecorationDelay(0.5f, 2.0f);
    const bool allowed = AdsAllowed();
    m_pulsing[slot] =
        CreatePulsingText(anchor, OverlayRewardText(m_pLoc, multiplier), allowed ? colour : kOverlayGreyColour,
                          !allowed, x, -18.0f, 0.7f, kOverlayPulseCycle, delay);
}

// Slots 0 and 2 belong to energy, slots 1 and 3 to medallions; the lower one holds "FREE", the
// higher one the reward. Both names are registered here, as Init creates the "FREE" label just
// before this call without registering it.
void CPlayerStatsOverlayScreen::RefreshFreeEnergyReward(float delay)
{
    RefreshReward(2, m_iFreeEnergyMultiplier, m_pEnergyTextAnchor, kOverlayEnergyColour, -12.0f, delay);
    if (m_pulsing[0].text != nullptr)
        RegisterText(kPulsingTextNames[0], m_pulsing[0].text);
    if (m_pulsing[2].text != nullptr)
        RegisterText(kPulsingTextNames[2], m_pulsing[2].text);
}

// The medallions counterpart, for slots 1 and 3. The reward slot may be empty after the refresh,
// hence the null tests before registering.
void CPlayerStatsOverlayScreen::RefreshFreeMedallionsReward(float delay)
{
    RefreshReward(3, m_iFreeMedallionsMultiplier, m_pMedallionsTextAnchor, kOverlayMedallionsColour, 20.0f, delay);
    if (m_pulsing[1].text != nullptr)
        RegisterText(kPulsingTextNames[1], m_pulsing[1].text);
    if (m_pulsing[3].text != nullptr)
        RegisterText(kPulsingTextNames[3], m_pulsing[3].text);
}
