/*
 * Runs the set-up of a tournament in up to three stages: settings, maps, then restricted towers,
 * which card games skip. Init takes rules and state from the previous stage or fills in defaults,
 * builds one stage's widgets, and RestoreSettings writes the rules into them. Clicks pass through
 * ButtonPressed to HandleButton, while HandleNext and HandleBack first call StoreSettings to read
 * the widgets back into m_rules and m_state. SwitchStage then opens the same page again with those
 * two, so they carry the player's choices. Create sends the finished tournament, and its result
 * event leads to the staging page or an alert.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_BaseSetup.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/RestrictedTowers.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/Matchmaking/TournamentMatchEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/RadioButtons/RadioButtons.h"
#include "Game/UI/Widgets/RuleListItem.h"
#include "Game/UI/Widgets/SliderControl.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/StatefulButton.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"
#include "Math/Transitions/Transitions.h"
#include "Game/UI/Widgets/NineSliceFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace TournamentSetupParts
{
// RequestAssets lists these sheets one by one. A sheet added here for a new sprite needs a place
// in that list too, because the stage builders look sprites up by sheet name while the page is
// being built.
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kSharedSheet = "shared_sheet";
constexpr const char *kThumbSheet = "map_preview_thumbs";
constexpr const char *kTowerSheet = "shop_towers";
constexpr const char *kRuleIconSheet = "rule_icons";
constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char *kTournamentRoom = "Current_Tournament";
constexpr const char *kGenericTowerIcon = "icon_generic_tower";
constexpr float kMargin = 10.0f;
constexpr float kRowHeight = 33.0f;
// The step is 3 units more than the row height, which leaves the gap between frames: row 0 covers
// 0 to 33 and row 1 starts at 36.
constexpr float kRowStep = 36.0f;
constexpr float kSlideSeconds = 0.2f;
constexpr float kSlideDelay = 0.3f;
constexpr TRANSITION_TYPE kSlideEasing = static_cast<TRANSITION_TYPE>(15);
// Create raises this flag on the parent screen and the handler of the create result clears it, so
// the two must use the same value.
constexpr std::uint32_t kScreenBusyFlag = 0x20;
constexpr int kCardGame = 3;
// Read in two places that must agree: the click handler refuses a fourth rule, and
// UpdateClubRuleLocks locks the items that would make four.
constexpr std::size_t kMaxClubRules = 3;
// Ordered so that the last entry is the last round. RoundNames takes its names from the end, so a
// shorter tournament loses the early names and still ends with the final.
const char *const kRoundNames[] = {"ROUND 1", "QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"};
// The two lists differ in the third entry, RandomTrio against RandomCards. A selected rule that is
// missing from the other list is dropped when the game type changes, because RebuildClubRulesList
// finds no item for it.
const std::vector<std::string> kClubRules = {"Speed", "Vovurez", "RandomTrio", "MegaBoosts", "PlayWithFire"};
const std::vector<std::string> kCardClubRules = {"Speed", "Vovurez", "RandomCards", "MegaBoosts", "PlayWithFire"};

// The generator lives in a function static, so every page object shares it and it outlives a stage
// change. While it is empty, NextRandom falls back to UIDecorationRandom.
CTournamentScreen_BaseSetup::tRandom &Random()
{
    static CTournamentScreen_BaseSetup::tRandom random;
    return random;
}

// Rounds to the nearest whole number with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
float Half(float value) { return std::floor(value + 0.5f); }

// The button as an object of the tree (every button of the page is one), or null.
CBasePositionableObject *AsObject(CBaseButton *button) { return dynamic_cast<CBasePositionableObject *>(button); }
} // namespace TournamentSetupParts
using namespace TournamentSetupParts;

namespace TournamentSetupRules
{
// Halves the player count until one is left, which is the number of knockout rounds: 8 goes to 4,
// 2, 1 and gives 3. Zero, one and negative counts give 0. Integer division rounds down, so 6 goes
// to 3, 1 and gives 2.
int RoundCount(int maxPlayers)
{
    int rounds = 0;
    while (maxPlayers > 1)
    {
        maxPlayers /= 2;
        ++rounds;
    }
    return rounds;
}

std::vector<std::string> RoundNames(int maxPlayers)
{
    // The clamp keeps the iterator arithmetic inside kRoundNames. Eight players give 3, so the
    // result is QUARTER FINAL, SEMI FINAL, FINAL; more than four rounds would still yield four
    // names, so a caller that indexes by round must stay within four.
    const int rounds = std::clamp(RoundCount(maxPlayers), 0, 4);
    return std::vector<std::string>(std::end(kRoundNames) - rounds, std::end(kRoundNames));
}

// Removes the first match, or all matches when `all` is set, and returns how many went. The text
// is passed by reference, so it must not refer to an element of the same list: erasing would
// change it during the loop.
int RemoveFromStringList(std::vector<std::string> &list, const std::string &text, bool all)
{
    int removed = 0;
    for (auto it = list.begin(); it != list.end();)
    {
        // erase returns the iterator after the removed element, so the loop steps forward by hand
        // just in the other branch; stepping in both would skip the neighbour of a removed entry.
        if (*it == text && (all || removed == 0))
        {
            it = list.erase(it);
            ++removed;
        }
        else
            ++it;
    }
    return removed;
}

int IndexOfString(const std::vector<std::string> &list, const std::string &text)
{
    const auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

std::string CycleMap(const std::vector<std::string> &pool, const std::string &current, bool left)
{
    if (pool.empty())
        return std::string();
    const int size = static_cast<int>(pool.size());
    // A map that is not in the pool gives -1 and is treated as index 0, so stepping right from it
    // lands on index 1 and stepping left lands on the last map.
    const int at = std::max(IndexOfString(pool, current), 0);
    // In C++ the remainder of a negative number is negative, so the size is added and the
    // remainder taken again. With 3 maps, left from index 0 gives -1 % 3 = -1, then 2; right from
    // index 2 gives 3 % 3 = 0. A pool of one map returns that map.
    const int next = ((left ? at - 1 : at + 1) % size + size) % size;
    return pool[static_cast<std::size_t>(next)];
}

// Brings the list to one map per round while keeping the maps already chosen. Extra maps are cut
// from the end and missing ones are drawn from the pool without repeats. When the pool runs out
// first, the list stays short, and HandleNext checks for that before it goes on.
void FillMaps(std::vector<std::string> &maps, const std::vector<std::string> &pool, int rounds,
              const std::function<std::uint32_t()> &next)
{
    if (static_cast<int>(maps.size()) > rounds)
        maps.resize(static_cast<std::size_t>(std::max(rounds, 0)));
    // Works on a copy of the pool, less the maps already chosen, so a draw cannot repeat one of
    // them. With pool A, B, C and B already chosen, A and C are left; a random value of 5 gives 5
    // % 2 = 1 and picks C.
    std::vector<std::string> left = pool;
    for (const std::string &map : maps)
        RemoveFromStringList(left, map, true);
    while (static_cast<int>(maps.size()) < rounds && !left.empty())
    {
        // The pick is copied, not held by reference, because the next line erases that very
        // element from `left`. The loop condition keeps `left` non-empty, so the remainder is
        // never taken by zero.
        const std::string pick = left[next() % left.size()];
        RemoveFromStringList(left, pick, true);
        maps.push_back(pick);
    }
}

std::vector<std::string> RandomMaps(const std::vector<std::string> &pool, int rounds,
                                    const std::function<std::uint32_t()> &next)
{
    std::vector<std::string> maps;
    FillMaps(maps, pool, rounds, next);
    return maps;
}

// Splits text of the form {sheet:sprite}description into segments. For example, {a:b}Fast{c:d}Slow
// gives sheet a, sprite b, description Fast, and then c, d, Slow. Anything before the first brace
// is dropped, and text without a complete pair of braces gives an empty list.
std::vector<SIconSegment> ParseIconSegments(const std::string &text)
{
    std::vector<SIconSegment> segments;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t open = text.find('{', from);
        const std::size_t close = text.find('}', from);
        // Parsing stops at the first brace that does not pair up. A stray closing brace inside a
        // description comes before the next opening one, so the segments after it are not read.
        if (open == std::string::npos || close == std::string::npos || open > close)
            break;
        SIconSegment segment;
        const std::string name = text.substr(open + 1, close - open - 1);
        const std::size_t colon = name.find(':');
        // Without a colon the whole name is taken as the sheet and the sprite stays empty.
        segment.sheet = colon == std::string::npos ? name : name.substr(0, colon);
        segment.sprite = colon == std::string::npos ? std::string() : name.substr(colon + 1);
        const std::size_t end = text.find('{', close + 1);
        // The description runs up to the next opening brace or, for the last segment, to the end
        // of the text. substr takes a count here, hence the subtraction of the start position.
        segment.description = text.substr(close + 1, end == std::string::npos ? std::string::npos : end - close - 1);
        segments.push_back(std::move(segment));
        from = close + 1;
    }
    return segments;
}
// Runs the candidates through the tower factory's filter and picks the alert that explains an
// empty result. The candidates are taken by value because the filter works on this function's own
// copy, which then moves into the result; the move must stay after the filter call.
SUsableTowers UsableTowers(std::vector<std::uint64_t> candidates, std::uint64_t restrictedMask,
                           bool allMapsHaveWater)
{
    SUsableTowers usable;
    const std::uint8_t verdict = CTowerFactory::FilterAllowedTowers(candidates, restrictedMask,
                                                                    RestrictedTowers::kSupportTowers, allMapsHaveWater);
    usable.towers = std::move(candidates);
    // The filter's verdict is tested before the plain empty check, so the more specific alert
    // wins. The titles 267, 269 and 265 pair with the messages 268, 270 and 266. An empty tower
    // list gets a title in every case, which Create relies on.
    if (verdict == CTowerFactory::kAllowedTowers_OnlyWaterTowers)
        usable.alertTitle = 267;
    else if (verdict == CTowerFactory::kAllowedTowers_None)
        usable.alertTitle = 269;
    else if (usable.towers.empty())
        usable.alertTitle = 265;
    // Each alert's message text follows its title.
    usable.alertMessage = usable.alertTitle != 0 ? usable.alertTitle + 1 : 0;
    return usable;
}

} // namespace TournamentSetupRules

using namespace TournamentSetupRules;

CTournamentScreen_BaseSetup::CTournamentScreen_BaseSetup(CGameSystemPointers *bundle)
    : CTournamentSubScreen(kName, bundle)
{
    // The transitions are made first because the helper is given a raw pointer to them. The four
    // numbers below are group ids: BuildTransitions registers a move under each, and the rest of
    // the page starts or polls a slide by its id, so they must differ.
    m_transitions = std::make_unique<CTransitions>();
    m_helper = std::make_unique<CTransitionHelper>(m_transitions.get(), kName, m_pEventManager);
    m_slideInFromRight = 1;
    m_slideInFromLeft = 2;
    m_slideOutToLeft = 3;
    m_slideOutToRight = 4;
}

CTournamentScreen_BaseSetup::~CTournamentScreen_BaseSetup()
{
    CObserver<Tournament::CreateTournamentResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<TournamentAdvancedSettingsChangedEvent>::Unsubscribe(m_pEventManager);
    // The helper holds a raw pointer to the transitions, so it goes before them.
    m_helper.reset();
    m_transitions.reset();
    // A page closed with its screen may never have been uninitialised: the tree goes with it.
    if (m_root)
        m_root->DeleteChildren();
}

// The replacement is stored for all pages and stays until this is called again. Passing an empty
// function brings back the normal generator.
void CTournamentScreen_BaseSetup::SetRandomForTests(tRandom random) { Random() = std::move(random); }

std::uint32_t CTournamentScreen_BaseSetup::NextRandom() const
{
    if (Random())
        return Random()();
    return UIDecorationRandom::Below(0x7FFFFFFF);
}

void CTournamentScreen_BaseSetup::RequestAssets()
{
    // Switched off, the page closes in Init: nothing to wait for.
    if (!Tournament::Settings::enabled || !Tournament::Settings::creation_enabled)
        return;
    CTournamentSubScreen::RequestAssets();
    for (const char *font : {kRowFont, kBodyFont, kButtonFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kSharedSheet, kLobbySheet, kThumbSheet, kTowerSheet, kRuleIconSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

// Builds the page in a fixed order: rules first, then forced towers, then the widgets, because
// each step reads what the one before it wrote. Both early returns leave m_bBuilt unset, so input,
// processing and the slides do nothing for a page that was not built.
void CTournamentScreen_BaseSetup::Init(IScreenData *data)
{
    CTournamentSubScreen::Init(data);
    if (!Tournament::Settings::enabled || !Tournament::Settings::creation_enabled)
    {
        QX_PRINT("Tournament creation is switched off: the set-up page closes");
        MarkForClose(this);
        return;
    }
    if (!IsUsable())
        return;
    auto *given = dynamic_cast<STournamentSubScreenData *>(data);
    m_bCameForward = given->animateExit;

    m_rules.creatorIsPlayer = true;
    m_rules.maxPlayers = 8;
    m_rules.minPlayers = 4;
    // Starts at the middle of the permitted range, with integer division: limits of 10 and 25
    // would give 35 / 2 = 17.
    m_rules.roundLimit = static_cast<std::uint32_t>(
        (Tournament::Settings::map_round_limit_min + Tournament::Settings::map_round_limit_max) / 2);
    m_rules.arePowersEnabled = true;
    m_state.isPublic = false;
    // Data of this type comes from SwitchStage and carries the rules as set so far, replacing all
    // the defaults above. On a first entry the plain data fails the cast, and the match timings
    // are read from the tournament settings instead.
    if (const auto *stage = dynamic_cast<STournamentScreen_BaseSetup_Data *>(data))
    {
        m_stage = stage->stage;
        m_rules = stage->rules;
        m_state = stage->state;
    }
    else
    {
        m_rules.matchWindow = Tournament::Settings::match_window;
        m_rules.matchDelay = Tournament::Settings::match_delay;
        m_rules.matchGrace = Tournament::Settings::match_grace;
        m_rules.waitForRelayResult = Tournament::Settings::wait_for_relay_result;
        m_rules.timeToStartPublic = Tournament::Settings::time_to_start_public;
        m_rules.expiry = Tournament::Settings::expiry;
    }
    // Needs the chosen maps, so it follows the copy of the rules, and it must come before
    // InitForSetupStage, where the restricted mask is shown on the grid.
    if (m_stage == Tournament::eSetupStage_RestrictTowers)
    {
        UpdateForceRestrictTowers();
        m_rules.restrictedTowerMask |= m_forcedRestrictedMask;
    }
    CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<TournamentAdvancedSettingsChangedEvent>::Subscribe(m_pEventManager);

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float height = static_cast<float>(metrics->logicalHeight);
    m_root = std::make_unique<CBasePositionableObject>();
    // The content is made with new and handed to the tree under m_root, which deletes it through
    // DeleteChildren. The member pointers to widgets are plain references into that tree.
    m_contentRoot = new CBasePositionableObject();
    m_contentRoot->SetSize(kContentWidth, kContentHeight);
    // Parks the content two screen widths to the left until Activate starts a slide. The height
    // works out as (320 - 56) / 2 = 132 on a screen 320 units high, and BuildTransitions must use
    // the same formula or the panel would jump vertically.
    m_contentRoot->SetPosition(-2.0f * static_cast<float>(metrics->logicalWidth), (height - 56.0f) / 2.0f);
    m_root->AddChild(m_contentRoot);
    m_panel = CreatePanel(m_pTextureManager);
    if (m_panel != nullptr)
    {
        m_panel->SetSize(kContentWidth, kContentHeight);
        m_contentRoot->AddChild(m_panel);
    }
    if (m_stage != Tournament::eSetupStage_Settings && m_pTextureManager != nullptr)
    {
        if (SCompoundSprite *silhouette = m_pTextureManager->LoadCompound(kLayoutFolder, "zorbs_silhouette_bg.json"))
            for (const bool mirrored : {false, true})
            {
                auto *zorbs = new CCompoundSprite(CVec2(), silhouette, nullptr);
                // The width is measured before the mirrored copy gets its negative scale. Each
                // copy sits 6 units in from its side of the panel and 4 units above the bottom.
                const float halfWidth = zorbs->GetScaledWidth() / 2.0f;
                const float x = mirrored ? kContentWidth / 2.0f - 6.0f - halfWidth : -kContentWidth / 2.0f + 6.0f + halfWidth;
                zorbs->SetPosition(x, kContentHeight / 2.0f - 4.0f - zorbs->GetScaledHeight() / 2.0f);
                if (mirrored)
                    zorbs->SetScale(-1.0f, 1.0f);
                m_contentRoot->AddChild(zorbs);
            }
    }
    InitForSetupStage(m_stage);
    BuildTransitions();
    // Set last, so the methods that test it see either a complete page or none.
    m_bBuilt = true;
}

void CTournamentScreen_BaseSetup::BuildTransitions()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = static_cast<float>(metrics->logicalWidth);
    const float y = (static_cast<float>(metrics->logicalHeight) - 56.0f) / 2.0f;
    // Whole-number division keeps the resting position on a full unit: a width of 481 gives 240,
    // not 240.5.
    const float middle = static_cast<float>(metrics->logicalWidth / 2);
    CTransitionHelper &helper = *m_helper;
    // Each move names both its ends, so a slide begins at its own start position wherever the
    // content was before. At a width of 480 this one runs from 960 to 240, and the slide out to
    // the left runs from 240 to -960.
    helper.AddMove(m_slideInFromRight, m_contentRoot, kSlideEasing, true, kSlideSeconds, kSlideDelay, 2.0f * w, y,
                   middle, y);
    helper.AddMove(m_slideInFromLeft, m_contentRoot, kSlideEasing, true, kSlideSeconds, kSlideDelay, -2.0f * w, y,
                   middle, y);
    helper.AddMove(m_slideOutToLeft, m_contentRoot, kSlideEasing, true, kSlideSeconds, kSlideDelay, middle, y,
                   -2.0f * w, y);
    helper.AddMove(m_slideOutToRight, m_contentRoot, kSlideEasing, true, kSlideSeconds, kSlideDelay, middle, y,
                   2.0f * w, y);
}

// Builds the widgets of one stage and then fills them from the rules. A stage sets the widget
// pointers it owns and leaves the others null; StoreSettings and RestoreSettings use those nulls
// to tell which settings are on screen. A new widget therefore needs a block in both.
void CTournamentScreen_BaseSetup::InitForSetupStage(Tournament::eTournamentSetupStage stage)
{
    switch (stage)
    {
    case Tournament::eSetupStage_Settings:
        BuildSettingsStage();
        break;
    case Tournament::eSetupStage_MapSelect:
        BuildMapStage();
        break;
    case Tournament::eSetupStage_RestrictTowers:
        BuildTowerStage();
        break;
    default:
        QX_PRINT("Unhandled tournament setup stage: '%d'", static_cast<int>(stage));
        break;
    }
    RestoreSettings();
}

void CTournamentScreen_BaseSetup::Uninit()
{
    // The names are unregistered before the tree is deleted, since the registered text objects
    // belong to it. The list covers all stages, whichever one was built.
    for (const char *name : {"heading", "round_limit_value", "lives_value", "random_label"})
        UnregisterText(name);
    // Needs the size of m_roundMapNames, so it has to run before that vector is cleared below.
    for (std::size_t i = 0; i < m_roundMapNames.size(); ++i)
        UnregisterText("map_name_" + std::to_string(i));
    CZorbsBaseScreen::Uninit();
    m_radioGroups.clear();
    m_radioRows.clear();
    m_roundThumbnails.clear();
    m_roundMapNames.clear();
    m_roundNames.clear();
    m_mapButtons.clear();
    m_playersRadio = m_gameTypeRadio = m_tournamentRadio = m_powersRadio = nullptr;
    m_bestOfTick = m_hostTick = nullptr;
    m_clubRulesList = m_restrictGrid = nullptr;
    m_roundLimitSlider = m_livesSlider = nullptr;
    m_randomButton = nullptr;
    m_pPendingButton = nullptr;
    m_contentRoot = nullptr;
    m_panel = nullptr;
    if (m_root)
        m_root->DeleteChildren();
    m_root.reset();
}

// Starts the slide that matches the direction of travel: from the right after going forward, from
// the left after going back. The controls of the map stage are settled here too, once the parent's
// buttons have been shown.
void CTournamentScreen_BaseSetup::Activate()
{
    CZorbsBaseScreen::Activate();
    if (!m_bBuilt)
        return;
    m_helper->Start(m_bCameForward ? m_slideInFromRight : m_slideInFromLeft, 1.0f);
    // Too few maps for the rounds, such as 2 maps for the 3 rounds of 8 players. The forward
    // button is then not shown, because UpdateMapPoolControls hides it just below.
    const bool poolShort = m_stage == Tournament::eSetupStage_MapSelect &&
                           static_cast<int>(m_mapPool.size()) < RoundCount(m_rules.maxPlayers);
    if (m_pParent != nullptr)
    {
        if (!poolShort)
            m_pParent->ShowForwardButton(false, false);
        m_pParent->ShowBackButton(false, false);
    }
    if (m_stage == Tournament::eSetupStage_MapSelect)
        UpdateMapPoolControls();
}

void CTournamentScreen_BaseSetup::Process(const GameTime &time)
{
    if (!m_bBuilt)
        return;
    const float dt = static_cast<float>(time.elapsed);
    // The tree and the transitions advance first; the helper is processed after them, so the
    // checks below on running groups see this frame's state.
    m_root->ProcessAll(dt);
    m_transitions->Update(dt);
    m_helper->Process(time);
    // The page becomes idle once neither slide in is running. Touches made during the slide are
    // dropped first, so that they do not press a widget in the first frame that takes input.
    if (m_transitionState == eEntering && !m_helper->IsGroupRunning(m_slideInFromRight) &&
        !m_helper->IsGroupRunning(m_slideInFromLeft))
    {
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        m_transitionState = eIdle;
    }
    if (m_transitionState == eLeaving && !m_helper->IsGroupRunning(m_slideOutToLeft) &&
        !m_helper->IsGroupRunning(m_slideOutToRight) && m_pInput != nullptr)
        m_pInput->ResetTouches();
    // The label is worked out from the slider's index each frame: with a minimum of 10, index 7
    // shows 17. The rules themselves are not touched until StoreSettings runs.
    if (m_roundLimitSlider != nullptr && m_roundLimitValue != nullptr)
        m_roundLimitValue->SetText(std::to_string(
            Tournament::Settings::map_round_limit_min + static_cast<int>(m_roundLimitSlider->GetIndex())));
    if (m_livesSlider != nullptr && m_livesValue != nullptr)
        m_livesValue->SetText(
            std::to_string(Tournament::Settings::initial_lives_min + static_cast<int>(m_livesSlider->GetIndex())));
    // The action of a flashing button waits until its flash is over. The pointer is cleared before
    // the call, so the action runs once and a new press can be recorded while it runs.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        CFlashingButton *button = m_pPendingButton;
        m_pPendingButton = nullptr;
        HandleButton(button);
    }
}

// Takes input while the page is idle, not during a slide. Radio groups and sliders are processed
// separately from the page's own buttons, so a new group must be in m_radioGroups and a new slider
// in the list below, or it will not respond.
void CTournamentScreen_BaseSetup::HandleInput(const GameTime &time)
{
    if (!m_bBuilt || m_transitionState != eIdle)
        return;
    ProcessButtons(this);
    for (CRadioButtons *group : m_radioGroups)
        group->ProcessButtons(group);
    for (CSliderControl *slider : {m_roundLimitSlider, m_livesSlider})
        if (slider != nullptr)
            slider->ProcessButtons(slider);
    (void)time;
}

// Finds a radio option by a name made of the row, an underscore and the option id, such as
// game_type_cards for option cards in row game_type. The length test rejects a name with nothing
// after the underscore. Returns null when no row or option fits.
CBaseButton *CTournamentScreen_BaseSetup::FindWidgetButton(const std::string &name) const
{
    for (const auto &[row, group] : m_radioRows)
    {
        if (name.size() <= row.size() + 1 || name.compare(0, row.size(), row) != 0 || name[row.size()] != '_')
            continue;
        const std::string id = name.substr(row.size() + 1);
        for (CStatefulButton *option : group->GetOptions())
            if (option != nullptr && option->GetName() == id)
                return option;
    }
    return nullptr;
}

void CTournamentScreen_BaseSetup::Draw()
{
    if (m_root)
        m_root->Render(true);
}

// Reacts to clicks and to no other button event. Ordinary buttons act at once; a flashing button
// is remembered and acted on by Process when its flash ends. While one is pending, further
// flashing buttons are ignored.
void CTournamentScreen_BaseSetup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    m_lastButtonName = button->GetName();
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        if (m_pPendingButton == nullptr)
            m_pPendingButton = flashing;
        return;
    }
    HandleButton(button);
}

// Sorts clicks by button name. The options for players, tournament and powers have no branch,
// because their selection is read when StoreSettings runs; the game types have one because
// changing them rebuilds the club rules at once.
void CTournamentScreen_BaseSetup::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    if (name == "host_only" || name == "best_of_3" || name == "cards" || name == "assault" || name == "defense" ||
        name.find("Rules_") != std::string::npos || name == "advanced_settings" || name == "RoundLimitInfo" ||
        name == "InitialLivesInfo" || name == "ClubRulesInfo" || name == "HostOnlyInfo" || name == "BestOfInfo" ||
        name == "PowersInfo")
        HandleSettingsAction(button);
    else if (name.rfind("map_stage_", 0) == 0)
        CycleMap(name);
    else if (name == "random_maps")
        RandomiseMaps();
    else if (name.rfind("Tower_", 0) == 0)
        ToggleTower(button);
}

// Returns true when the page has dealt with the step back and false to leave it to the caller, as
// on the first stage. While a rule popup is open it returns true without changing anything, so the
// stage stays where it is.
bool CTournamentScreen_BaseSetup::HandleBack()
{
    if (m_pParent != nullptr && m_pParent->FindChildScreen(TournamentRuleInfoPopup::kName) != nullptr)
        return true;
    StoreSettings();
    switch (m_stage)
    {
    case Tournament::eSetupStage_Settings:
        return false;
    case Tournament::eSetupStage_MapSelect:
        SwitchStage(Tournament::eSetupStage_Settings, false);
        return true;
    case Tournament::eSetupStage_RestrictTowers:
        SwitchStage(Tournament::eSetupStage_MapSelect, false);
        return true;
    }
    QX_PRINT("Unhandled tournament setup stage: '%d'", static_cast<int>(m_stage));
    return false;
}

// Reads the widgets first, then moves on a stage or creates the tournament. Eight players need 3
// maps to leave the map stage; with fewer the call returns without moving.
void CTournamentScreen_BaseSetup::HandleNext()
{
    StoreSettings();
    switch (m_stage)
    {
    case Tournament::eSetupStage_Settings:
        SwitchStage(Tournament::eSetupStage_MapSelect, true);
        return;
    case Tournament::eSetupStage_MapSelect:
        // A pool shorter than the rounds leaves a round without a map.
        if (static_cast<int>(m_rules.maps.size()) < RoundCount(m_rules.maxPlayers))
            return;
        // Card games have no tower stage, so the map stage is their last one. BuildMapStage labels
        // the forward button CREATE for the same reason.
        if (m_rules.gameMode != kCardGame)
        {
            SwitchStage(Tournament::eSetupStage_RestrictTowers, true);
            return;
        }
        Create();
        return;
    case Tournament::eSetupStage_RestrictTowers:
        Create();
        return;
    }
    QX_PRINT("Unhandled tournament setup stage: '%d'", static_cast<int>(m_stage));
}

// Opens this page again under its own name with the stage to build, instead of swapping widgets in
// place. Rules and state are copied over; whatever else the page holds, such as the map pool or
// the selected club rules, is worked out again from them.
void CTournamentScreen_BaseSetup::SwitchStage(Tournament::eTournamentSetupStage stage, bool forward)
{
    if (m_pParent == nullptr)
        return;
    auto *data = new STournamentScreen_BaseSetup_Data(m_pParent, m_pTournament, forward);
    data->stage = stage;
    data->rules = m_rules;
    data->state = m_state;
    m_pParent->SwitchToSubScreen(kName, data);
}

// The flag picks the direction, not whether there is a slide: true moves the page out to the left,
// false to the right. The state change also stops input and makes a late create result be ignored.
void CTournamentScreen_BaseSetup::BeginExit(bool animate)
{
    m_transitionState = eLeaving;
    if (m_bBuilt)
        m_helper->Start(animate ? m_slideOutToLeft : m_slideOutToRight, 1.0f);
}

// A page that was never built has no slide to wait for, so it counts as gone as soon as BeginExit
// has run.
bool CTournamentScreen_BaseSetup::HasExited()
{
    return m_transitionState == eLeaving &&
           (!m_bBuilt || (!m_helper->IsGroupRunning(m_slideOutToLeft) && !m_helper->IsGroupRunning(m_slideOutToRight)));
}

// ---- Building blocks ----

CNineSlice *CTournamentScreen_BaseSetup::AddFrame(float x, float y, float width, float height)
{
    CNineSlice *frame = CreateNineSliceFrame(m_pTextureManager, kLobbySheet, "recess_light_blue", x, y, width, height);
    if (frame != nullptr)
    {
        frame->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_contentRoot->AddChild(frame);
    }
    return frame;
}

// A null parent means the content root, which is how the stage headings are placed on the panel
// itself.
CTextObject *CTournamentScreen_BaseSetup::AddText(CBasePositionableObject *parent, const std::string &font,
                                                  const std::string &text, float x, float y,
                                                  SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    CTextObject *object = PopupParts::MakeText(m_pFontManager, font, text, horizontal, vertical);
    object->SetPosition(x, y);
    (parent != nullptr ? parent : m_contentRoot)->AddChild(object);
    return object;
}

void CTournamentScreen_BaseSetup::AddInfoButton(CBasePositionableObject *parent, const std::string &name, float x,
                                                float y)
{
    SSpriteInfo *icon = m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "white_info_icon");
    auto *button = new CSpriteButton(m_pInput, name, icon, true, x, y);
    button->SetScale(0.6f, 0.6f);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    parent->AddChild(button);
}

// Builds a check box from a box sprite, a tick that starts hidden, and an invisible button over
// both. The button is 53 by 33 units and centred 10 units to the right of the box, so it takes
// clicks beside it as well. The tick is returned for the caller to pop in and out.
CPoppingObject *CTournamentScreen_BaseSetup::AddCheckBox(CBasePositionableObject *parent, const std::string &name,
                                                         float x, float y)
{
    auto *hit = new CColouredButton(m_pInput, name, false, x + 10.0f, y, 53.0f, 33.0f);
    hit->SetAlpha(0, CColouredQuad::kAllCorners);
    hit->AddDelegate({0xF, eButtonEvent_Clicked, this});
    if (SSpriteInfo *box = m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "checkbox"))
    {
        auto *sprite = new CSprite(box, false, x, y);
        sprite->SetScale(0.8f, 0.8f);
        parent->AddChild(sprite);
    }
    auto *tick = new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, static_cast<TRANSITION_TYPE>(6),
                                    static_cast<TRANSITION_TYPE>(1), 0.05f);
    tick->SetPosition(x, y);
    if (SSpriteInfo *on = m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "on_icon_shared"))
        tick->AddChild(new CSprite(on));
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kRowFont, "ON", SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(0.6f, 0.6f);
    tick->AddChild(text);
    parent->AddChild(tick);
    parent->AddChild(hit);
    return tick;
}

// Here x counts from the panel's inner margin plus 3 units. With an info button at 122 the check
// box lands at 122 + 21 + 12 = 155 inside the row.
CPoppingObject *CTournamentScreen_BaseSetup::AddCheckBoxRow(const std::string &label, const std::string &infoName,
                                                            const std::string &name, float x, float width, float y,
                                                            float infoX)
{
    const float left = -kContentWidth / 2.0f + kMargin + x + 3.0f;
    AddFrame(left, y, width, kRowHeight);
    auto *row = new CBasePositionableObject();
    row->SetPosition(left, y);
    m_contentRoot->AddChild(row);
    CTextObject *text =
        AddText(row, kRowFont, label, 10.0f, kRowHeight / 2.0f, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(0.7f, 0.7f);
    text->UpdateVerts();
    AddInfoButton(row, infoName, infoX, kRowHeight / 2.0f);
    // The box sits 21 units right of the info button, the tick 12 further.
    return AddCheckBox(row, name, infoX + 21.0f + 12.0f, kRowHeight / 2.0f);
}

// Adds a framed row with a label, an optional info button and a radio group. The compact form puts
// the label at the top with the options beneath it; otherwise they share one line. A negative
// widthAdjustment narrows the frame to leave room for a neighbour. An empty infoName adds no info
// button.
CRadioButtons *CTournamentScreen_BaseSetup::AddRadioRow(
    const std::string &name, const std::string &label, const std::vector<std::pair<std::string, std::string>> &options, float spacing,
    const std::string &infoName, bool compact, float x, float y, float height, float widthAdjustment)
{
    const float width = kContentWidth - 2.0f * kMargin + widthAdjustment;
    const float left = -kContentWidth / 2.0f + kMargin + x;
    AddFrame(left, y, width, height);
    auto *row = new CBasePositionableObject();
    row->SetPosition(left, y);
    m_contentRoot->AddChild(row);
    CTextObject *text = AddText(row, kRowFont, label, 10.0f, compact ? 4.0f : height / 2.0f, SPRITE_ALIGNMENT_LEFT,
                                compact ? SPRITE_ALIGNMENT_TOP : SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(0.7f, 0.7f);
    text->UpdateVerts();
    const float labelEnd = 10.0f + text->GetScaledWidth();
    (void)labelEnd;
    if (!infoName.empty())
        AddInfoButton(row, infoName, compact ? width - 16.0f : 118.0f, compact ? 14.0f : height / 2.0f);
    auto *group = new CRadioButtons(m_pInput, m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "radio_button_large"),
                                    m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "radio_button_fill_large"), true,
                                    this);
    group->SetSpacing(CVec2(spacing, 0.0f));
    group->SetPosition(compact ? 22.0f : 135.0f, compact ? 36.0f : height / 2.0f);
    for (const auto &[id, optionLabel] : options)
        if (CStatefulButton *option = group->AddOption(id))
        {
            // Beside the option in the group (an option's own children are not deleted with the tree).
            CTextObject *optionText = PopupParts::MakeText(m_pFontManager, kRowFont, optionLabel, SPRITE_ALIGNMENT_LEFT,
                                                           SPRITE_ALIGNMENT_CENTRE);
            optionText->SetScale(0.6f, 0.6f);
            optionText->SetPosition(option->GetPosition().x + 12.0f, option->GetPosition().y - 1.0f);
            group->AddChild(optionText);
        }
    row->AddChild(group);
    // Both records are needed: HandleInput goes through m_radioGroups, while FindWidgetButton
    // looks rows up by name in m_radioRows.
    m_radioGroups.push_back(group);
    m_radioRows[name] = group;
    return group;
}

// Adds a framed row with a slider and a number beside it. The number's text object comes back
// through valueText, so that the caller can register it and Process can keep it up to date.
CSliderControl *CTournamentScreen_BaseSetup::AddSliderRow(const std::string &label, const std::string &infoName,
                                                          float y, std::uint32_t min, std::uint32_t max,
                                                          CTextObject *&valueText)
{
    const float left = -kContentWidth / 2.0f + kMargin;
    AddFrame(left, y, kContentWidth - 2.0f * kMargin, kRowHeight);
    auto *row = new CBasePositionableObject();
    row->SetPosition(left, y);
    m_contentRoot->AddChild(row);
    CTextObject *text = AddText(row, kRowFont, label, 10.0f, kRowHeight / 2.0f, SPRITE_ALIGNMENT_LEFT,
                                SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(0.7f, 0.7f);
    text->UpdateVerts();
    AddInfoButton(row, infoName, 118.0f, kRowHeight / 2.0f);
    auto *slider = new CSliderControl(m_pInput, CVec2(135.0f + 267.0f / 2.0f, kRowHeight / 2.0f),
                                      m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "slider_bar"),
                                      m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "towers_store_button_blank"),
                                      CVec2(10.0f, 10.0f), 10.0f);
    if (slider->GetKnob() != nullptr)
        slider->GetKnob()->SetScale(0.5f, 0.5f);
    slider->SetWidth(267.0f);
    // One step for each whole value: 10 to 25 gives 16 steps. A range without width still gets 2
    // steps, so 10 to 10 becomes 10 to 11, and the clamp in StoreSettings brings an 11 back to 10.
    const std::uint32_t steps = max > min ? max - min + 1 : 2;
    slider->SetRange(steps, static_cast<float>(min), static_cast<float>(min + steps - 1));
    row->AddChild(slider);
    // The bar is centred at 135 + 133.5 and so ends at 402; the number stands 20 units beyond
    // that.
    valueText = AddText(row, kRowFont, std::to_string(min), 135.0f + 267.0f + 20.0f, kRowHeight / 2.0f,
                        SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    valueText->SetScale(0.7f, 0.7f);
    return slider;
}

// ---- Settings stage ----

void CTournamentScreen_BaseSetup::BuildSettingsStage()
{
    if (m_pParent != nullptr)
        m_pParent->SetForwardButton(kLayoutFolder, "ok_button_right.json", "OK");
    const float top = -kContentHeight / 2.0f + 10.0f;
    const auto rowY = [top](int row) { return top + kRowStep * static_cast<float>(row); };

    m_playersRadio = AddRadioRow("players", "PLAYERS:", {{"4", "4"}, {"8", "8"}, {"16", "16"}}, 44.0f, std::string(), false, 0.0f,
                                 rowY(0), kRowHeight, 262.0f - 450.0f);
    m_bestOfTick = AddCheckBoxRow("BEST OF 3:", "BestOfInfo", "best_of_3", 262.0f, 185.0f, rowY(0), 122.0f);
    m_gameTypeRadio = AddRadioRow("game_type", "GAME TYPE:", {{"assault", "ASSAULT"}, {"defense", "DEFENSE"}, {"cards", "CARDS"}},
                                  88.0f, std::string(), false, 0.0f, rowY(1), kRowHeight, 0.0f);
    m_tournamentRadio = AddRadioRow("tournament", "TOURNAMENT:", {{"private", "PRIVATE"}, {"public", "PUBLIC"}}, 88.0f,
                                    std::string(), false, 0.0f, rowY(2), kRowHeight, 300.0f - 450.0f);
    m_hostTick = AddCheckBoxRow("HOST:", "HostOnlyInfo", "host_only", 300.0f, 147.0f, rowY(2), 84.0f);
    // Limits are raised to zero before the cast, because a negative value would turn into a huge
    // unsigned one.
    m_roundLimitSlider =
        AddSliderRow("ROUND LIMIT:", "RoundLimitInfo", rowY(3),
                     static_cast<std::uint32_t>(std::max(Tournament::Settings::map_round_limit_min, 0)),
                     static_cast<std::uint32_t>(std::max(Tournament::Settings::map_round_limit_max, 0)), m_roundLimitValue);
    RegisterText("round_limit_value", m_roundLimitValue);
    m_livesSlider = AddSliderRow("LIVES:", "InitialLivesInfo", rowY(4),
                                 static_cast<std::uint32_t>(std::max(Tournament::Settings::initial_lives_min, 0)),
                                 static_cast<std::uint32_t>(std::max(Tournament::Settings::initial_lives_max, 0)),
                                 m_livesValue);
    RegisterText("lives_value", m_livesValue);
    {
        const float left = -kContentWidth / 2.0f + kMargin;
        AddFrame(left, rowY(5), 325.0f, 50.0f);
        auto *row = new CBasePositionableObject();
        row->SetPosition(left, rowY(5));
        m_contentRoot->AddChild(row);
        CTextObject *text =
            AddText(row, kRowFont, "CLUB RULES:", 10.0f, 4.0f, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        text->SetScale(0.6f, 0.6f);
        text->UpdateVerts();
        AddInfoButton(row, "ClubRulesInfo", 325.0f - 16.0f, 14.0f);
        m_clubRulesList = new CUIList(m_pSystemPointers, 20.0f + 150.0f, 30.0f, 300.0f, 40.0f);
        m_clubRulesList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_clubRulesList->m_cellWidth = 60.0f;
        m_clubRulesList->m_cellHeight = 40.0f;
        m_clubRulesList->m_rows = 1;
        m_clubRulesList->m_fillOrder = 1;
        row->AddChild(m_clubRulesList);
    }
    m_powersRadio = AddRadioRow("powers", "POWERS:", {{"on", "ON"}, {"off", "OFF"}}, 50.0f, "PowersInfo", true,
                                325.0f + 5.0f, rowY(5), 50.0f, 120.0f - 450.0f);

    if (SSpriteInfo *sprite = m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "leaderboard_button"))
    {
        auto *advanced = new CSpriteButton(m_pInput, "advanced_settings", sprite, true, 0.0f, 0.0f);
        // Between the frame's BACK and OK, under the panel.
        advanced->SetPosition(0.0f, Half(kContentHeight / 2.0f + advanced->GetScaledHeight() / 2.0f + 8.0f));
        advanced->AddDelegate({0xF, eButtonEvent_Clicked, this});
        CTextObject *text = PopupParts::MakeText(m_pFontManager, kRowFont, "ADVANCED\nSETTINGS", SPRITE_ALIGNMENT_CENTRE,
                                                 SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(0.4f, 0.4f);
        text->SetPosition(0.0f, -3.0f);
        advanced->AddChild(text);
        m_contentRoot->AddChild(advanced);
    }
    // Must follow the creation of the game type row, whose selection decides which list of rules
    // is shown. RestoreSettings then builds the list again once the stored game type has been set.
    RebuildClubRulesList();
}

const SRuleSetInfo *CTournamentScreen_BaseSetup::DefaultRuleSet() const
{
    return m_pSystemPointers != nullptr && m_pSystemPointers->m_pRuleSetList != nullptr
               ? m_pSystemPointers->m_pRuleSetList->GetDefaultRules()
               : nullptr;
}

// An empty set means the default rules. Otherwise the best match is looked up, and null means that
// no rule set fits the combination, which the callers use to refuse or lock it.
const SRuleSetInfo *CTournamentScreen_BaseSetup::FindRuleSetForClubRules(const std::set<std::string> &names) const
{
    if (names.empty())
        return DefaultRuleSet();
    return m_pSystemPointers != nullptr && m_pSystemPointers->m_pRuleSetList != nullptr
               ? m_pSystemPointers->m_pRuleSetList->FindBestMatch(names)
               : nullptr;
}

// Rebuilds the rule items for the selected game type and carries the old selection over. The icon
// named by the rule set is preferred, then a sprite called rulesIcon_ plus the rule name; with
// neither, the item gets a null icon.
void CTournamentScreen_BaseSetup::RebuildClubRulesList()
{
    if (m_clubRulesList == nullptr)
        return;
    m_clubRulesList->ClearItems(true);
    const bool cards = m_gameTypeRadio != nullptr && m_gameTypeRadio->GetSelectedID() == "cards";
    CRuleSetDataList *ruleSets = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRuleSetList : nullptr;
    for (const std::string &name : cards ? kCardClubRules : kClubRules)
    {
        SSpriteInfo *icon = nullptr;
        if (ruleSets != nullptr)
        {
            const SRuleSetInfo *info = ruleSets->GetInfo(name, false);
            if (info != nullptr && !info->displayIcon.empty() &&
                m_pTextureManager->HasSprite(kRuleIconSheet, info->displayIcon))
                icon = m_pTextureManager->GetSpriteInfoPtr(kRuleIconSheet, info->displayIcon);
        }
        if (icon == nullptr && m_pTextureManager->HasSprite(kRuleIconSheet, "rulesIcon_" + name))
            icon = m_pTextureManager->GetSpriteInfoPtr(kRuleIconSheet, "rulesIcon_" + name);
        auto *item = new CRuleListItem(CVec2(60.0f, 40.0f), name, icon,
                                       m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "on_icon_shared"),
                                       m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "checkbox"), m_pSystemPointers,
                                       this);
        item->SetLayout(CRuleListItem::kLayoutSideBySide, CVec2(0.0f, -5.0f));
        item->SetScale(0.8f, 0.8f);
        m_clubRulesList->AddItem(item);
    }
    m_clubRulesList->Relayout();
    // The old selection is copied because the member is cleared and then refilled by
    // ToggleClubRule, starting from the default rule set. Going from assault to cards with
    // RandomTrio and Speed chosen, RandomTrio has no item and is left out, and Speed is added
    // again.
    const std::set<std::string> previous = m_selectedClubRules;
    m_selectedClubRules.clear();
    m_currentRuleSet = DefaultRuleSet();
    for (const std::string &name : previous)
    {
        CRuleListItem *found = nullptr;
        for (CUIListItem *entry : m_clubRulesList->GetItems())
            if (auto *item = dynamic_cast<CRuleListItem *>(entry); item != nullptr && item->GetRuleName() == name)
                found = item;
        if (found != nullptr && !found->IsSelected())
            found->ToggleSelected();
        ToggleClubRule(name, found != nullptr);
    }
    UpdateClubRuleLocks();
}

// Tries the change on a copy and keeps it if a rule set fits and differs from the current one.
// Otherwise it returns before anything is written, so the selection, the current rule set and
// m_rules stay in step.
void CTournamentScreen_BaseSetup::ToggleClubRule(const std::string &name, bool on)
{
    std::set<std::string> candidate = m_selectedClubRules;
    if (on)
        candidate.insert(name);
    else
        candidate.erase(name);
    const SRuleSetInfo *match = FindRuleSetForClubRules(candidate);
    if (match == nullptr || match == m_currentRuleSet)
        return;
    m_selectedClubRules = candidate;
    m_currentRuleSet = match;
    UpdateClubRuleLocks();
    // Any chosen club rule makes the tournament club only; removing the last one opens it again.
    m_rules.isClubOnly = !m_selectedClubRules.empty();
    m_rules.ruleSet = match->name;
}

// An item is locked when adding it would give more than three rules or a combination without a
// rule set. For a selected item the insert changes nothing, so three chosen rules do not lock
// themselves by count, while every other item would make four and is locked.
void CTournamentScreen_BaseSetup::UpdateClubRuleLocks()
{
    if (m_clubRulesList == nullptr)
        return;
    for (CUIListItem *entry : m_clubRulesList->GetItems())
    {
        auto *item = dynamic_cast<CRuleListItem *>(entry);
        if (item == nullptr)
            continue;
        std::set<std::string> candidate = m_selectedClubRules;
        candidate.insert(item->GetRuleName());
        item->SetLocked(candidate.size() > kMaxClubRules || FindRuleSetForClubRules(candidate) == nullptr);
    }
}

void CTournamentScreen_BaseSetup::OnGameTypeChanged(const std::string &gameType)
{
    if (gameType == "assault" || gameType == "cards")
        RebuildClubRulesList();
    else if (gameType == "defense")
    {
        // Defense has no club rules. The selection is emptied before the rebuild, so that nothing
        // is carried over into the new list.
        m_selectedClubRules.clear();
        m_currentRuleSet = DefaultRuleSet();
        RebuildClubRulesList();
        // Has to come after the rebuild, which ends by setting the locks from the selection and
        // would undo these.
        if (m_clubRulesList != nullptr)
            for (CUIListItem *entry : m_clubRulesList->GetItems())
                if (auto *item = dynamic_cast<CRuleListItem *>(entry))
                {
                    if (item->IsSelected())
                        item->ToggleSelected();
                    item->SetLocked(true);
                }
        m_rules.isClubOnly = false;
        m_rules.ruleSet = m_currentRuleSet != nullptr ? m_currentRuleSet->name : std::string();
    }
}

void CTournamentScreen_BaseSetup::HandleSettingsAction(CBaseButton *button)
{
    const std::string name = button->GetName();
    // The HOST tick is the reverse of creatorIsPlayer: it shows when the creator runs the
    // tournament without playing. Create then counts 0 players at the start instead of 1.
    if (name == "host_only")
    {
        m_rules.creatorIsPlayer = !m_rules.creatorIsPlayer;
        if (m_hostTick != nullptr)
            m_rules.creatorIsPlayer ? m_hostTick->PopOut() : m_hostTick->PopIn();
    }
    else if (name == "best_of_3")
    {
        // Switches between 1 and 3 maps per game; any other stored value goes to 1.
        m_rules.mapsPerGame = m_rules.mapsPerGame == 1 ? 3 : 1;
        if (m_bestOfTick != nullptr)
            m_rules.mapsPerGame == 3 ? m_bestOfTick->PopIn() : m_bestOfTick->PopOut();
    }
    else if (name == "cards" || name == "assault" || name == "defense")
        OnGameTypeChanged(name);
    else if (name.find("Rules_") != std::string::npos)
    {
        if (m_gameTypeRadio != nullptr && m_gameTypeRadio->GetSelectedID() == "defense")
            return;
        CRuleListItem *item = nullptr;
        // The click comes from a button inside the item, so the loop climbs the parents until it
        // meets the item itself. Null means the button belongs to no rule item.
        for (CBasePositionableObject *at = AsObject(button); at != nullptr && item == nullptr; at = at->GetParent())
            item = dynamic_cast<CRuleListItem *>(at);
        if (item == nullptr)
            return;
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // The explanation is shown on the first use and then marked in the profile and saved. The
        // click is not used up by it: the rule is still toggled below.
        if (profile != nullptr && !profile->HasSeenFeature("Tournaments_ClubRules"))
        {
            OpenAlert(227, 228);
            profile->MarkFeatureSeen("Tournaments_ClubRules");
            profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
        }
        // A selected rule can be switched off whatever its lock says. Switching one on needs fewer
        // than three selected rules and an unlocked item.
        if (item->IsSelected() || (m_selectedClubRules.size() < kMaxClubRules && !item->IsLocked()))
        {
            item->ToggleSelected();
            ToggleClubRule(item->GetRuleName(), item->IsSelected());
        }
    }
    else if (name == "advanced_settings")
    {
        CZorbsBaseScreen *popup =
            GetScreenForParadigm(TournamentAdvancedSettingsScreen::kName, GetDeviceUserInterfaceParadigm(),
                                 m_pSystemPointers);
        // The popup is still owned here when there is no parent to add it to, so it is deleted;
        // deleting a null pointer does nothing.
        if (popup == nullptr || m_pParent == nullptr)
        {
            delete popup;
            return;
        }
        // This is a local, so the popup has to read what it needs during AddScreen and must not
        // keep the pointer.
        TournamentAdvancedSettingsScreenData data;
        // Asks the radio row and not m_rules, because arePowersEnabled is not updated until
        // StoreSettings runs.
        data.powersShown = m_powersRadio != nullptr && m_powersRadio->GetSelectedID() == "on";
        data.boostsOnly = m_rules.boostsOnly;
        data.powerGlobalCooldown = m_rules.powerGlobalCooldown;
        data.fourthTower = m_rules.fourthTower;
        m_pParent->AddScreen(popup, &data, 0, CTournamentScreen::kPopupPriority);
    }
    else
        OpenInfoPopup(name);
}

void CTournamentScreen_BaseSetup::OpenInfoPopup(const std::string &name)
{
    struct SInfo
    {
        const char *button;
        std::uint32_t title;
        std::uint32_t text;
        float height;
    };
    // Each row gives the info button, the text ids of title and body, and the height of the popup.
    // A button that is not in the table opens nothing.
    static const SInfo kInfos[] = {{"RoundLimitInfo", 271, 272, 150.0f}, {"InitialLivesInfo", 273, 274, 196.0f},
                                   {"HostOnlyInfo", 277, 278, 124.0f},   {"BestOfInfo", 279, 280, 124.0f},
                                   {"PowersInfo", 281, 282, 124.0f},     {"ClubRulesInfo", 275, 276, 260.0f}};
    const auto info = std::find_if(std::begin(kInfos), std::end(kInfos),
                                   [&](const SInfo &entry) { return name == entry.button; });
    if (info == std::end(kInfos) || m_pParent == nullptr || m_pLoc == nullptr)
        return;
    auto data = std::make_unique<TournamentRuleInfoPopupData>();
    data->title = m_pLoc->GetText(info->title);
    data->width = 300.0f;
    data->height = info->height;
    auto content = std::make_unique<CBasePositionableObject>();
    if (name == "ClubRulesInfo")
    {
        data->width = 400.0f;
        const std::vector<SIconSegment> segments = ParseIconSegments(m_pLoc->GetText(info->text));
        const float n = static_cast<float>(segments.size());
        for (std::size_t k = 0; k < segments.size(); ++k)
        {
            const SIconSegment &segment = segments[k];
            // Places each rule relative to the centre of a popup 260 units high, whose top is at
            // -130. The first one is 40 below the top; three segments are 220 / 4 = 55 apart and
            // land at -90, -35 and 20.
            const float y = 40.0f + static_cast<float>(k) * 220.0f / (n + 1.0f) - 130.0f;
            // Only sheets this page loaded, and sprites they hold.
            const bool loaded = segment.sheet == kRuleIconSheet || segment.sheet == kLobbySheet ||
                                segment.sheet == kSharedSheet;
            if (loaded && m_pTextureManager->HasSprite(segment.sheet, segment.sprite))
                content->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(segment.sheet, segment.sprite), false,
                                              -155.0f, segment.sprite == "rulesIcon_PlayWithFire" ? y - 10.0f : y));
            else
                QX_PRINT("Club rules explanation: no sprite %s on %s", segment.sprite.c_str(), segment.sheet.c_str());
            CTextObject *text = PopupParts::MakeText(m_pFontManager, kBodyFont, segment.description,
                                                     SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
            text->SetWrapWidth(true, 300.0f);
            text->SetPosition(-155.0f + 30.0f, y);
            content->AddChild(text);
        }
    }
    else
    {
        CTextObject *text = PopupParts::MakeText(m_pFontManager, kBodyFont, m_pLoc->GetText(info->text),
                                                 SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        text->SetWrapWidth(true, 270.0f);
        content->AddChild(text);
    }
    // The raw pointer is kept because ownership moves into the popup data on the next line, while
    // the position is corrected after the popup has been added.
    CBasePositionableObject *body = content.get();
    data->content = std::move(content);
    CZorbsBaseScreen *popup =
        GetScreenForParadigm(TournamentRuleInfoPopup::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    // With no popup, the data and the content inside it are freed by the unique_ptr on return.
    if (popup == nullptr)
        return;
    const float height = data->height;
    m_pParent->AddScreen(popup, data.get(), 0, CTournamentScreen::kRulePopupPriority);
    // The club rules' places are taken from the panel's centre; the popup hangs its content below its title
    // block, from the panel's top.
    if (auto *shown = dynamic_cast<TournamentRuleInfoPopup *>(popup); shown != nullptr && name == "ClubRulesInfo" &&
                                                                      shown->GetContentHolder() != nullptr)
        body->SetPosition(0.0f, height / 2.0f - shown->GetTitleBlockHeight());
}

void CTournamentScreen_BaseSetup::OpenAlert(std::uint32_t title, std::uint32_t message)
{
    OpenAlertText(m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                  m_pLoc != nullptr ? m_pLoc->GetText(message) : std::string());
}

void CTournamentScreen_BaseSetup::OpenAlertText(const std::string &title, const std::string &message)
{
    CZorbsBaseScreen *alert =
        GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (alert == nullptr || m_pParent == nullptr)
    {
        delete alert;
        return;
    }
    SAlertScreenData data(nullptr, title, message);
    m_pParent->AddScreen(alert, &data, 0, CTournamentScreen::kPopupPriority);
}

// Reads the widgets of the current stage into m_rules and m_state; a null widget means the stage
// does not show that setting, and the stored value stays. An unknown option id is logged and
// leaves its value alone. The game mode is read before the powers, since the rule set without
// powers depends on it.
void CTournamentScreen_BaseSetup::StoreSettings()
{
    if (m_playersRadio != nullptr)
    {
        // The option ids double as the numbers, so they must stay plain digits; atoi gives 0 for
        // other text. The minimum is half the maximum, 4 for 8 players.
        m_rules.maxPlayers = std::atoi(m_playersRadio->GetSelectedID().c_str());
        m_rules.minPlayers = m_rules.maxPlayers / 2;
    }
    if (m_gameTypeRadio != nullptr)
    {
        const std::string id = m_gameTypeRadio->GetSelectedID();
        if (id == "assault")
            m_rules.gameMode = 0;
        else if (id == "defense")
            m_rules.gameMode = 1;
        else if (id == "cards")
            m_rules.gameMode = kCardGame;
        else
            QX_PRINT("Unhandled game type: '%s'", id.c_str());
    }
    if (m_tournamentRadio != nullptr)
    {
        const std::string id = m_tournamentRadio->GetSelectedID();
        if (id == "private" || id == "public")
            m_state.isPublic = id == "public";
        else
            QX_PRINT("Unhandled tournament type: '%s'", id.c_str());
    }
    // The slider value is rounded to a whole number and held within the configured limits, which
    // covers the extra step AddSliderRow gives a range without width.
    if (m_roundLimitSlider != nullptr)
        m_rules.roundLimit = static_cast<std::uint32_t>(
            std::clamp(static_cast<int>(std::lround(m_roundLimitSlider->GetValue())),
                       Tournament::Settings::map_round_limit_min, Tournament::Settings::map_round_limit_max));
    if (m_livesSlider != nullptr)
        m_rules.initialLives = static_cast<std::uint32_t>(
            std::clamp(static_cast<int>(std::lround(m_livesSlider->GetValue())), Tournament::Settings::initial_lives_min,
                       Tournament::Settings::initial_lives_max));
    // The name Default is stored as an empty string. This has to come before the powers block,
    // which treats an empty rule set as no special rules chosen.
    if (m_clubRulesList != nullptr && m_rules.ruleSet == "Default")
        m_rules.ruleSet.clear();
    if (m_powersRadio != nullptr)
    {
        const std::string id = m_powersRadio->GetSelectedID();
        if (id == "on")
            m_rules.arePowersEnabled = true;
        else if (id == "off")
        {
            m_rules.arePowersEnabled = false;
            // Just the default rules are swapped for a set without powers, by game mode. A rule
            // set that came from club rules keeps its name, and arePowersEnabled alone records
            // that powers are off.
            if (m_rules.ruleSet.empty())
            {
                if (m_rules.gameMode == 0)
                    m_rules.ruleSet = "Tournament_Assault_NoPowers";
                else if (m_rules.gameMode == 1)
                    m_rules.ruleSet = "Tournament_Defense_NoPowers";
                else if (m_rules.gameMode == kCardGame)
                    m_rules.ruleSet = "Tournament_CardBattle_NoPowers";
                else
                    QXAssert(false, "Invalid game mode selected");
            }
        }
        else
            QX_PRINT("Unhandled powers mode: '%s'", id.c_str());
    }
}

// Writes the rules into the widgets the stage has built. The game type comes before the club rules
// because OnGameTypeChanged rebuilds the item list, and anything selected earlier would be lost
// with the old items.
void CTournamentScreen_BaseSetup::RestoreSettings()
{
    if (m_playersRadio != nullptr)
        m_playersRadio->SetSelectedID(std::to_string(m_rules.maxPlayers));
    if (m_bestOfTick != nullptr)
        m_rules.mapsPerGame == 3 ? m_bestOfTick->PopIn() : m_bestOfTick->PopOut();
    if (m_gameTypeRadio != nullptr)
    {
        const char *id = m_rules.gameMode == kCardGame ? "cards"
                         : m_rules.gameMode == 1       ? "defense"
                         : m_rules.gameMode == 0       ? "assault"
                                                       : nullptr;
        if (id == nullptr)
            QX_PRINT("Unhandled game type: '%d'", m_rules.gameMode);
        else
            m_gameTypeRadio->SetSelectedID(id);
        OnGameTypeChanged(m_gameTypeRadio->GetSelectedID());
    }
    if (m_tournamentRadio != nullptr)
        m_tournamentRadio->SetSelectedID(m_state.isPublic ? "public" : "private");
    if (m_hostTick != nullptr)
        m_rules.creatorIsPlayer ? m_hostTick->PopOut() : m_hostTick->PopIn();
    // The index is the distance from the minimum: a limit of 17 with a minimum of 10 gives 7. A
    // stored value below the minimum is raised to index 0 before the cast, where it would
    // otherwise wrap to a huge number.
    if (m_roundLimitSlider != nullptr)
        m_roundLimitSlider->SetIndex(static_cast<std::uint32_t>(
            std::max(static_cast<int>(m_rules.roundLimit) - Tournament::Settings::map_round_limit_min, 0)));
    if (m_livesSlider != nullptr)
        m_livesSlider->SetIndex(static_cast<std::uint32_t>(
            std::max(static_cast<int>(m_rules.initialLives) - Tournament::Settings::initial_lives_min, 0)));
    // The selection is derived from the stored rule set: an item whose name is in the set's rules
    // is marked. Defense is left out because OnGameTypeChanged has just cleared and locked its
    // items.
    if (m_clubRulesList != nullptr && m_pSystemPointers != nullptr && m_pSystemPointers->m_pRuleSetList != nullptr &&
        (m_gameTypeRadio == nullptr || m_gameTypeRadio->GetSelectedID() != "defense"))
    {
        if (m_rules.ruleSet.empty())
        {
            m_currentRuleSet = DefaultRuleSet();
            if (m_currentRuleSet != nullptr)
                m_rules.ruleSet = m_currentRuleSet->name;
        }
        else
            m_currentRuleSet = m_pSystemPointers->m_pRuleSetList->GetInfo(m_rules.ruleSet);
        for (CUIListItem *entry : m_clubRulesList->GetItems())
        {
            auto *item = dynamic_cast<CRuleListItem *>(entry);
            if (item == nullptr || m_currentRuleSet == nullptr)
                continue;
            const std::vector<std::string> &names = m_currentRuleSet->rules;
            if (std::find(names.begin(), names.end(), item->GetRuleName()) != names.end())
            {
                if (!item->IsSelected())
                    item->ToggleSelected();
                m_selectedClubRules.insert(item->GetRuleName());
            }
        }
        // With three rules selected, the remaining items are locked, in line with kMaxClubRules.
        if (m_selectedClubRules.size() > 2)
            for (CUIListItem *entry : m_clubRulesList->GetItems())
                if (auto *item = dynamic_cast<CRuleListItem *>(entry); item != nullptr && !item->IsSelected())
                    item->SetLocked(true);
    }
    if (m_powersRadio != nullptr)
        m_powersRadio->SetSelectedID(m_rules.arePowersEnabled ? "on" : "off");
    if (m_restrictGrid != nullptr)
        ApplyRestrictedGrid();
    if (!m_roundThumbnails.empty())
    {
        // Thumbnails exist on the map stage alone. Maps chosen earlier are kept, and the list is
        // fitted to the rounds: going from 16 players to 4 cuts four maps to two, and going the
        // other way draws two more.
        FillMaps(m_rules.maps, m_mapPool, static_cast<int>(m_roundThumbnails.size()), [this] { return NextRandom(); });
        RefreshMapStages();
    }
}

// These three values have no widget on this page, so they go straight into the rules and
// StoreSettings does not touch them.
void CTournamentScreen_BaseSetup::HandleEvent(TournamentAdvancedSettingsChangedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    m_rules.boostsOnly = event->boostsOnly;
    m_rules.powerGlobalCooldown = event->powerGlobalCooldown;
    m_rules.fourthTower = event->fourthTower;
}

// ---- Map and tower stages ----

void CTournamentScreen_BaseSetup::BuildMapStage()
{
    if (m_pParent != nullptr)
        m_pParent->SetForwardButton(kLayoutFolder, "ok_button_right.json",
                                    m_rules.gameMode == kCardGame ? "CREATE" : "OK");
    RegisterText("heading", AddText(nullptr, kRowFont, "MAP SELECT", 0.0f, -kContentHeight / 2.0f + 20.0f,
                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP));
    // The room of the game being set up (the record's own rules are still empty).
    Tournament::STournamentData setUp = m_pTournament != nullptr ? *m_pTournament : Tournament::STournamentData();
    setUp.rules = m_rules;
    CTournamentMatchEvents::SetupTournamentRoom(setUp, m_pSystemPointers);
    const RoomInfo *room = m_pSystemPointers != nullptr && m_pSystemPointers->m_pRoomList != nullptr
                               ? m_pSystemPointers->m_pRoomList->FindRoom(kTournamentRoom)
                               : nullptr;
    if (room != nullptr)
    {
        const SLobbyRulesAndMaps built =
            BuildLobbyRulesAndMaps(m_pSystemPointers, m_rules.gameMode, static_cast<std::int32_t>(room->listPosition),
                                   false, setUp);
        m_mapPool = built.maps.trackNames;
        m_mapDisplayNames = built.maps.displayNames;
    }
    else
        QX_PRINT("Tournament set-up: no room %s, the map pool is empty", kTournamentRoom);

    const int rounds = RoundCount(m_rules.maxPlayers);
    const std::vector<std::string> names = RoundNames(m_rules.maxPlayers);
    auto *row = new CBasePositionableObject();
    // Centres the columns, which are 115 units apart: three rounds start at -115 and so stand at
    // -115, 0 and 115.
    row->SetPosition(-(static_cast<float>(rounds) - 1.0f) * 57.5f, -5.0f);
    m_contentRoot->AddChild(row);
    for (int i = 0; i < rounds; ++i)
    {
        const float x = 115.0f * static_cast<float>(i);
        if (CNineSlice *frame = CreateNineSliceFrame(m_pTextureManager, kLobbySheet, "recess_blue", x, 0.0f, 110.0f,
                                                     130.0f))
            row->AddChild(frame);
        auto *thumb = new CSprite(nullptr, false, x, 0.0f);
        if (!m_mapPool.empty())
        {
            const std::string map = m_mapPool[static_cast<std::size_t>(i) % m_mapPool.size()];
            if (m_pTextureManager->HasSprite(kThumbSheet, map + "_thumb"))
                thumb->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kThumbSheet, map + "_thumb"), true);
        }
        row->AddChild(thumb);
        m_roundThumbnails.push_back(thumb);
        CTextObject *round = AddText(row, kRowFont, names[static_cast<std::size_t>(i)], x, -50.0f,
                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        round->SetScale(0.7f, 0.7f);
        m_roundNames.push_back(round);
        CTextObject *mapName = AddText(row, kRowFont, std::string(), x, 55.0f, SPRITE_ALIGNMENT_CENTRE,
                                       SPRITE_ALIGNMENT_BOTTOM);
        mapName->SetScale(0.7f, 0.7f);
        m_roundMapNames.push_back(mapName);
        RegisterText("map_name_" + std::to_string(i), mapName);
        for (const bool left : {true, false})
        {
            SSpriteInfo *arrow = m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, left ? "left_arrow" : "right_arrow");
            // The name carries the round and the direction, such as map_stage_1_left, and CycleMap
            // reads both back from it. Changing the pattern means changing that method and
            // HandleButton as well.
            auto *button = new CSpriteButton(m_pInput,
                                             "map_stage_" + std::to_string(i) + (left ? "_left" : "_right"), arrow,
                                             true, x + (left ? -35.0f : 35.0f), 0.0f);
            button->AddDelegate({0xF, eButtonEvent_Clicked, this});
            row->AddChild(button);
            m_mapButtons.push_back(button);
        }
    }

    auto *random = new CSpriteChangeButton(
        m_pInput, "random_maps", m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "rectangular_button_bg"),
        m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "rectangular_button_bg"),
        m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "rectangular_button_bg_greyed"), PopupParts::kClickSound,
        true, 0.0f, kContentHeight / 2.0f - 35.0f);
    random->AddDelegate({0xF, eButtonEvent_Clicked, this});
    const float halfButton = random->GetScaledWidth() / 2.0f;
    if (SSpriteInfo *dice = m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "randomise_dice"))
    {
        auto *sprite = new CSprite(dice, false, -halfButton - 2.0f + dice->width / 2.0f, 0.0f);
        random->AddChild(sprite);
    }
    CTextObject *label = PopupParts::MakeText(m_pFontManager, kButtonFont, "Randomize?", SPRITE_ALIGNMENT_RIGHT,
                                              SPRITE_ALIGNMENT_CENTRE);
    label->SetPosition(halfButton - 7.0f, 0.0f);
    label->SetScale(0.8f, 0.8f);
    random->AddChild(label);
    RegisterText("random_label", label);
    m_contentRoot->AddChild(random);
    m_randomButton = random;
}

// Disables the random button when the pool is too small for distinct rounds, hides the way forward
// and explains why. The flag keeps the alert to one showing per page object, though the buttons
// are set again on each call.
void CTournamentScreen_BaseSetup::UpdateMapPoolControls()
{
    const int rounds = RoundCount(m_rules.maxPlayers);
    const bool tooFew = static_cast<int>(m_mapPool.size()) < rounds;
    if (m_randomButton != nullptr)
        m_randomButton->SetDisabled(tooFew);
    if (!tooFew || m_pParent == nullptr)
        return;
    // Not enough maps for distinct rounds: nothing to go on with.
    m_pParent->HideForwardButton(true);
    if (!m_bPoolAlertShown)
    {
        m_bPoolAlertShown = true;
        QX_PRINT("Tournament set-up: %zu maps for %d rounds", m_mapPool.size(), rounds);
        if (m_pLoc != nullptr)
            OpenAlertText(m_pLoc->GetText("LOC_TOURNAMENT_FEW_MAPS_TITLE"), m_pLoc->GetText("LOC_TOURNAMENT_FEW_MAPS_MESSAGE"));
    }
}

// Shows the chosen maps in the round columns, as far as both the map list and the thumbnails
// reach. A map without a known display name gets an empty label, because the lookup adds an empty
// entry for it.
void CTournamentScreen_BaseSetup::RefreshMapStages()
{
    for (std::size_t i = 0; i < m_rules.maps.size() && i < m_roundThumbnails.size(); ++i)
    {
        const std::string &map = m_rules.maps[i];
        std::string &display = m_mapDisplayNames[map];
        if (i < m_roundMapNames.size())
            m_roundMapNames[i]->SetText(display);
        if (m_pTextureManager->HasSprite(kThumbSheet, map + "_thumb"))
        {
            CSprite *thumb = m_roundThumbnails[i];
            thumb->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kThumbSheet, map + "_thumb"), true);
            // Scales the picture to 100 units wide with its proportions kept: a width of 200 gives
            // 0.5. The test avoids dividing by zero.
            const float width = thumb->GetWidth();
            if (width > 0.0f)
                thumb->SetScale(100.0f / width, 100.0f / width);
        }
    }
}

void CTournamentScreen_BaseSetup::RandomiseMaps()
{
    // With fewer maps than rounds the current choice is kept, as a new draw could not fill every
    // round.
    if (static_cast<int>(m_mapPool.size()) < static_cast<int>(m_roundThumbnails.size()))
        return;
    m_rules.maps = RandomMaps(m_mapPool, static_cast<int>(m_roundThumbnails.size()), [this] { return NextRandom(); });
    RefreshMapStages();
}

void CTournamentScreen_BaseSetup::CycleMap(const std::string &buttonName)
{
    const std::size_t digit = std::string("map_stage_").size();
    // Reads the one character after the prefix as the round, so map_stage_2_right gives 2. This
    // holds for up to ten rounds; any character that gives no valid index is logged and ignored.
    const int index = buttonName.size() > digit ? buttonName[digit] - '0' : -1;
    if (index < 0 || index >= static_cast<int>(m_rules.maps.size()))
    {
        QX_PRINT("Invalid map stage: %d", index);
        return;
    }
    if (m_mapPool.empty())
        return;
    // The namespace is spelled out because inside this class the plain name finds the member
    // function, which hides the free one.
    m_rules.maps[static_cast<std::size_t>(index)] =
        TournamentSetupRules::CycleMap(m_mapPool, m_rules.maps[static_cast<std::size_t>(index)],
                                       buttonName.find("_left") != std::string::npos);
    RefreshMapStages();
}

void CTournamentScreen_BaseSetup::BuildTowerStage()
{
    if (m_pParent != nullptr)
        m_pParent->SetForwardButton(kLayoutFolder, "ok_button_right.json", "CREATE");
    RegisterText("heading", AddText(nullptr, kRowFont, "RESTRICT TOWERS", 0.0f, -kContentHeight / 2.0f + 20.0f,
                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP));
    const float width = kContentWidth - 12.0f;
    const float cell = (width - 10.0f) * 0.125f;
    m_restrictGrid = new CUIList(m_pSystemPointers, 0.0f, 20.0f, width, kContentHeight - 25.0f);
    m_restrictGrid->m_columns = 8;
    m_restrictGrid->m_cellWidth = cell;
    m_restrictGrid->m_cellHeight = cell;
    m_contentRoot->AddChild(m_restrictGrid);
    CTowerFactory *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    SCompoundSprite *cross = m_pTextureManager->LoadCompound(kLayoutFolder, "cross.json");
    SSpriteInfo *recess = m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "selected_tower_recess");
    for (int bit = 1; bit <= 22; ++bit)
    {
        // Tower types are single bits 1 to 22; bit 0 is not used. The 64-bit one keeps the flag in
        // the type of the mask. Create walks the same range, so the two loops must change
        // together.
        const std::uint64_t flag = std::uint64_t {1} << bit;
        const std::string name = towers != nullptr ? towers->FlagToString(FlagNames::kTowerTable_TowerType, flag)
                                                   : std::to_string(bit);
        std::string icon = kGenericTowerIcon;
        if (towers != nullptr)
            if (const STowerInfo *info = towers->GetInfoForType(flag);
                info != nullptr && !info->icon.empty() && m_pTextureManager->HasSprite(kTowerSheet, info->icon))
                icon = info->icon;
        m_restrictGrid->AddItem(new CRestrictTowerListItem(flag, name, recess,
                                                           m_pTextureManager->GetSpriteInfoPtr(kTowerSheet, icon),
                                                           cross, m_pInput, this, cell - 5.0f, cell - 5.0f));
        // Sixteen towers fill two rows of eight. The blank cell opens the third row, so the last
        // six towers take its middle cells and one stays free on each side.
        if (bit == 16)
            m_restrictGrid->AddItem(new CUIListItem(cell, cell));
    }
    m_restrictGrid->Relayout();
}

void CTournamentScreen_BaseSetup::ApplyRestrictedGrid()
{
    ApplyRestrictedTowers(m_restrictGrid, m_rules.restrictedTowerMask, true);
}

// Toggles one tower and rebuilds the mask from a set of flags. Locked items keep their state, and
// the forced towers are added to the mask at the end, so a click cannot release them. The grid is
// then refreshed from the new mask.
void CTournamentScreen_BaseSetup::ToggleTower(CBaseButton *button)
{
    CRestrictTowerListItem *item = nullptr;
    for (CBasePositionableObject *at = AsObject(button); at != nullptr && item == nullptr; at = at->GetParent())
        item = dynamic_cast<CRestrictTowerListItem *>(at);
    if (item == nullptr)
        return;
    std::set<std::uint64_t> towers = MaskToTowerSet(m_rules.restrictedTowerMask | m_forcedRestrictedMask);
    if (!item->IsLocked())
        item->SetRestricted(!item->IsRestricted());
    if (item->IsRestricted())
        towers.insert(item->GetTowerFlag());
    else
        towers.erase(item->GetTowerFlag());
    m_rules.restrictedTowerMask = TowerSetToMask(towers) | m_forcedRestrictedMask;
    // A forced tower shows restricted again at once.
    if ((m_forcedRestrictedMask & item->GetTowerFlag()) != 0)
        item->SetRestricted(true);
    ApplyRestrictedGrid();
}

// Returns whether every chosen map has water and reports through anyWet whether at least one does.
// A map missing from the track list is skipped and affects neither result. With no maps the return
// value is true and anyWet is false.
bool CTournamentScreen_BaseSetup::AllChosenMapsHaveWater(bool &anyWet) const
{
    anyWet = false;
    bool all = true;
    const CTrackList *tracks = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTrackList : nullptr;
    for (const std::string &map : m_rules.maps)
    {
        if (tracks == nullptr || !tracks->HasTrack(map))
        {
            QXAssert(false, "Missing maps for tournament lookup");
            continue;
        }
        const bool water = tracks->FindNamedEntry(map).water;
        anyWet = anyWet || water;
        all = all && water;
    }
    return all;
}

void CTournamentScreen_BaseSetup::UpdateForceRestrictTowers()
{
    bool anyWet = false;
    AllChosenMapsHaveWater(anyWet);
    m_anyMapHasWater = anyWet;
    // When no chosen map has water, the water towers are restricted by force, as they could not be
    // placed in any round.
    if (!anyWet)
        m_forcedRestrictedMask |= RestrictedTowers::kWaterTowers;
}

// ---- Creation ----

void CTournamentScreen_BaseSetup::Create()
{
    // Checks that at least one tower is left to play with before anything is sent. A creator who
    // plays must own the towers, so locked ones do not count; one who just hosts starts from all
    // of them. A playing creator without a profile ends up with none and gets the alert.
    std::vector<std::uint64_t> candidates;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    for (int bit = 1; bit <= 22; ++bit)
    {
        const std::uint64_t flag = std::uint64_t {1} << bit;
        if (!m_rules.creatorIsPlayer || (profile != nullptr && !profile->IsTowerLocked(flag)))
            candidates.push_back(flag);
    }
    bool anyWet = false;
    const bool allWet = AllChosenMapsHaveWater(anyWet);
    const TournamentSetupRules::SUsableTowers usable =
        TournamentSetupRules::UsableTowers(std::move(candidates), m_rules.restrictedTowerMask, allWet);
    if (usable.towers.empty())
    {
        OpenAlert(usable.alertTitle, usable.alertMessage);
        return;
    }
    if (m_pParent == nullptr)
        return;
    // Marks the parent as waiting and busy until the result event arrives, where both are undone.
    m_pParent->SetWaitingForData(true);
    m_pParent->AddFlags(kScreenBusyFlag);
    // The public record repeats values from the rules and the state, so a setting that others
    // should see must be copied here as well as being in m_rules.
    Tournament::STournamentPublicData publicData {std::string()};
    publicData.creator = Tournament::LocalPlayer();
    publicData.creatorName = profile != nullptr ? profile->GetPlayerStats(false).Name : std::string();
    publicData.createdAt = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    publicData.startAt = 0;
    // Public and private tournaments get their lifetime from different settings.
    publicData.expiresIn = m_state.isPublic ? Tournament::Settings::expiry : Tournament::Settings::inactive_expiry;
    publicData.gameMode = m_rules.gameMode;
    publicData.ruleSet = m_rules.ruleSet;
    publicData.restrictedTowerMask = m_rules.restrictedTowerMask;
    publicData.initialLives = m_rules.initialLives;
    publicData.roundLimit = m_rules.roundLimit;
    publicData.mapsPerGame = static_cast<std::uint32_t>(m_rules.mapsPerGame);
    publicData.maxPlayerCount = m_rules.maxPlayers;
    publicData.playerCount = m_rules.creatorIsPlayer ? 1 : 0;
    publicData.isPublic = m_state.isPublic;
    publicData.isClubOnly = m_rules.isClubOnly;
    publicData.arePowersEnabled = m_rules.arePowersEnabled;
    publicData.boostsOnly = m_rules.boostsOnly;
    publicData.powerGlobalCooldown = m_rules.powerGlobalCooldown;
    publicData.fourthTower = m_rules.fourthTower;
    Tournament::CreateTournament(m_pEventManager, 1, m_rules, m_state, publicData);
}

// Ends the waiting state that Create began, reports the outcome and then moves on. A result that
// arrives while the page is sliding out is ignored, so it cannot switch the parent to another
// page.
void CTournamentScreen_BaseSetup::HandleEvent(Tournament::CreateTournamentResultEvent *event, bool &)
{
    if (event == nullptr || m_pParent == nullptr || m_transitionState == eLeaving)
        return;
    m_pParent->SetWaitingForData(false);
    m_pParent->ClearFlags(kScreenBusyFlag);
    const Tournament::STournamentData &made = event->tournament;
    // Logged before the outcome is looked at, so failed attempts are counted too. The values come
    // from the tournament in the event, not from this page's rules.
    AnalyticsEventBuilder analytics("tournamentCreate");
    analytics.AddAnalyticsInt("success", event->success ? 1 : 0)
        .AddAnalyticsString("id", made.id)
        .AddAnalyticsString("gameMode", TournamentScreenRules::GameModeName(made.rules.gameMode))
        .AddAnalyticsInt("clubOnly", made.rules.isClubOnly ? 1 : 0)
        .AddAnalyticsInt("powersEnabled", made.rules.arePowersEnabled ? 1 : 0)
        .AddAnalyticsUInt64("roundLimit", made.rules.roundLimit)
        .AddAnalyticsUInt64("initialLives", made.rules.initialLives)
        .AddAnalyticsInt("maxPlayers", made.rules.maxPlayers)
        // Named "private" but carries the public flag, as the back end reads it.
        .AddAnalyticsInt("private", made.state.isPublic ? 1 : 0);
    QFAnalytics::Instance()->LogEvent(analytics, true, 0, 2);
    if (event->success)
    {
        m_pParent->SwitchToSubScreen(TournamentScreenRules::kStagingPage);
        return;
    }
    QX_PRINT("Tournament Error: %s", event->errorName.c_str());
    // On failure the page stays open with its settings, so the player can try again once the alert
    // is closed.
    OpenAlert(213, 214);
}
