/*
 * Runs the panel from which a player sends zorb sets to the opponent: it prices the sets, shows
 * which are locked or too dear, and sends on a click or repeatedly while a button is held. Init
 * has the derived class build the layout and the strip, then refreshes the buttons and restores
 * the remembered toggles. HandleInput turns presses into sends or a hold, and the next Process
 * times that hold, so the two must alternate. Prices for labels, button states and direct sends
 * come from PriceOf, which reads the toggles. SendZorbs is static and does the spending, queueing
 * and reporting without needing a panel.
 */
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/PanelPowerButtons.h"
#include "Game/Definitions/Settings/GameSettings.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Game/UI/Screens/Screens.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

namespace
{
constexpr const char *kZsToggleMarker = "zorb_type_toggle";
constexpr const char *kZsTogglePadlock = "zorb_padlock";
constexpr const char *kZsToggleBackground = "tower_thumbs_box";
constexpr const char *kZsArrow = "cash_bonus_arrow";
constexpr const char *kZsArrowRed = "cash_bonus_arrow_red";
constexpr const char *kZsFloatFont = "verodizu_22_black_stroke";
// The stroke face is not among the game's generated fonts yet; the plain face of the nearest size stands in.
constexpr const char *kZsFloatFallbackFont = "verodizu_24";
// This name and the next serve as button name and caption, and ButtonPressed compares against
// them.
constexpr const char *kZsCamoName = "Camo";
constexpr const char *kZsRegenName = "Regen";
constexpr std::uint64_t kZsCamoEffectBit = 2048;
constexpr std::uint64_t kZsRegenEffectBit = 1024;
// A text stands still for the hold time, then fades and rises until its life ends.
// ProcessFloatingTexts uses a factor of 2 for the remaining 0.5, so changing either time means
// changing that factor.
constexpr float kZsFloatHold = 0.5f;
constexpr float kZsFloatLife = 1.0f;
constexpr float kZsFloatRise = 30.0f;
constexpr float kZsArrowGap = 4.0f;
constexpr std::uint32_t kZsAnalyticsBackEnds = 2;
constexpr std::int32_t kZsTutorialPanelOpened = 31;
constexpr std::int32_t kZsTutorialPanelClosed = 32;
constexpr const char *kZsUnaffordable = "tower_thumbs_box_red";
constexpr const char *kZsSetExtension = ".zorbset";
constexpr std::size_t kZsMaxSetName = 64;
// The whole-page margin of the strip's last position, in items.
constexpr float kZsPageEnd = 1.5f;
constexpr float kZsPageSlack = 0.01f;
const CRGBA kZsRed(233, 0, 0, 255);
const CRGBA kZsGreen(0, 221, 0, 255);

// Process-wide, as the panel is reopened within a match: the player's last toggle choices.
bool s_zsRememberCamo = false;
bool s_zsRememberRegen = false;

// A price or an amount of money as the analytics' unsigned number: negative and NaN give 0.
std::string ZorbSpawningUnsignedText(double value)
{
    // Negated on purpose: NaN fails every comparison, so it ends up here, while a test for value
    // <= 0 would let it through to the cast.
    if (!(value > 0.0))
        return "0";
    const double top = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    // Capped before the cast, since converting a double beyond the target's range is undefined.
    // 12.9 becomes 12 and 5000000000 becomes 4294967295.
    return std::to_string(static_cast<std::uint32_t>(std::min(value, top)));
}

// A record of the side's own action, through its match model (which a test or a replay may listen to), else
// its round manager's way out.
void ZorbSpawningSendRecord(CGameSystemPointers &side, const SNetworkEventData &record)
{
    if (CGame *game = side.ActiveGame())
        game->SendRecord(record);
    else if (side.m_pRoundManager != nullptr && side.m_pRoundManager->GetSide().sendRecord)
        side.m_pRoundManager->GetSide().sendRecord(record);
}

bool ZorbSetNameAllowed(const std::string &name)
{
    // One to 64 letters, digits or underscores, so no dot or path separator gets into a definition
    // name. The parameter is unsigned char because isalnum is undefined for negative values.
    return !name.empty() && name.size() <= kZsMaxSetName &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

std::vector<std::string> ZorbSetColumn(const json_spirit::mObject &list, const char *key)
{
    std::vector<std::string> names;
    const auto column = list.find(key);
    if (column == list.end() || column->second.type() != json_spirit::array_type)
    {
        QX_PRINT("Zorb set list: no \"%s\" array", key);
        return names;
    }
    for (const json_spirit::mValue &entry : column->second.get_array())
    {
        const bool plain = entry.type() == json_spirit::str_type && ZorbSetNameAllowed(entry.get_str());
        if (!plain)
            QX_PRINT("Zorb set list: a \"%s\" entry is not a set name; its cell stays empty", key);
        // A bad entry still takes up its place, so that the rows of the two columns stay aligned:
        // "A", 5, "B" gives "A", an empty name and "B".
        names.push_back(plain ? entry.get_str() : std::string());
    }
    return names;
}

SSpriteInfo *ZorbSpawningFrame(CTextureManager *textures, const char *name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr(CZorbSpawningScreen::kSheet, name) : nullptr;
}
} // namespace

// --- Toggle -----------------------------------------------------------------------------------------------------

CToggleButton::CToggleButton(CInput *input, const std::string &name, CTextureManager *textures,
                             const boost::shared_ptr<CFont> &font, std::uint32_t unlockRound)
    : CSpriteButton(input, name, ZorbSpawningFrame(textures, kZsToggleBackground), true, 0.0f, 0.0f),
      m_unlockRound(unlockRound)
{
    m_marker = new CSprite(ZorbSpawningFrame(textures, kZsToggleMarker));
    m_marker->SetShown(false);
    AddChild(m_marker);
    // The padlock stays up until Reset hides it, so a toggle starts locked even for unlock round
    // 0.
    m_padlock = new CSprite(ZorbSpawningFrame(textures, kZsTogglePadlock));
    AddChild(m_padlock);
    char text[16];
    // A 32-bit number has at most ten digits, so the buffer holds it with its terminator.
    std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(unlockRound));
    m_unlockText = new CTextObject(CVec2(0.0f, 5.0f), font, text);
    m_unlockText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_padlock->AddChild(m_unlockText);
}

bool CToggleButton::IsLocked() const
{
    // The visibility of the padlock and the marker is the toggle's whole state; no separate flag
    // has to be kept in step. Hiding either for looks alone would change what the toggle reports.
    return m_padlock->IsShown();
}

bool CToggleButton::IsOn() const
{
    return m_marker->IsShown();
}

void CToggleButton::Toggle()
{
    m_marker->SetShown(!m_marker->IsShown());
}

void CToggleButton::Reset()
{
    // Unlocking leaves the toggle off. Calling this on an unlocked toggle would discard the
    // player's choice, so RefreshButtons tests the lock first.
    m_marker->SetShown(false);
    m_padlock->SetShown(false);
}

// --- Panel ------------------------------------------------------------------------------------------------------

CZorbSpawningScreen::CZorbSpawningScreen(CGameSystemPointers *bundle)
    : CZorbsBaseScreen(kName, bundle), m_holdToRepeat(Game::Settings::spam_zorbs_on_hold)
{
}

CZorbSpawningScreen::~CZorbSpawningScreen()
{
    m_root.DeleteChildren();
}

void CZorbSpawningScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    // Only the fallback is requested here; PanelFont turns to it when the named font cannot be
    // had.
    StartUsingAsset(CAssetBag::eAssetType_Font, kZsFloatFallbackFont);
}

boost::shared_ptr<CFont> CZorbSpawningScreen::PanelFont(const char *name) const
{
    if (m_pFontManager == nullptr)
        return {};
    boost::shared_ptr<CFont> font = m_pFontManager->GetFont(name);
    return font ? font : m_pFontManager->GetFont(kZsFloatFallbackFont);
}

void CZorbSpawningScreen::ResetRememberedChoices()
{
    s_zsRememberCamo = false;
    s_zsRememberRegen = false;
}

bool CZorbSpawningScreen::GetRememberedCamo()
{
    return s_zsRememberCamo;
}

bool CZorbSpawningScreen::GetRememberedRegen()
{
    return s_zsRememberRegen;
}

float CZorbSpawningScreen::GetSendPrice(const CGameRules &rules, const CZorbManager &zorbs, const SZorbSetInfo &set,
                                        bool regen, bool camo)
{
    // Starts at 1, so with no modifiers the price follows from the rules alone; several modifiers
    // multiply.
    float multiplier = 1.0f;
    float camoMultiplier = 1.0f;
    float regenMultiplier = 1.0f;
    for (const SZorbSpawnRequest &modifier : zorbs.GetSpawnModifiers())
    {
        multiplier *= modifier.costFactor;
        camoMultiplier *= modifier.camoCostFactor;
        regenMultiplier *= modifier.regenCostFactor;
    }
    // Sets above this type never pay for camo or regen, whatever the toggles say; ApplyToggles
    // uses the same limit for the previews.
    if (set.zorbType <= kHighestEffectZorbType)
    {
        if (camo)
            multiplier *= rules.m_values.camoCostMod * camoMultiplier;
        if (regen)
            multiplier *= rules.m_values.regenCostMod * regenMultiplier;
    }
    // With a cost of 100, a cost factor of 0.5 and camo at 1.5 with no camo modifier, the price is
    // 75. With regen at 2 as well it is 150.
    return multiplier * set.cost;
}

float CZorbSpawningScreen::GetSendIncomeChange(const CGameRules &rules, const CTowerManager *towers,
                                               const CZorbManager &zorbs, float incomeChange)
{
    // Gains and losses have separate factors, chosen at the end by the sign of the scaled value.
    float negative = 1.0f;
    float positive = 1.0f;
    for (const SZorbSpawnRequest &modifier : zorbs.GetSpawnModifiers())
    {
        negative *= modifier.negativeIncomeFactor;
        positive *= modifier.positiveIncomeFactor;
    }
    const float k = rules.m_values.zorbSpawnIncomeMul;
    constexpr std::int32_t kTownLevels[2] = {3, 0};
    float value = k * incomeChange;
    if (towers != nullptr && towers->CountTowersAtLevels(FlagNames::TowerType::kRaziriVillage, kTownLevels) > 0)
    {
        const auto town = static_cast<float>(rules.m_values.raziriTownIncomeMultiplier);
        // The town helps in both directions: with a multiplier of 0.5 and k of 1, a change of 10
        // becomes 15, and -10 becomes -5.
        value = (incomeChange >= 0.0f ? 1.0f + town : 1.0f - town) * incomeChange * k;
    }
    return value * (value < 0.0f ? negative : positive);
}

std::string CZorbSpawningScreen::FormatIncomeText(float amount)
{
    // The sign is dropped, as the colour and arrow of the floating text show it. 2.5 gives "$2.5"
    // and -3 gives "$3".
    const float magnitude = std::fabs(amount);
    char text[32];
    if (magnitude != std::floor(magnitude))
        std::snprintf(text, sizeof(text), "$%.1f", static_cast<double>(magnitude));
    else
        std::snprintf(text, sizeof(text), "$%d", static_cast<int>(magnitude));
    return text;
}

bool CZorbSpawningScreen::SendZorbs(const SZorbSetInfo &set, CGameSystemPointers *side, CGame *opponent, bool camo,
                                    bool regen, const SBattleCardInfo *card, float price)
{
    // The wave goes to the opponent's side, so a missing opponent or round manager there refuses
    // the send before anything is spent.
    CGameSystemPointers *target = opponent != nullptr ? opponent->GetSide() : nullptr;
    if (side == nullptr || side->m_pGameProfile == nullptr || side->m_pGameRules == nullptr || target == nullptr ||
        target->m_pRoundManager == nullptr)
        return false;
    CGameProfile &profile = *side->m_pGameProfile;
    const CGameRules &rules = *side->m_pGameRules;
    // The last check that can refuse the send; from here on money is spent. Having exactly the
    // price is enough.
    if (target->m_pRoundManager->IsQueueFull() || profile.m_money < static_cast<double>(price))
        return false;

    // Without a zorb manager there are no modifiers to read, so the rules' factor alone applies.
    const float change = side->m_pZorbManager != nullptr
                             ? GetSendIncomeChange(rules, side->m_pTowerManager, *side->m_pZorbManager, set.incomeChange)
                             : set.incomeChange * rules.m_values.zorbSpawnIncomeMul;
    profile.SpendMoney(price);
    profile.AddIncome(change);
    if (side->m_pEventManager != nullptr)
        side->m_pEventManager->SendEvent(new CIncomeChangedEvent(change, kIncomeSourceSend));

    // The sending side numbers its sends and reports them: the receiving device takes the id from the record.
    const std::uint32_t waveId = profile.TakeSendId(false);
    if (card != nullptr)
    {
        // The record is sent only if the target's round manager took the card.
        if (target->m_pRoundManager->SendCardZorbWave(waveId, card, false, false))
        {
            SOpponentSentCardZorbWave record;
            record.WaveID = static_cast<std::int32_t>(waveId);
            record.CardName = card->name;
            ZorbSpawningSendRecord(*side, record);
        }
    }
    else
    {
        target->m_pRoundManager->SendZorbWave(waveId, set, regen, camo, false, false);
        SOpponentSentZorbWave record;
        record.ZorbSetType = static_cast<std::int32_t>(set.type);
        record.WaveID = static_cast<std::int32_t>(waveId);
        record.IsCamo = camo ? 1 : 0;
        record.IsRegen = regen ? 1 : 0;
        ZorbSpawningSendRecord(*side, record);
    }
    // Under this rule the sender's own side gets the same wave too, with an id of its own and
    // without a network record.
    if (rules.m_values.zorbSpawnSendToSelf && side->m_pRoundManager != nullptr)
    {
        if (card != nullptr)
            side->m_pRoundManager->SendCardZorbWave(profile.TakeSendId(true), card, false, true);
        else
            side->m_pRoundManager->SendZorbWave(profile.TakeSendId(true), set, regen, camo, false, true);
    }
    if (side->m_pProfile != nullptr)
        side->m_pProfile->AddZorbsSent(set);

    CGame *own = side->ActiveGame();
    // Built after the purchase, so the money it reports is what the profile holds once the price
    // is paid.
    AnalyticsEventBuilder event("sendZorb");
    event.AddAnalyticsString("start_game_timestamp", profile.m_matchStartTime)
        .AddAnalyticsString("type", std::to_string(set.zorbType))
        .AddAnalyticsString("cost", ZorbSpawningUnsignedText(price))
        .AddAnalyticsInt("round", profile.m_round)
        .AddAnalyticsInt("lives", profile.m_lives)
        .AddAnalyticsString("money", ZorbSpawningUnsignedText(profile.m_money))
        .AddAnalyticsString("game_mode", own != nullptr ? own->ModeName() : std::string())
        .AddAnalyticsString("ruleset", profile.m_secondMatchText)
        .AddAnalyticsInt("send_offset", rules.m_values.zorbUnlockRoundOffset);
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(event, true, 0, kZsAnalyticsBackEnds);
    return true;
}

void CZorbSpawningScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // A null record, or one of another type, keeps the opponent and side sign as they were.
    if (const auto *record = dynamic_cast<SZorbSpawningScreenData *>(data))
    {
        m_opponentGame = record->opponentGame;
        m_sideSign = record->sideSign;
    }
    CObserver<CZorbSpawnModifiersChanged>::Subscribe(Side() != nullptr ? Side()->m_pEventManager : nullptr);
    // The panel area is settled before CreateLayout, so a layout can use it.
    if (auto *hud = dynamic_cast<CGameHudScreen *>(GetParent()))
        m_panelArea = hud->GetPanelArea();
    else if (Side() != nullptr && Side()->m_pMap != nullptr)
        m_panelArea = CGameScreen::BoardRectToScreen(this, Side()->m_pMap->GetBoard()); // outside a HUD: over the side's board

    // The scroller is made second because a derived class hangs it in the panel that its layout
    // creates.
    CreateLayout();
    m_scroller = CreateScroller();
    // Unlocks the toggles whose round has come. This has to precede the restoring below: that step
    // skips locked toggles, and a later Reset would switch a restored one off again.
    RefreshButtons();
    ApplyToggles();
    Process(GameTime());
    // Toggles only if the current state differs from the remembered one, then applies it again so
    // that previews and prices follow.
    if (m_camoToggle != nullptr && !m_camoToggle->IsLocked() && m_camoToggle->IsOn() != s_zsRememberCamo)
    {
        m_camoToggle->Toggle();
        ApplyToggles();
    }
    if (m_regenToggle != nullptr && !m_regenToggle->IsLocked() && m_regenToggle->IsOn() != s_zsRememberRegen)
    {
        m_regenToggle->Toggle();
        ApplyToggles();
    }
}

void CZorbSpawningScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (Side() != nullptr && Side()->m_pEventManager != nullptr)
        Side()->m_pEventManager->SendEvent(new STutorialEvent(kZsTutorialPanelOpened, 1));
}

void CZorbSpawningScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // Unsubscribed before the tree goes, so no modifier event can reach buttons that are being
    // deleted.
    CObserver<CZorbSpawnModifiersChanged>::Subscribe(nullptr);
    m_heldButton = nullptr;
    // The list only refers to the texts. Those still floating are in the tree and are deleted with
    // it.
    m_floatingTexts.clear();
    m_root.DeleteChildren();
    // The names are keyed by button address. Kept past the buttons, an entry could match a new
    // button that happens to get the same address.
    m_setNames.clear();
    // GetSetButtons gives an empty list once this is null, which turns later refreshes into
    // no-ops.
    m_scroller = nullptr;
    m_camoToggle = nullptr;
    m_regenToggle = nullptr;
    m_floatingParent = nullptr;
    m_prevPage = nullptr;
    m_nextPage = nullptr;
    m_powerButtons.clear();
    if (Side() != nullptr && Side()->m_pEventManager != nullptr)
        Side()->m_pEventManager->SendEvent(new STutorialEvent(kZsTutorialPanelClosed, 1));
}

std::vector<CZorbButton *> CZorbSpawningScreen::GetSetButtons() const
{
    std::vector<CZorbButton *> buttons;
    if (m_scroller == nullptr)
        return buttons;
    // Collected from the strip on each call, row by row, so there is no second list to keep in
    // step. Filler rows have no set button and add nothing.
    for (CBaseScrollerItem *item : m_scroller->GetItems())
        for (CBasePositionableObject &child : item->GetChildren())
            if (auto *button = dynamic_cast<CZorbButton *>(&child))
                buttons.push_back(button);
    return buttons;
}

float CZorbSpawningScreen::PriceOf(const SZorbSetInfo &set) const
{
    // Without rules or a zorb manager the set's plain cost stands, with no modifiers or toggle
    // charges.
    if (Side() == nullptr || Side()->m_pGameRules == nullptr || Side()->m_pZorbManager == nullptr)
        return set.cost;
    return GetSendPrice(*Side()->m_pGameRules, *Side()->m_pZorbManager, set,
                        m_regenToggle != nullptr && m_regenToggle->IsOn(),
                        m_camoToggle != nullptr && m_camoToggle->IsOn());
}

std::int32_t CZorbSpawningScreen::GetButtonState(const CZorbButton &button) const
{
    const CGameSystemPointers *side = Side();
    // Anything missing counts as locked, so an incomplete button cannot be pressed into sending.
    if (button.m_set == nullptr || side == nullptr || side->m_pGameProfile == nullptr || side->m_pGameRules == nullptr)
        return CZorbButton::eState_Locked;
    const CGameProfile &profile = *side->m_pGameProfile;
    // The unlock round passes through the rules with the profile's reducer count, so it can move
    // during a match and is worked out anew each time.
    const std::int32_t unlock = side->m_pGameRules->GetAdjustedCost(
        static_cast<std::uint32_t>(profile.GetBoostReducerCount()), button.m_set->unlockRound);
    // The round manager's number is preferred; the profile's is used only when there is no
    // manager.
    const std::int32_t round = side->m_pRoundManager != nullptr ? side->m_pRoundManager->m_roundNumber : profile.m_round;
    if (round < unlock)
        return CZorbButton::eState_Locked;
    // Being locked was tested first and wins over lack of money. Exactly the price counts as
    // affordable.
    return profile.m_money < static_cast<double>(PriceOf(*button.m_set)) ? CZorbButton::eState_Unaffordable
                                                                           : CZorbButton::eState_Affordable;
}

void CZorbSpawningScreen::RefreshButtons()
{
    const CGameSystemPointers *side = Side();
    for (CZorbButton *button : GetSetButtons())
    {
        // The look changes only when this differs from m_state, the state shown last, so a refresh
        // every frame stays cheap.
        const std::int32_t state = GetButtonState(*button);
        const std::int32_t unlock =
            button->m_set != nullptr && side != nullptr && side->m_pGameRules != nullptr && side->m_pGameProfile != nullptr
                ? side->m_pGameRules->GetAdjustedCost(
                      static_cast<std::uint32_t>(side->m_pGameProfile->GetBoostReducerCount()), button->m_set->unlockRound)
                : 0;
        if (state == CZorbButton::eState_Locked)
        {
            if (button->m_state != state)
                button->ShowLocked();
            // Written on each pass even if the state is the same, since the adjusted round may
            // have changed. The lower limit of 0 keeps a negative round from wrapping to a huge
            // unsigned number.
            button->SetUnlockRoundText(static_cast<std::uint32_t>(std::max(0, unlock)));
        }
        else if (button->m_state != state)
        {
            // Only a locked or fresh button needs the unlocked look; going between affordable and
            // unaffordable just swaps background and colour.
            if (button->m_state == CZorbButton::eState_Locked || button->m_state == CZorbButton::eState_Unknown)
                button->ShowUnlocked();
            const bool affordable = state == CZorbButton::eState_Affordable;
            if (SSpriteInfo *background = affordable ? m_affordableBackground : m_unaffordableBackground)
                button->SetSpriteInfo(background, true);
            // The label's present alpha is kept, so recolouring does not undo a fade.
            const CRGBA &current = button->m_priceLabel->GetColourTop();
            button->m_priceLabel->SetColour(affordable ? CRGBA(255, 255, 255, current.a)
                                                       : CRGBA(kZsRed.r, kZsRed.g, kZsRed.b, current.a));
        }
        // Recorded last, as the tests above compare with the previous state.
        button->m_state = state;
    }
    const std::int32_t round = side != nullptr && side->m_pRoundManager != nullptr ? side->m_pRoundManager->m_roundNumber : 0;
    // The lock test lets Reset run once per toggle; without it, a toggle the player has switched
    // on would go off at the next refresh. Nothing in this method locks a toggle again.
    for (CToggleButton *toggle : {m_camoToggle, m_regenToggle})
        if (toggle != nullptr && toggle->IsLocked() && round >= static_cast<std::int32_t>(toggle->GetUnlockRound()))
            toggle->Reset();
}

void CZorbSpawningScreen::ApplyToggles()
{
    const bool camo = m_camoToggle != nullptr && m_camoToggle->IsOn();
    const bool regen = m_regenToggle != nullptr && m_regenToggle->IsOn();
    for (CZorbButton *button : GetSetButtons())
    {
        if (button->m_set == nullptr)
            continue;
        // Sets above the type limit carry no camo or regen, so their previews are left alone,
        // though their price is still rewritten below.
        if (button->m_preview != nullptr && button->m_set->zorbType <= kHighestEffectZorbType)
        {
            if (camo)
                button->m_preview->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
            else
                button->m_preview->RemoveStatusEffects(kZsCamoEffectBit);
            if (regen)
                button->m_preview->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
            else
                button->m_preview->RemoveStatusEffects(kZsRegenEffectBit);
        }
        // Rewritten for sets of any type, because a change of modifiers alters the general cost
        // factor as well.
        button->SetPriceText(PriceOf(*button->m_set));
    }
}

void CZorbSpawningScreen::HandleEvent(CZorbSpawnModifiersChanged *, bool &)
{
    // The modifiers carry cost factors, so the labels are priced anew. Whether a set is affordable
    // follows at the next RefreshButtons.
    ApplyToggles();
}

void CZorbSpawningScreen::SendOnce(CZorbButton &button)
{
    // A required set type other than 0 restricts sending to that type, for clicks and repeats
    // alike.
    if (button.m_set == nullptr || (m_requiredSetType != 0 && button.m_set->type != m_requiredSetType))
        return;
    const bool camo = m_camoToggle != nullptr && m_camoToggle->IsOn();
    const bool regen = m_regenToggle != nullptr && m_regenToggle->IsOn();
    // A button is in this list only if NameSet accepted its name; the others are sent directly
    // further down.
    const auto named = std::find_if(m_setNames.begin(), m_setNames.end(),
                                    [&button](const auto &entry) { return entry.first == &button; });
    bool sent = false;
    if (named != m_setNames.end())
    {
        // A set of the list: played through the match, which applies and records it between steps.
        SPanelAction action;
        action.kind = SPanelAction::eKind::SendSet;
        action.name = named->second;
        action.camo = camo;
        action.regen = regen;
        SPanelActionSides sides;
        sides.local = Side();
        sides.opponent = m_opponentGame;
        sent = SubmitPanelAction(sides, action);
    }
    else
        sent = SendZorbs(*button.m_set, Side(), m_opponentGame, camo, regen, nullptr, PriceOf(*button.m_set));
    // Text appears only for a send that was accepted; a refused one leaves no trace on the panel.
    if (sent)
        ShowFloatingText(button, button.m_set->incomeChange);
}

void CZorbSpawningScreen::NameSet(const CZorbButton *button, const std::string &name)
{
    // A button with a name that is not plain is simply left out, and SendOnce then uses SendZorbs
    // for it.
    if (button != nullptr && SPanelAction::IsPlainName(name))
        m_setNames.emplace_back(button, name);
}

void CZorbSpawningScreen::ShowFloatingText(CZorbButton &button, float amount)
{
    // The text hangs outside the strip, so it neither scrolls with the button nor vanishes with
    // the row.
    CBasePositionableObject *parent = m_floatingParent != nullptr ? m_floatingParent : &m_root;
    auto *text = new CTextObject(PanelFont(kZsFloatFont), FormatIncomeText(amount));
    SPRITE_ALIGNMENT alignment = SPRITE_ALIGNMENT_CENTRE;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool tablet = metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet;
    if (!tablet)
    {
        const bool leftWhenNegative = IsWidescreenPhone();
        const bool negativeSide = m_sideSign < 0;
        // Keeps the text growing away from the panel's edge. On a widescreen phone side -1 aligns
        // left and side 1 right; on another phone it is the reverse, and a tablet keeps the
        // centre.
        alignment = negativeSide == leftWhenNegative ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT;
    }
    text->SetAlignment(alignment, SPRITE_ALIGNMENT_CENTRE);
    text->SetColour(amount < 0.0f ? kZsRed : kZsGreen);
    const CVec3 at = button.GetAccumulatedPosition();
    const CVec3 origin = parent->GetAccumulatedPosition();
    // Turns the button's absolute place into the parent's coordinates: a button at 300, 200 under
    // a parent at 250, 150 gives 50, 50.
    text->SetPosition(at.x - origin.x, at.y - origin.y);
    auto *arrow = new CSprite(ZorbSpawningFrame(m_pTextureManager, amount < 0.0f ? kZsArrowRed : kZsArrow));
    if (amount < 0.0f)
        arrow->SetAngle(180.0f);
    const float width = text->GetScaledWidth();
    // Offsets from the text's anchor to just past its right end. For a text 40 wide that is 44
    // when aligned left, 24 when centred and 4 when aligned right.
    const float arrowX = alignment == SPRITE_ALIGNMENT_RIGHT ? kZsArrowGap : alignment == SPRITE_ALIGNMENT_LEFT
                                                                               ? width + kZsArrowGap
                                                                               : width / 2.0f + kZsArrowGap;
    arrow->SetPosition(arrowX, 0.0f);
    text->AddChild(arrow);
    parent->AddChild(text);
    // The starting height is stored so that the rise is always measured from it and does not add
    // up over frames.
    m_floatingTexts.push_back({text, 0.0f, text->GetPosition().y});
}

void CZorbSpawningScreen::ProcessFloatingTexts(float dt)
{
    // The loop advances in its body, because erase already returns the next entry.
    for (auto entry = m_floatingTexts.begin(); entry != m_floatingTexts.end();)
    {
        entry->elapsed += dt;
        CTextObject *text = entry->text;
        if (entry->elapsed > kZsFloatLife)
        {
            // The arrow is the text's child and goes first, then the text, then the entry that
            // points to it.
            text->DeleteChildren();
            delete text;
            entry = m_floatingTexts.erase(entry);
            continue;
        }
        // Below the hold time this is clamped to 0. At 0.75 elapsed it is 0.5, so the text is half
        // faded and 15 higher.
        const float t = std::clamp((entry->elapsed - kZsFloatHold) * 2.0f, 0.0f, 1.0f);
        text->SetAlpha(1.0f - t);
        // The arrow is a sprite with its own alpha and has to be faded along with the text.
        for (CBasePositionableObject &child : text->GetChildren())
            if (auto *arrow = dynamic_cast<CSprite *>(&child))
                arrow->SetAlphaF(1.0f - t, CSprite::kAllCorners);
        text->SetY(entry->baseY - t * kZsFloatRise);
        ++entry;
    }
}

void CZorbSpawningScreen::StopHolding()
{
    // Process notices the change at its next pass and resets both timers there.
    m_holding = false;
    m_heldButton = nullptr;
}

void CZorbSpawningScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    // While a button is required by name, presses of any other are ignored, toggles and sets
    // included.
    if (!m_requiredButtonName.empty() && name != m_requiredButtonName)
        return;
    if (name == CZorbButton::kName)
    {
        auto *set = dynamic_cast<CZorbButton *>(button);
        if (set == nullptr || set->m_set == nullptr)
            return;
        // The state dates from the last RefreshButtons. This also ends a hold: once the money runs
        // out, the next event from the held button stops the repeats.
        if (set->m_state != CZorbButton::eState_Affordable)
        {
            StopHolding();
            return;
        }
        // With holding enabled, a release or a drag out ends the hold, a finger resting inside
        // renews it, and the click itself sends once. Without it, only clicks arrive.
        if (m_holdToRepeat && (info.event == eButtonEvent_ReleasedInside || info.event == eButtonEvent_DraggedOut))
            StopHolding();
        else if (m_holdToRepeat && info.event == eButtonEvent_MovedInside)
        {
            // A set that does not allow repeating clears the hold although the finger is on it.
            m_holding = set->m_repeat;
            m_heldButton = set;
        }
        else
            SendOnce(*set);
        return;
    }
    if (name == kZsCamoName && m_camoToggle != nullptr)
    {
        // A locked toggle does not react, and no prices or previews change.
        if (!m_camoToggle->IsLocked())
        {
            m_camoToggle->Toggle();
            ApplyToggles();
            if (Side() != nullptr && Side()->m_pEventManager != nullptr)
                Side()->m_pEventManager->SendEvent(new CCamoPressed(m_camoToggle->IsOn()));
        }
        // Remembered for the next panel, whose Init restores it.
        s_zsRememberCamo = m_camoToggle->IsOn();
        return;
    }
    if (name == kZsRegenName && m_regenToggle != nullptr)
    {
        if (!m_regenToggle->IsLocked())
        {
            m_regenToggle->Toggle();
            ApplyToggles();
        }
        s_zsRememberRegen = m_regenToggle->IsOn();
    }
}

void CZorbSpawningScreen::HandleInput(const GameTime &time)
{
    // Scrolling is off while a set type is required, and once a hold has passed its delay, so the
    // strip does not slide away under a repeating press.
    if (m_scroller != nullptr)
        m_scroller->SetDragEnabled(m_requiredSetType == 0 && m_holdTime < kHoldDelay);
    // Cleared before the buttons are processed: a button still held sets it again in
    // ButtonPressed. A hold thus ends by itself as soon as those events stop.
    m_holding = false;
    ProcessButtons(this);
    if (m_scroller != nullptr)
        m_scroller->HandleInput(time);
}

void CZorbSpawningScreen::Process(const GameTime &time)
{
    const float dt = time.elapsed;
    // States are brought up to date before a repeat may send.
    RefreshButtons();
    if (m_holdToRepeat)
    {
        // A finger that is scrolling the strip is not holding a button.
        if (m_scroller != nullptr && m_scroller->IsDragging())
            m_holding = false;
        // Acts only when a hold starts or ends. Starting sets both timers to 0, ending sets them
        // to -1, which is below any delay and lets HandleInput allow dragging again.
        if (m_holding != m_wasHolding)
        {
            m_holdTime = m_holding ? 0.0f : -1.0f;
            m_repeatTime = m_holding ? 0.0f : -1.0f;
            if (!m_holding)
                m_heldButton = nullptr;
        }
        m_wasHolding = m_holding;
        if (m_holding && m_heldButton != nullptr)
        {
            m_holdTime += dt;
            // The interval starts counting in the pass that reaches the delay. If the delay were
            // 0.5 and the interval 0.2, passes of 0.1 would send first at the sixth, at 0.6, and
            // then at every second one.
            if (m_holdTime >= kHoldDelay)
            {
                m_repeatTime += dt;
                if (m_repeatTime >= kRepeatInterval)
                {
                    // Restarts from 0 and drops any excess, so a long frame sends one set and not
                    // several.
                    m_repeatTime = 0.0f;
                    SendOnce(*m_heldButton);
                }
            }
        }
    }
    // Expired texts are removed before the tree is processed, so the tree does not touch a deleted
    // one.
    ProcessFloatingTexts(dt);
    m_root.ProcessAll(dt);
}

void CZorbSpawningScreen::Draw()
{
    m_root.Render(true);
}

// --- Layout pieces the device forms share ---------------------------------------------------------------------

float CZorbSpawningScreen::PagedPosition(ePaging paging, bool next, float position, std::size_t items)
{
    // Positions count in items and fall as the strip moves forward; rows is how many items one
    // page shows.
    const float rows = paging == ePaging::Tablet ? 4.0f : 3.0f;
    const float beyond = static_cast<float>(items) - rows - kZsPageSlack;
    // Ten items on a widescreen phone give 6.99 beyond the first page and a last position of
    // -8.49. With three or fewer the last position is -1.5.
    const float last = beyond > 0.0f ? -kZsPageEnd - beyond : -kZsPageEnd;
    // Going back stops at the strip's start: from -2 a step of 3 would give 1, which is cut to -1,
    // or on a tablet to -1.5 after its step of 4.
    if (!next)
        return std::min(position + (paging == ePaging::Tablet ? 4.0f : 3.0f),
                        paging == ePaging::Tablet ? -kZsPageEnd : -1.0f);
    // Going forward stops at the last page: in the ten-item case -1 leads to -4, then -7, and the
    // next step is held at -8.49.
    return std::max(position - (paging == ePaging::Widescreen ? 3.0f : 4.0f), last);
}

CZorbSpawningScreen::SSetColumns CZorbSpawningScreen::ReadSetColumns(const json_spirit::mObject &list)
{
    return {ZorbSetColumn(list, "Top"), ZorbSetColumn(list, "Bottom")};
}

float CZorbSpawningScreen::EnergyBarHeight() const
{
    const SSpriteInfo *bar = ZorbSpawningFrame(m_pTextureManager, kEnergyBar);
    // 0 when the sheet lacks the sprite, so a layout reserves no room for the bar.
    return bar != nullptr ? bar->height : 0.0f;
}

bool CZorbSpawningScreen::PowersDisabled() const
{
    const CGameSystemPointers *side = Side();
    // Missing rules mean that powers are on, and the layouts then leave room for them.
    return side != nullptr && side->m_pGameRules != nullptr && side->m_pGameRules->m_values.disablePowers;
}

void CZorbSpawningScreen::FetchBoxSprites()
{
    // Has to run before the first RefreshButtons. A state shown without its background is still
    // recorded as shown, so the sprite would not be set until the state changes again.
    m_affordableBackground = ZorbSpawningFrame(m_pTextureManager, CZorbButton::kBackground);
    m_unaffordableBackground = ZorbSpawningFrame(m_pTextureManager, kZsUnaffordable);
}

void CZorbSpawningScreen::FillSetStrip(CDynamicScroller &strip, const CVec2 &first, const CVec2 &second,
                                       std::size_t minItems)
{
    CGameSystemPointers *side = Side();
    // Stays empty without file access, and the strip is then made of filler rows only.
    SSetColumns columns;
    if (m_pFileIO != nullptr)
        columns = ReadSetColumns(CJSONWrapper(m_pFileIO).ReadObject(std::string(kSetListFolder) + kSetListFile, false));
    const boost::shared_ptr<CFont> font = PanelFont(kZsFloatFont);
    // The extra events are what ButtonPressed needs to follow a hold; without holding they would
    // each count as a send.
    const std::uint32_t events = m_holdToRepeat ? eButtonEvent_Clicked | eButtonEvent_MovedInside |
                                                      eButtonEvent_DraggedOut | eButtonEvent_ReleasedInside
                                                : eButtonEvent_Clicked;
    // The longer column decides: five names on top and three at the bottom give five rows, the
    // last two with a single button.
    const std::size_t rows = std::max(columns.top.size(), columns.bottom.size());
    for (std::size_t row = 0; row < rows; ++row)
    {
        auto *item = new CZorbButtonScrollerItem();
        for (const auto &[column, cell] : {std::pair {&columns.top, first}, std::pair {&columns.bottom, second}})
        {
            // A column that has run out, or an entry rejected when the list was read, leaves a gap
            // in this row.
            if (row >= column->size() || (*column)[row].empty())
                continue;
            const std::string &name = (*column)[row];
            // The list holds bare names, so "Red_1" is looked up as "Red_1.zorbset".
            const SZorbSetInfo *set = side != nullptr && side->m_pZorbSetFactory != nullptr
                                          ? side->m_pZorbSetFactory->GetInfo(name + kZsSetExtension)
                                          : nullptr;
            if (set == nullptr)
            {
                QX_PRINT("Zorb set %s has no definition; its cell stays empty", name.c_str());
                continue;
            }
            auto *button = new CZorbButton(m_pInput, CZorbButton::kName, m_pTextureManager, set,
                                           side != nullptr ? side->m_pZorbFactory : nullptr, font, font);
            button->SetPosition(cell);
            button->AddDelegate({0xF, events, this});
            // Lets SendOnce send this set by name through the match.
            NameSet(button, name);
            AddButton(button);
            item->AddChild(button);
        }
        // Added even when both cells are empty, so the row keeps its place in the strip.
        strip.AddItem(item);
    }
    // Pads a short list to a full page: one row with a minimum of three gets two empty rows.
    while (static_cast<std::size_t>(strip.GetItemCount()) < minItems)
        strip.AddItem(new CZorbButtonScrollerItem());
}

void CZorbSpawningScreen::BuildToggles(CBasePositionableObject &panel)
{
    const CGameSystemPointers *side = Side();
    const CGameRules *rules = side != nullptr ? side->m_pGameRules : nullptr;
    const boost::shared_ptr<CFont> font = PanelFont(kZsFloatFont);
    // Without rules the unlock round is 0, so the first refresh unlocks the toggle.
    const std::pair<const char *, std::int32_t> toggles[] = {
        {kZsCamoName, rules != nullptr ? rules->m_values.camoUnlockRound : 0},
        {kZsRegenName, rules != nullptr ? rules->m_values.regenUnlockRound : 0},
    };
    for (const auto &[name, round] : toggles)
    {
        auto *toggle = new CToggleButton(m_pInput, name, m_pTextureManager, font,
                                         static_cast<std::uint32_t>(std::max(0, round)));
        panel.AddChild(toggle);
        toggle->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(toggle);
        auto *caption = new CTextObject(font, name);
        caption->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        caption->SetColour(kZsGreen);
        // A direct child of the toggle, which is how PlaceTogglesSideBySide finds the caption.
        toggle->AddChild(caption);
        (toggle->GetName() == kZsCamoName ? m_camoToggle : m_regenToggle) = toggle;
    }
}

void CZorbSpawningScreen::BuildPageButtons(CBasePositionableObject &panel, const char *prevSprite,
                                           const char *nextSprite)
{
    // The slots are addresses of the members, so the loop fills m_prevPage and m_nextPage
    // directly. The names are what PageStrip recognises.
    for (auto [slot, name, sprite] : {std::tuple {&m_prevPage, kPrevPage, prevSprite},
                                      std::tuple {&m_nextPage, kNextPage, nextSprite}})
    {
        auto *button = new CSpriteButton(m_pInput, name, ZorbSpawningFrame(m_pTextureManager, sprite), false, 0.0f,
                                         0.0f);
        panel.AddChild(static_cast<CSprite *>(button));
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        *slot = button;
    }
}

void CZorbSpawningScreen::BuildPowerButtons(CBasePositionableObject &panel, const std::array<CVec2, 3> &slots)
{
    // With no opponent the buttons are still made, with a null opposing side.
    CGameSystemPointers *opponent = m_opponentGame != nullptr ? m_opponentGame->GetSide() : nullptr;
    m_powerButtons = NPanelPowers::AddPowerButtons(m_pInput, Side(), opponent, &panel, slots);
}

void CZorbSpawningScreen::ProcessPowerButtons()
{
    // These are not handled by ProcessButtons(this), so the restriction by name is repeated here.
    // A power is processed when no button name is required, when its own is, or when a set type is
    // required.
    for (CPowerButton *button : m_powerButtons)
        if (m_requiredSetType != 0 || m_requiredButtonName.empty() || m_requiredButtonName == button->GetName())
            button->ProcessButtons(button);
}

CPowerButton *CZorbSpawningScreen::FindPowerButton(std::int64_t category) const
{
    CPowerFactory *powers = Side() != nullptr ? Side()->m_pPowerFactory : nullptr;
    for (CPowerButton *button : m_powerButtons)
    {
        // A power without a definition counts as category 0, so a search for 0 can return such a
        // button. The first match in slot order wins.
        const SPowerInfo *info = powers != nullptr ? powers->GetInfoForType(button->GetPowerType()) : nullptr;
        if (static_cast<std::int64_t>(info != nullptr ? info->category : 0) == category)
            return button;
    }
    return nullptr;
}

bool CZorbSpawningScreen::PageStrip(const CBaseButton *button, ePaging paging)
{
    if (button == nullptr || m_scroller == nullptr)
        return false;
    const std::string &name = button->GetName();
    // False tells the caller that this was not a page button and nothing has moved.
    if (name != kPrevPage && name != kNextPage)
        return false;
    m_scroller->SetScrollPosition(PagedPosition(paging, name == kNextPage, m_scroller->GetScrollPosition(),
                                                static_cast<std::size_t>(m_scroller->GetItemCount())));
    return true;
}

void CZorbSpawningScreen::PlaceTogglesSideBySide(float panelWidth, float bottom)
{
    if (m_camoToggle == nullptr || m_regenToggle == nullptr)
        return;
    // Half the toggle's scaled height, used again below to put the captions above the toggles.
    const float t = m_camoToggle->GetHalfHeight() * m_camoToggle->GetScale().y;
    // Leaves one toggle height free underneath: with a limit of 100 and a toggle 40 high the
    // centre is at 40 and its lower edge at 60.
    const float y = MathHelper::Round(bottom - t - m_camoToggle->GetScaledHeight());
    m_camoToggle->SetPosition(MathHelper::Round(-panelWidth / 4.0f), y);
    m_regenToggle->SetPosition(MathHelper::Round(panelWidth / 4.0f), y);
    // Only direct text children move. The unlock number hangs below the padlock and keeps its
    // place. A caption with a half height of 10 over such a toggle is set to -32, which leaves a
    // gap of 2.
    for (CToggleButton *toggle : {m_camoToggle, m_regenToggle})
        for (CBasePositionableObject &child : toggle->GetChildren())
            if (auto *caption = dynamic_cast<CTextObject *>(&child))
                caption->SetPosition(0.0f,
                                     MathHelper::Round(-t - caption->GetHalfHeight() * caption->GetScale().y - 2.0f));
}

CDynamicScroller *CZorbSpawningScreen::BuildRowStrip(CBasePositionableObject &panel, const CVec2 &panelSize, float y)
{
    const bool powers = !PowersDisabled();
    // Without the power buttons the strip is taller and shows a fourth row.
    const float rows = powers ? 3.0f : 4.0f;
    const float width = MathHelper::Round(0.9f * panelSize.x);
    // For a panel 320 high this is 112 with powers, about 37 for each of three rows, or 144
    // without, 36 for each of four.
    const float height = MathHelper::Round((powers ? 0.35f : 0.45f) * panelSize.y);
    auto *strip = new CDynamicScroller(this, 0.0f, 0.0f, width, height);
    panel.AddChild(strip);
    strip->SetPosition(0.0f, y);
    strip->m_step = CVec2(0.0f, height / rows);
    strip->m_spacing = height / rows;
    strip->SetLayout(CDynamicScroller::eLayout_EndsStayAtEdges, powers ? 0.0f : -0.28f, 0.0f);
    strip->AddDelegate(this);
    // The minimum equals the visible rows, so even a short list fills the page.
    FillSetStrip(*strip, CVec2(-22.0f, 0.0f), CVec2(22.0f, 0.0f), static_cast<std::size_t>(rows));

    // Sets m_prevPage and m_nextPage, which are measured and placed just below.
    BuildPageButtons(panel, "up_arrow", "down_arrow");
    const float v = strip->GetHalfHeight() * strip->GetScale().y;
    const float prev = m_prevPage->GetHalfHeight() * m_prevPage->CSprite::GetScale().y;
    const float next = m_nextPage->GetHalfHeight() * m_nextPage->CSprite::GetScale().y;
    // Sits just above the strip: with y -62, half heights of 56 and 10 and powers on it lands at
    // -136, and the next button, below the strip, at 6.
    m_prevPage->CSprite::SetPosition(0.0f, MathHelper::Round(y - v - prev - (powers ? 8.0f : 1.0f)));
    m_nextPage->CSprite::SetPosition(0.0f, MathHelper::Round(y + v + next + (powers ? 2.0f : 4.0f)));
    strip->SetScrollPosition(0.0f);
    // A pass without elapsed time lets the strip take up its starting position before it is first
    // shown.
    strip->Process(0.0f);
    return strip;
}
