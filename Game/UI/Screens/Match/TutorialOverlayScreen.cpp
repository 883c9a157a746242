/*
 * Runs the scripted tutorial match on top of the ordinary match screens. Game events and closed
 * tips arrive in the HandleEvent overloads, which grant money, narrow the HUD and panels to the
 * wanted control and post hints. Posted hints return through the STutorialEvent handler, which
 * keeps types 0 to 22 as bits in m_activeHints and gives many of them an arrow, a placer or
 * markers. Types 23 to 32 use the same channel but have no bit; they adjust what the active hints
 * show. Process derives the step note and its arrow from the same bits, and actions on the match
 * go through Submit, which holds them while the match runs a step.
 */
#include "Game/UI/Screens/Match/TutorialOverlayScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/BouncyArrow.h"
#include "Game/UI/Widgets/Match/CashDisplay.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PlacementScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Loc/Loc.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
// Types 0 to 22 are hints and own a bit in m_activeHints; 23 to 32 are notices and set none. The
// bits are made by shifting a 32-bit 1u, so a hint number has to stay below 32.
constexpr std::int32_t kLastType = 32;
constexpr std::int32_t kLastHint = 22;
// Placer and marker animations are set to this time and then paused, so they show a still frame.
constexpr float kPausedAnimationTime = 0.0001f;
constexpr float kArrowGap = 6.0f;
// Compared with a squared distance, so no root is needed. The reach is about 1.22 units, so in
// practice a marker has to stand on the tower's own position to count as its marker.
constexpr float kMarkerReachSquared = 1.5f;
constexpr std::uint32_t kSendQueueSlots = 5;
constexpr std::uint64_t kTowerBoostPower = 3;
constexpr std::uint64_t kZorbBoostPower = 4;
// These two are compared with the type of a queued wave. They are a different numbering from
// kRedGroup1 and its siblings, which identify the sets that are bought.
constexpr std::uint32_t kPinkZorb = 0x20;
constexpr std::uint32_t kBlackZorb = 0x40;
constexpr const char *kTutorialGameScreen = "GameScreen";
constexpr const char *kTutorialPlacement = "TowerPlacementScreen";
constexpr const char *kTutorialCamo = "Camo";
constexpr const char *kTutorialSends = "ZorbSet";
// The upgrade menu's button of each path.
constexpr const char *kPathButtons[] = {"FirstUpgrade", "SecondUpgrade"};
// Below the top of the local board, clear of the names; the note wraps inside the board.
constexpr float kStepNoteTop = 60.0f;
constexpr float kStepNoteMargin = 20.0f;
// The upgrade menu is drawn over the overlay: its button is pointed at from above the menu's top edge.
constexpr float kPanelArrowAngle = 180.0f;

// The placer hints: the spot each marks and the tower it waits for.
struct STutorialPlacerStep
{
    // The hint whose active bit selects this row.
    std::int32_t hint;
    // Index into kSpotOffsets. It has to match the spot that ApplyHint passes to ShowPlacerAt for
    // the same hint, or the note and the fenced area would disagree with the drawn placer.
    std::size_t spot;
    // Put into the note's text as an argument; the type check on the spawned tower is made
    // separately, with the type constants.
    const char *tower;
};
// Row order is precedence: PlacementGuide and BlockPlacementAreas both stop at the first row whose
// hint is active. With hint 10 active and 2 inactive, for example, the second row gives spot 1.
constexpr STutorialPlacerStep kTutorialPlacerSteps[] = {
    {2, 0, "RodaReraru"}, {10, 1, "RodaReraru"}, {7, 2, "VedeVorir"}, {14, 3, "ZadiDaviv"}};

// A screen that was asked to close can still be found by name, so its state is tested as well.
// Without that, a panel on its way out would still receive restrictions and arrows.
bool TutorialOpen(const CBaseScreen *screen)
{
    if (screen == nullptr)
        return false;
    const int state = screen->GetState();
    return state != CBaseScreen::eState_CloseRequested && state != CBaseScreen::eState_Closed;
}

CVec2 TutorialPoint(const CBasePositionableObject *object)
{
    if (object == nullptr)
        return {};
    const CVec3 at = object->GetAccumulatedPosition();
    return {at.x, at.y};
}

// The set's flag name in the spawning screen's type table.
const char *TutorialSetName(std::uint32_t setType)
{
    // GetZorbSetInfoForType appends the file extension to this name. A set type without a case
    // gives null, which then turns into a cost of 0 and an unlock round of -1.
    switch (setType)
    {
    case CTutorialOverlayScreen::kRedGroup1:
        return "RedGroup1";
    case CTutorialOverlayScreen::kPinkSpaced1:
        return "PinkSpaced1";
    case CTutorialOverlayScreen::kBlackSpaced1:
        return "BlackSpaced1";
    case CTutorialOverlayScreen::kLeadSpaced1:
        return "LeadSpaced1";
    default:
        return nullptr;
    }
}
} // namespace

// Offsets from the centre of the local board, in board units. The index is the spot number used by
// kTutorialPlacerSteps and by the placer cases of ApplyHint, so reordering the entries moves the
// lessons' squares.
const std::array<CVec2, 4> CTutorialOverlayScreen::kSpotOffsets = {
    CVec2(static_cast<float>(MathHelper::Round(35.0f)), static_cast<float>(MathHelper::Round(60.0f))),
    CVec2(static_cast<float>(MathHelper::Round(30.0f)), static_cast<float>(MathHelper::Round(40.0f))),
    CVec2(static_cast<float>(MathHelper::Round(-38.0f)), static_cast<float>(MathHelper::Round(0.0f))),
    CVec2(static_cast<float>(MathHelper::Round(20.0f)), static_cast<float>(MathHelper::Round(-110.0f))),
};

CTutorialOverlayScreen::CTutorialOverlayScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// The arrows, markers, placer and note are children of m_root and die with DeleteChildren; the
// other members are plain pointers to them. Uninit clears the same list, so a new pointer to a
// child has to be reset in both places.
CTutorialOverlayScreen::~CTutorialOverlayScreen()
{
    m_root.DeleteChildren();
    m_placer = nullptr;
    m_markers.clear();
    m_arrows.clear();
    m_allArrows.clear();
    m_stepArrow = nullptr;
    m_stepNote = nullptr;
}

void CTutorialOverlayScreen::RequestAssets() { StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet); }

void CTutorialOverlayScreen::Init(IScreenData *data)
{
    // The opponent has to be taken from the data before the rest of Init, because the opponent's
    // event manager and the Submit at the end both read m_opponent. Data of another type leaves
    // m_opponent as it was.
    CZorbsBaseScreen::Init(data);
    if (const auto *record = dynamic_cast<const STutorialOverlayScreenData *>(data))
        m_opponent = record->opponent;
    SCompoundSprite *placer =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, kPlacerLayout) : nullptr;
    m_placer = new CCompoundSprite(CVec2(), placer, nullptr);
    // One placer sprite serves all the placement hints and starts hidden at spot 0; ShowPlacerAt
    // moves and reveals it later.
    m_root.AddChild(m_placer);
    m_placer->SetPosition(CGameScreen::BoardToScreen(this, GetSpot(0)));
    m_placer->SetShown(false);
    // Two event managers are involved. Most events are heard on the local side, but queue changes,
    // escapes and the zorb boost are heard on the opponent's side, because those lessons follow
    // what the player's sends do there.
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<STutorialEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CObserver<CTowerUpgradedEvent>::Subscribe(events);
    CObserver<CRoundStartedEvent>::Subscribe(events);
    CObserver<CCashBonusGiven>::Subscribe(events);
    CObserver<CZorbPoppedEvent>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_OpponentSentZorbWave>>::Subscribe(events);
    CObserver<CTowerBoostFiredEvent>::Subscribe(events);
    CObserver<CCamoPressed>::Subscribe(events);
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CTipScreenClosedEvent>::Subscribe(events);
    CEventManager *opponent = m_opponent != nullptr ? m_opponent->m_pEventManager : nullptr;
    CObserver<CZorbWaveQueueChanged>::Subscribe(opponent);
    CObserver<CZorbEscapedEvent>::Subscribe(opponent);
    CObserver<CZorbBoostFiredEvent>::Subscribe(opponent);
    // Sent as an action rather than written to the opponent directly, so that it too waits if the
    // match is in the middle of a step.
    SPanelAction lives;
    lives.kind = SPanelAction::eKind::TutorialOpponentLives;
    lives.slot = kOpponentLives;
    Submit(lives);
}

void CTutorialOverlayScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // The text is unregistered while the note still exists. It is a child of m_root, so after
    // DeleteChildren the registration would refer to a deleted object.
    UnregisterText(kStepNoteName);
    m_root.DeleteChildren();
    m_placer = nullptr;
    m_markers.clear();
    m_arrows.clear();
    m_allArrows.clear();
    m_stepArrow = nullptr;
    m_stepNote = nullptr;
}

void CTutorialOverlayScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    // Locks before the first tip has been answered. If the HUD is not open yet, LockInterface
    // returns without effect, and the script's own LockInterface calls apply the lock later.
    LockInterface();
}

void CTutorialOverlayScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    const CGameScreen *match = Match();
    // Held actions go out once no step is running; without an open match they go out as well,
    // since then there is no step to wait for.
    if (!m_pending.empty() && (match == nullptr || !match->IsRunningStep()))
    {
        // Swapped out first because Submit can append to m_pending. Looping over the member itself
        // could invalidate the iterators, or keep feeding the loop with actions that are put back.
        std::vector<SPanelAction> due;
        due.swap(m_pending);
        for (const SPanelAction &action : due)
            Submit(action);
    }
    // Runs before ProcessAll, so that a note or arrow created in this frame is processed in the
    // same frame.
    UpdateStepGuide();
    m_root.ProcessAll(static_cast<float>(time.elapsed));
}

void CTutorialOverlayScreen::HandleInput(const GameTime &) { ProcessButtons(this); }

void CTutorialOverlayScreen::Draw() { m_root.Render(true); }

// ---- Helpers -------------------------------------------------------------------------------------------

CTutorialOverlayScreen::eDevice CTutorialOverlayScreen::Device()
{
    // Tablets are sorted out first, so IsWidescreenPhone only has to split the remaining devices
    // into wide and narrow.
    if (GetDeviceUserInterfaceParadigm() == eUserInterfaceParadigm_Tablet)
        return eTablet;
    return IsWidescreenPhone() ? eWidePhone : eNarrowPhone;
}

CBaseScreen *CTutorialOverlayScreen::FindOpen(const char *name) const
{
    CScreenManager *screens = m_pScreenManager;
    CBaseScreen *found = screens != nullptr ? screens->FindChildScreen(name) : nullptr;
    return TutorialOpen(found) ? found : nullptr;
}

CGameScreen *CTutorialOverlayScreen::Match() const { return dynamic_cast<CGameScreen *>(FindOpen(kTutorialGameScreen)); }

CGameHudScreen *CTutorialOverlayScreen::FindHud()
{
    // Looked up until it is found, then kept for later calls without checking the screen's state
    // again. Code that uses the result relies on the HUD living as long as this screen does.
    if (m_hud == nullptr)
        m_hud = dynamic_cast<CGameHudScreen *>(FindOpen(CGameHudScreen::kName));
    return m_hud;
}

void CTutorialOverlayScreen::Submit(const SPanelAction &action)
{
    const CGameScreen *match = Match();
    if (match != nullptr && match->IsRunningStep())
    {
        // Stored by value and sent again from Process, in the order of arrival. The caller gets no
        // sign of the delay, so it must not expect the effect of the action right after this call.
        m_pending.push_back(action);
        return;
    }
    // Both sides are resolved at the moment of sending, not when the action was queued. The
    // opponent may be null, and without a game profile the local side counts as side 0.
    SPanelActionSides sides;
    sides.local = m_pSystemPointers;
    sides.opponent = m_opponent != nullptr ? m_opponent->ActiveGame() : nullptr;
    sides.localSide = m_pSystemPointers != nullptr && m_pSystemPointers->m_pGameProfile != nullptr
                          ? static_cast<std::int32_t>(m_pSystemPointers->m_pGameProfile->m_sideIndex)
                          : 0;
    SubmitPanelAction(sides, action);
}

void CTutorialOverlayScreen::Resume()
{
    if (CGameScreen *match = Match())
        match->ResumeGame();
}

void CTutorialOverlayScreen::LeaveMatch()
{
    if (CGameScreen *match = Match())
        match->ReturnToMenu(false, false);
}

void CTutorialOverlayScreen::PostTip(std::int32_t tip)
{
    // The tip number travels as a bit mask: tip 3 is sent as 1u << 3, which is 8. Tip numbers
    // therefore have to lie between 0 and 31.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CTipPopupEvent(1u << tip, {}, nullptr));
}

void CTutorialOverlayScreen::PostHint(std::int32_t type, bool on)
{
    // The hint goes through the event manager and comes back in HandleEvent, so callers should not
    // rely on its bit being set by their next line. Code that needs a bit gone at once uses
    // ClearBits instead.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new STutorialEvent(type, on ? 1 : 0));
}

bool CTutorialOverlayScreen::IsTipSeen(std::int32_t tip) const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The range test keeps the shift defined, and the cast to unsigned keeps bit 31 from dragging
    // a sign along. The shift binds tighter than the mask: TipsSeen of 0x400 shifted right by 10
    // gives 1, so tip 10 counts as seen. Without a profile no tip counts as seen.
    return profile != nullptr && tip >= 0 && tip < 32 &&
           (static_cast<std::uint32_t>(profile->m_unlocks.TipsSeen) >> tip & 1u) != 0;
}

void CTutorialOverlayScreen::ClearBits(std::initializer_list<std::int32_t> bits)
{
    // Clears bits and nothing else. Arrows and placers stay as they are, so callers hide the
    // visible ones themselves; posting the hint with false would go through ApplyHint instead.
    for (const std::int32_t bit : bits)
        m_activeHints &= ~(1u << bit);
}

void CTutorialOverlayScreen::MarkPlayed()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    // The played flag shares the TipsSeen mask with the tips, so it is combined with the existing
    // bits rather than assigned.
    profile->m_unlocks.TipsSeen =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(profile->m_unlocks.TipsSeen) | kPlayedBit);
    // Won or lost, the tutorial is done: QUICK PLAY leads to the play modes from now on.
    profile->SetTutorialComplete(true);
    // Marked dirty before the save, which is asked to write only a changed profile. A profile that
    // is not savable still carries the new flags in memory.
    profile->MarkDirty();
    if (profile->IsSavable())
        profile->SaveIfDirty(m_pSystemPointers->m_pFileIO, nullptr);
}

const std::array<float, 4> *CTutorialOverlayScreen::LocalBoard() const
{
    const CGameScreen *match = Match();
    const std::int32_t side = m_pSystemPointers != nullptr && m_pSystemPointers->m_pGameProfile != nullptr
                                  ? static_cast<std::int32_t>(m_pSystemPointers->m_pGameProfile->m_sideIndex)
                                  : 0;
    // The side is used as an array index below, so anything other than 0 or 1 gives null, just
    // like a match that is not open. The returned pointer refers into the match's own layout and
    // should not be kept across frames.
    if (match == nullptr || side < 0 || side > 1)
        return nullptr;
    return &match->GetSimulationLayout().boards[static_cast<std::size_t>(side)];
}

CVec2 CTutorialOverlayScreen::GetBoardCentre() const
{
    // On the boards, where the placement tests the spots; the placer is drawn where the display shows them.
    const std::array<float, 4> *board = LocalBoard();
    if (board == nullptr)
        return {};
    // A board is stored as x0, x1, y0, y1. For example, {40, 340, 20, 420} gives the centre (190,
    // 220), and GetSpot(0) adds (35, 60) to reach (225, 280).
    return {static_cast<float>(MathHelper::Round(((*board)[0] + (*board)[1]) / 2.0f)),
            static_cast<float>(MathHelper::Round(((*board)[2] + (*board)[3]) / 2.0f))};
}

CVec2 CTutorialOverlayScreen::GetSpot(std::size_t index) const
{
    // An index past the table falls back to the board centre instead of reading outside the array.
    return index < kSpotOffsets.size() ? GetBoardCentre() + kSpotOffsets[index] : GetBoardCentre();
}

CBouncyArrow *CTutorialOverlayScreen::GetArrow(std::int32_t type) const
{
    const auto found = m_arrows.find(type);
    return found != m_arrows.end() ? found->second : nullptr;
}

CBaseTower *CTutorialOverlayScreen::Tower(std::uint32_t id) const
{
    // m_tutorialTowers holds ids, not pointers, so each use looks the tower up again here and has
    // to cope with null.
    CTowerManager *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerManager : nullptr;
    return towers != nullptr ? towers->GetTowerByID(id) : nullptr;
}

CBaseTower *CTutorialOverlayScreen::FirstLocalTower(std::uint64_t type) const
{
    CTowerManager *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return nullptr;
    // Type 0 matches every tower. The result is the first match in the manager's own order, so
    // with several towers of one type the others are ignored.
    for (CBaseTower *tower : towers->GetObjects())
        if (tower != nullptr && (type == 0 || tower->m_properties.type == type))
            return tower;
    return nullptr;
}

const STowerInfo *CTutorialOverlayScreen::TowerInfo(std::uint64_t type) const
{
    CTowerFactory *factory = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    return factory != nullptr ? factory->GetInfoForType(type) : nullptr;
}

std::uint32_t CTutorialOverlayScreen::TowerCost(std::uint64_t type) const
{
    const STowerInfo *info = TowerInfo(type);
    // An unknown tower or a cost of zero or less yields 0, and GrantTutorialMoney ignores an
    // amount of 0.
    return info != nullptr && info->baseCost > 0 ? static_cast<std::uint32_t>(info->baseCost) : 0u;
}

std::uint32_t CTutorialOverlayScreen::UpgradePrice(std::uint64_t type, std::size_t path, std::size_t index) const
{
    const STowerInfo *info = TowerInfo(type);
    // The path is checked before it is used to index the price lists. Index 0 is the price of the
    // first upgrade and index 1 that of the second; anything outside the lists costs 0.
    if (info == nullptr || path >= STowerInfo::kPathCount || index >= info->upgradePrices[path].size())
        return 0;
    return static_cast<std::uint32_t>(std::max(0, info->upgradePrices[path][index]));
}

const SZorbSetInfo *CTutorialOverlayScreen::GetZorbSetInfoForType(std::uint32_t setType) const
{
    const char *name = TutorialSetName(setType);
    CZorbSetFactory *sets = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pZorbSetFactory : nullptr;
    // The factory is asked by file name: kRedGroup1, for example, becomes "RedGroup1.zorbset".
    return name != nullptr && sets != nullptr ? sets->GetInfo(std::string(name) + ".zorbset") : nullptr;
}

std::uint32_t CTutorialOverlayScreen::SetCost(std::uint32_t setType, float times) const
{
    const SZorbSetInfo *set = GetZorbSetInfoForType(setType);
    // The product is clamped at zero before the cast, since converting a negative float to
    // unsigned is undefined. The fraction is cut off: three sets at a cost of 25 give 75, while 2
    // times 12.75 gives 25.
    return set != nullptr ? static_cast<std::uint32_t>(std::max(0.0f, times * set->cost)) : 0u;
}

std::int32_t CTutorialOverlayScreen::UnlockRound(std::uint32_t setType) const
{
    const SZorbSetInfo *set = GetZorbSetInfoForType(setType);
    if (set == nullptr)
        return -1;
    // The rules may shift the round, so the tips follow the adjusted value. An unknown set
    // returned -1 above, which no round number from zero up can equal.
    const CGameRules *rules = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameRules : nullptr;
    return rules != nullptr ? rules->GetAdjustedCost(0, set->unlockRound) : set->unlockRound;
}

// ---- Operations the script uses ------------------------------------------------------------------------

void CTutorialOverlayScreen::LockInterface()
{
    CGameHudScreen *hud = FindHud();
    if (hud == nullptr)
        return;
    // The HUD's filters are reset on the first successful lock only. Later locks leave the
    // previous values in place until the next UnlockInterface call overwrites them.
    if (!m_hudFound)
    {
        m_hudFound = true;
        hud->m_enabledButton.clear();
        hud->m_selectableTowerType = 0;
    }
    const eDevice device = Device();
    if (device != eNarrowPhone)
    {
        if (auto *selection = dynamic_cast<CTowerSelectionScreen *>(FindOpen(CTowerSelectionScreen::kName)))
        {
            // kNoTower, kNoButton and kNoSet stand for "nothing allowed". They differ from the 0
            // and the empty name in ClearPanelRestrictions, which lift the filter. Narrow phones
            // skip this block, so there the HUD locks alone hold the player back.
            selection->SetAllowedTowerType(kNoTower);
            if (device == eWidePhone)
                selection->SetPowerFilter(kNoButton);
        }
        if (auto *sending = dynamic_cast<CZorbSpawningScreen *>(FindOpen(CZorbSpawningScreen::kName)))
        {
            sending->SetRequiredButtonName(kNoButton);
            sending->SetRequiredSetType(kNoSet);
        }
    }
    // The counts are raised to at least 1 rather than increased on each call, so several locks in
    // a row do not pile up.
    while (hud->GetTowerPickLocks() < 1)
        hud->AdjustTowerPickLock(1);
    while (hud->GetButtonLocks() < 1)
        hud->AdjustButtonLock(1);
}

void CTutorialOverlayScreen::UnlockInterface(bool towerPick, bool buttons, const std::string &enabledButton,
                                             std::uint64_t towerType)
{
    CGameHudScreen *hud = FindHud();
    if (hud == nullptr)
        return;
    // Both filters are overwritten even when neither lock is released, so each step has to name
    // its own button and tower type or it loses the earlier ones.
    hud->m_enabledButton = enabledButton;
    hud->m_selectableTowerType = towerType;
    // Runs the count down to zero however high it is. The two locks are separate: a step that
    // wants a HUD button but no tapping of towers passes false here and true for buttons. The
    // panels' own filters are not touched.
    if (towerPick)
        while (hud->GetTowerPickLocks() > 0)
            hud->AdjustTowerPickLock(-1);
    if (buttons)
        while (hud->GetButtonLocks() > 0)
            hud->AdjustButtonLock(-1);
}

void CTutorialOverlayScreen::ClearPanelRestrictions()
{
    // Undoes the panel part of LockInterface, which UnlockInterface does not reach. The three
    // places that hand the whole interface back call both functions. Narrow phones had no panel
    // filters set by the lock, so they return early.
    const eDevice device = Device();
    if (device == eNarrowPhone)
        return;
    if (auto *selection = dynamic_cast<CTowerSelectionScreen *>(FindOpen(CTowerSelectionScreen::kName)))
    {
        selection->SetAllowedTowerType(0);
        if (device == eWidePhone)
            selection->SetPowerFilter(std::string());
    }
    if (auto *sending = dynamic_cast<CZorbSpawningScreen *>(FindOpen(CZorbSpawningScreen::kName)))
    {
        sending->SetRequiredButtonName(std::string());
        sending->SetRequiredSetType(0);
    }
}

void CTutorialOverlayScreen::FreeSendQueueSlots(std::uint32_t n)
{
    SPanelAction action;
    action.kind = SPanelAction::eKind::TutorialFreeSends;
    // The lessons ask for as many slots as the queue handler later counts: 3 for hints 9 and 19, 2
    // for hint 12. Larger requests are capped at the size of the queue.
    action.slot = static_cast<std::int32_t>(std::min(n, kSendQueueSlots));
    Submit(action);
}

void CTutorialOverlayScreen::GrantTutorialMoney(std::uint32_t amount)
{
    if (amount == 0)
        return;
    SPanelAction action;
    action.kind = SPanelAction::eKind::TutorialCash;
    // For this kind of action towerId carries the amount of cash, not a tower.
    action.towerId = amount;
    Submit(action);
}

void CTutorialOverlayScreen::CloseToolScreens()
{
    // A tower still in the hand is given up on every device. After that the amount of closing
    // depends on the layout: tablets keep their panels, wide phones close the upgrade menu, and
    // narrow phones close the tower and send panels too.
    if (auto *placement = dynamic_cast<PlacementScreen *>(FindOpen(kTutorialPlacement)))
        placement->CancelPlacement();
    const eDevice device = Device();
    if (device == eTablet)
        return;
    if (CBaseScreen *upgrade = FindOpen(CTowerUpgradeScreen::kName))
        CBaseScreen::MarkForClose(upgrade);
    if (device == eNarrowPhone)
        for (const char *name : {CTowerSelectionScreen::kName, CZorbSpawningScreen::kName})
            if (CBaseScreen *panel = FindOpen(name))
                CBaseScreen::MarkForClose(panel);
}

// ---- Arrows and placers --------------------------------------------------------------------------------

CBouncyArrow *CTutorialOverlayScreen::NewArrow(std::int32_t type, float angle, bool shown)
{
    // The arrow a repeated post replaces is hidden, not left pointing.
    HideArrow(type);
    // With no texture manager the arrow is built from a null layout but is still registered, so
    // later calls for this hint find an object.
    SCompoundSprite *layout =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, kArrowLayout) : nullptr;
    auto *arrow = new CBouncyArrow(layout);
    m_root.AddChild(arrow);
    arrow->SetAngle(angle);
    arrow->SetShown(shown);
    // The map keeps the newest arrow of each type. A replaced one remains a child of m_root, and
    // is listed in m_allArrows, until DeleteChildren removes it.
    m_arrows[type] = arrow;
    m_allArrows.push_back(arrow);
    return arrow;
}

void CTutorialOverlayScreen::HideArrow(std::int32_t type) { ShowArrow(type, false); }

void CTutorialOverlayScreen::ShowArrow(std::int32_t type, bool shown)
{
    // A hint without an arrow is quietly ignored, so handlers can hide arrows without knowing
    // which device created them.
    if (CBouncyArrow *arrow = GetArrow(type))
        arrow->SetShown(shown);
}

void CTutorialOverlayScreen::PointArrowAt(CBouncyArrow *arrow, const CVec2 &target)
{
    if (arrow == nullptr)
        return;
    // The arrow stands a little off its target, on the side its angle points from.
    const float radians = arrow->GetAngle() * 3.14159265f / 180.0f;
    // The angle has to be set beforehand, because the offset is derived from it. With a gap of 6,
    // angle 0 puts the arrow at (x, y + 6), 90 at (x - 6, y) and 180 at (x, y - 6), which is above
    // the target since y grows downwards.
    arrow->SetPosition(target.x - std::sin(radians) * kArrowGap, target.y + std::cos(radians) * kArrowGap);
}

void CTutorialOverlayScreen::ShowPlacerAt(const CVec2 &position)
{
    if (m_placer == nullptr)
        return;
    // Takes board coordinates and converts them for display. Hints 2, 3, 7, 10, 14 and 15 share
    // this one sprite, so the latest call decides where it stands, and HidePlacer hides it for all
    // of them.
    m_placer->SetPosition(CGameScreen::BoardToScreen(this, position));
    m_placer->SetShown(true);
    if (CAnimationSystem *animation = m_placer->GetAnimation())
    {
        animation->SetTime(kPausedAnimationTime, true);
        animation->Pause(true);
    }
}

void CTutorialOverlayScreen::HidePlacer()
{
    if (m_placer != nullptr)
        m_placer->SetShown(false);
}

void CTutorialOverlayScreen::AnchorTowerSelectionArrow(std::int32_t hint, std::int32_t button, float angle)
{
    auto *selection = dynamic_cast<CTowerSelectionScreen *>(FindOpen(CTowerSelectionScreen::kName));
    CDynamicScroller *strip = selection != nullptr ? selection->GetTowerStrip() : nullptr;
    CBouncyArrow *arrow = GetArrow(hint);
    if (arrow == nullptr)
        return;
    // There is no test for a negative index, so callers have to pass 0 or more. The -1 in the
    // table of notice 24 belongs to hint 17, which takes another branch.
    if (strip == nullptr || button >= strip->GetItemCount())
    {
        arrow->SetShown(false);
        return;
    }
    // The strip is scrolled back to its start before the item's position is read; otherwise the
    // arrow would be placed for wherever the player had left the strip.
    strip->SetScrollPosition(0.0f);
    arrow->SetAngle(angle);
    PointArrowAt(arrow, TutorialPoint(strip->GetItemWrapped(button)));
    arrow->SetShown(true);
}

void CTutorialOverlayScreen::AnchorSendArrow(std::int32_t hint, std::int32_t button, float angle)
{
    auto *sending = dynamic_cast<CZorbSpawningScreen *>(FindOpen(CZorbSpawningScreen::kName));
    CBouncyArrow *arrow = GetArrow(hint);
    if (arrow == nullptr)
        return;
    const std::vector<CZorbButton *> buttons =
        sending != nullptr ? sending->GetSetButtons() : std::vector<CZorbButton *>();
    // Also covers a closed send screen: the list is then empty, each index fails the test, and the
    // code below can use sending without a null check.
    if (button < 0 || static_cast<std::size_t>(button) >= buttons.size())
    {
        arrow->SetShown(false);
        return;
    }
    // The scroll position is reset before the button's centre is read, for the same reason as in
    // the tower strip.
    if (CDynamicScroller *scroller = sending->GetScroller())
        scroller->SetScrollPosition(0.0f);
    arrow->SetAngle(angle);
    CVec2 centre;
    // The button's world centre is preferred; if it cannot be given, the accumulated position of
    // the button stands in for it.
    PointArrowAt(arrow, buttons[static_cast<std::size_t>(button)]->GetWorldCentre(centre)
                            ? centre
                            : TutorialPoint(buttons[static_cast<std::size_t>(button)]));
    arrow->SetShown(true);
}

void CTutorialOverlayScreen::BlockPlacementAreas()
{
    auto *placement = dynamic_cast<PlacementScreen *>(FindOpen(kTutorialPlacement));
    if (placement == nullptr)
        return;
    const CVec2 *placer = nullptr;
    CVec2 spot;
    for (const STutorialPlacerStep &step : kTutorialPlacerSteps)
        if (IsHintActive(step.hint))
        {
            spot = GetSpot(step.spot);
            placer = &spot;
            break;
        }
    // No placement lesson is running, so the player builds freely. The four lesson spots are
    // fenced off, so that a tower built now does not stand where a later lesson wants its own.
    if (placer == nullptr)
    {
        for (std::size_t index = 0; index < kSpotOffsets.size(); ++index)
        {
            const CVec2 at = GetSpot(index);
            placement->AddBlockedArea(
                {at.x - kSpotBlockHalf, at.x + kSpotBlockHalf, at.y - kSpotBlockHalf, at.y + kSpotBlockHalf});
        }
        return;
    }
    const std::array<float, 4> *local = LocalBoard();
    if (local == nullptr)
        return;
    const std::array<float, 4> &board = *local;
    const float x0 = board[0];
    const float x1 = board[1];
    const float y0 = board[2];
    const float y1 = board[3];
    // Four strips cover everything except the marked square; they overlap in the corners, which
    // does no harm. On a board of 0 to 300 by 0 to 400 with the spot at (150, 200), a half size of
    // 20 would block x below 130 and above 170, and y below 180 and above 220, leaving a 40 by 40
    // hole.
    placement->AddBlockedArea({x0, placer->x - kPlacerHalf, y0, y1});
    placement->AddBlockedArea({x0, x1, y0, placer->y - kPlacerHalf});
    placement->AddBlockedArea({x0, x1, placer->y + kPlacerHalf, y1});
    placement->AddBlockedArea({placer->x + kPlacerHalf, x1, y0, y1});
    // The marked square may be partly taken by a tower standing beside it: a drop on it stands where it can.
    placement->SetDropArea({placer->x - kPlacerHalf, placer->x + kPlacerHalf, placer->y - kPlacerHalf,
                            placer->y + kPlacerHalf});
}

void CTutorialOverlayScreen::PutUpgradeMarkers()
{
    for (const std::uint32_t id : m_tutorialTowers)
    {
        const CBaseTower *tower = Tower(id);
        // Ids whose tower is gone, towers of another type and towers already at level 2 on path 0
        // get no marker, so the lesson does not wait for them.
        if (tower == nullptr || tower->m_properties.type != kRodaReraru || tower->GetUpgradeLevel(0) == 2)
            continue;
        SCompoundSprite *layout =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, kPlacerLayout) : nullptr;
        auto *marker = new CCompoundSprite(CVec2(), layout, nullptr);
        m_root.AddChild(marker);
        marker->SetPosition(CGameScreen::BoardToScreen(this, tower->GetPosition()));
        marker->SetShown(true);
        if (CAnimationSystem *animation = marker->GetAnimation())
        {
            animation->SetTime(kPausedAnimationTime, true);
            animation->Pause(true);
        }
        m_markers.push_back(marker);
    }
}

CCompoundSprite *CTutorialOverlayScreen::MarkerOn(const CBaseTower &tower) const
{
    const CVec2 at = CGameScreen::BoardToScreen(this, tower.GetPosition());
    for (CCompoundSprite *marker : m_markers)
    {
        // Markers carry no tower id, so they are matched by position, using the same
        // board-to-screen conversion that placed them. A hidden marker counts as finished and is
        // skipped.
        const CVec2 offset = marker->GetPosition() - at;
        if (marker->IsShown() && offset.x * offset.x + offset.y * offset.y <= kMarkerReachSquared)
            return marker;
    }
    return nullptr;
}

bool CTutorialOverlayScreen::LacksMarkedUpgrade(const CBaseTower *tower, std::int32_t path) const
{
    // The shown marker is part of the condition: once FinishMarker hides it, the tower no longer
    // counts as waiting, whatever its level is.
    return tower != nullptr && tower->m_properties.type == kRodaReraru && tower->GetUpgradeLevel(path) < kMarkedLevel &&
           MarkerOn(*tower) != nullptr;
}

bool CTutorialOverlayScreen::FinishMarker(const CBaseTower &tower)
{
    // The marker is hidden before the remaining ones are tested. With two marked towers the first
    // finished one returns false, and the second finds no marker left and returns true, which lets
    // the caller end the lesson. With no markers at all the answer is true at once.
    if (CCompoundSprite *marker = MarkerOn(tower))
        marker->SetShown(false);
    CloseUpgradeScreen();
    if (std::any_of(m_markers.begin(), m_markers.end(), [](const CCompoundSprite *m) { return m->IsShown(); }))
        return false;
    for (CCompoundSprite *marker : m_markers)
    {
        // Detached before deletion, since m_root would otherwise keep drawing and processing a
        // deleted child.
        m_root.RemoveChild(marker);
        delete marker;
    }
    m_markers.clear();
    return true;
}

void CTutorialOverlayScreen::CloseUpgradeScreen()
{
    if (CBaseScreen *upgrade = FindOpen(CTowerUpgradeScreen::kName))
        CBaseScreen::MarkForClose(upgrade);
    // On phones the range display of every local tower is switched off along with the menu;
    // tablets leave it as it is.
    if (Device() == eTablet || m_pSystemPointers == nullptr || m_pSystemPointers->m_pTowerManager == nullptr)
        return;
    for (CBaseTower *tower : m_pSystemPointers->m_pTowerManager->GetObjects())
        if (tower != nullptr)
            tower->SetShowRange(false);
}

// ---- What a waiting step still lacks -------------------------------------------------------------------

std::string CTutorialOverlayScreen::StepText(const char *key, const std::vector<LocFormat::SArgument> &args) const
{
    // Without localisation the text is empty, and UpdateStepGuide hides an empty note.
    return m_pLoc != nullptr ? m_pLoc->FormatChecked(key, m_pLoc->GetText(key), args) : std::string();
}

CTutorialOverlayScreen::SStepGuide CTutorialOverlayScreen::PlacementGuide() const
{
    // If no placer hint is active the note stays empty, and UpdateStepGuide takes that as leave to
    // try the upgrade guide instead.
    SStepGuide guide;
    for (const STutorialPlacerStep &step : kTutorialPlacerSteps)
    {
        if (!IsHintActive(step.hint))
            continue;
        guide.target = CGameScreen::BoardToScreen(this, GetSpot(step.spot));
        guide.aim = guide.target;
        guide.pointed = true;
        // A drop away from the spot is refused and the tower stays in the hand: the note says where it goes.
        if (FindOpen(kTutorialPlacement) != nullptr)
            guide.note = StepText(kDropText, {step.tower});
        else if (step.hint == 10)
            guide.note = StepText(kPlaceSecondText, {});
        else
            guide.note = StepText(kPlaceText, {step.tower});
        // One step at a time: the first active row of the table wins, as it does in
        // BlockPlacementAreas.
        break;
    }
    return guide;
}

CTutorialOverlayScreen::SStepGuide CTutorialOverlayScreen::UpgradeGuide(CTowerUpgradeScreen *upgrade) const
{
    SStepGuide guide;
    // Hint 11 runs two lessons. Together with hint 5 it teaches path 0, otherwise path 1;
    // UpdateStepGuide makes the same choice, and the two have to agree.
    const std::int32_t path = IsHintActive(5) ? 0 : 1;
    const CBaseTower *waiting = nullptr;
    for (const std::uint32_t id : m_tutorialTowers)
        if (LacksMarkedUpgrade(Tower(id), path))
        {
            waiting = Tower(id);
            break;
        }
    if (waiting == nullptr)
        return guide;
    const CBaseTower *open = upgrade != nullptr ? upgrade->GetTower() : nullptr;
    // True when no menu is open, or when it is open on a tower that needs nothing. The player is
    // then sent to the first waiting tower. Past this block both open and upgrade are non-null,
    // because a null tower lacks no marked upgrade.
    if (!LacksMarkedUpgrade(open, path))
    {
        guide.note = StepText(path == 0 ? kTapFirstPathText : kTapSecondPathText, {waiting->GetUpgradeLevel(path)});
        guide.target = CGameScreen::BoardToScreen(this, waiting->GetPosition());
        guide.aim = guide.target;
        guide.pointed = true;
        return guide;
    }
    guide.note = StepText(path == 0 ? kBuyFirstPathText : kBuySecondPathText, {open->GetUpgradeLevel(path)});
    for (CBaseButton *button : upgrade->GetButtons())
    {
        CVec2 centre;
        if (button != nullptr && button->GetName() == kPathButtons[path] && button->GetWorldCentre(centre))
        {
            guide.target = centre;
            // The target stays the true centre of the button, but the arrow aims at the same x on
            // the panel's top edge, since the menu would cover an arrow placed on the button.
            guide.aim = CVec2(centre.x, upgrade->GetPanelRect()[1]);
            guide.angle = kPanelArrowAngle;
            // The button can exist before its panel is drawn; until then the note shows without an
            // arrow.
            guide.pointed = upgrade->IsPanelDrawn();
        }
    }
    return guide;
}

void CTutorialOverlayScreen::UpdateStepGuide()
{
    auto *upgrade = dynamic_cast<CTowerUpgradeScreen *>(FindOpen(CTowerUpgradeScreen::kName));
    if (upgrade != nullptr && IsHintActive(11))
    {
        // Only the marked towers' upgrades on the lesson's path: money spent elsewhere would leave the step
        // waiting for upgrades the player can no longer pay.
        const std::int32_t path = IsHintActive(5) ? 0 : 1;
        // Evaluated again on each call, so switching the open menu from a waiting tower to a
        // finished one closes the button, and switching back opens it again.
        upgrade->SetAllowedUpgradeButton(LacksMarkedUpgrade(upgrade->GetTower(), path) ? kPathButtons[path]
                                                                                        : kNoButton);
    }
    SStepGuide guide;
    // While the tips screen is open the guide stays empty, which hides both note and arrow below.
    if (FindOpen(CTipsScreen::kName) == nullptr)
    {
        guide = PlacementGuide();
        if (guide.note.empty() && IsHintActive(11))
            guide = UpgradeGuide(upgrade);
    }
    // Created on first need and then reused; later steps change its text and visibility.
    if (m_stepNote == nullptr && !guide.note.empty())
    {
        m_stepNote = new CTextObject(NHudText::Font(m_pFontManager, kStepNoteFont), std::string());
        m_stepNote->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_root.AddChild(m_stepNote);
        RegisterText(kStepNoteName, m_stepNote);
    }
    // Layout is redone on a change of text, not each frame. If the local board cannot be found,
    // the text still changes but keeps the previous wrap width and position.
    if (m_stepNote != nullptr && m_stepNote->GetText() != guide.note)
    {
        const std::array<float, 4> *board = LocalBoard();
        if (board != nullptr)
        {
            const std::array<float, 4> screen = CGameScreen::BoardRectToScreen(this, *board);
            const float width = std::fabs(screen[1] - screen[0]);
            // Leaves a margin on both sides: a board 400 wide on screen wraps at 360. The lower
            // bound keeps the width positive on a very narrow board.
            m_stepNote->SetWrapWidth(true, std::max(kStepNoteMargin, width - 2.0f * kStepNoteMargin));
            // The smaller of the two y values is the top edge whichever way round the conversion
            // returns them.
            m_stepNote->SetPosition(std::round((screen[0] + screen[1]) / 2.0f),
                                    std::round(std::min(screen[2], screen[3]) + kStepNoteTop));
        }
        m_stepNote->SetText(guide.note);
        m_stepNote->SetShown(!guide.note.empty());
    }
    if (m_stepArrow == nullptr && guide.pointed)
    {
        SCompoundSprite *layout =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, kArrowLayout) : nullptr;
        // This arrow is kept apart from m_arrows, so HideArrow and ShowArrow do not reach it; the
        // guide alone decides when it shows.
        m_stepArrow = new CBouncyArrow(layout);
        m_root.AddChild(m_stepArrow);
    }
    if (m_stepArrow != nullptr)
    {
        if (guide.pointed)
        {
            // The angle goes first, because PointArrowAt reads it to work out the offset.
            m_stepArrow->SetAngle(guide.angle);
            PointArrowAt(m_stepArrow, guide.aim);
        }
        m_stepArrow->SetShown(guide.pointed);
    }
    m_stepTarget = guide.target;
}

// ---- The hint switch -----------------------------------------------------------------------------------

void CTutorialOverlayScreen::HandleEvent(STutorialEvent *event, bool &)
{
    // Out-of-range types are dropped here, which also keeps the shifts in ApplyHint within 0 to
    // 22.
    if (event == nullptr || event->m_step < 0 || event->m_step > kLastType)
        return;
    const bool on = event->m_value != 0;
    if (event->m_step <= kLastHint)
        ApplyHint(event->m_step, on);
    else
        ApplyNotification(event->m_step);
}

void CTutorialOverlayScreen::ApplyHint(std::int32_t type, bool on)
{
    // The bit is updated before anything else, so code called further down already sees the new
    // state through IsHintActive.
    if (on)
        m_activeHints |= 1u << type;
    else
        m_activeHints &= ~(1u << type);
    const eDevice device = Device();
    const bool phone = device != eTablet;
    // Switching off cleans up visuals for the hints listed here. Other hints merely lose their
    // bit; their arrows are hidden by the script handlers or by a notice.
    if (!on)
    {
        switch (type)
        {
        case 2:
        case 3:
        case 7:
        case 10:
        case 14:
        case 15:
            HidePlacer();
            break;
        case 11:
            // The markers are hidden but stay in m_markers and in m_root; FinishMarker or the
            // clean-up of the screen deletes them.
            for (CCompoundSprite *marker : m_markers)
                marker->SetShown(false);
            break;
        case 21:
        case 22:
            HideArrow(type);
            break;
        default:
            break;
        }
        return;
    }
    auto *selection = dynamic_cast<CTowerSelectionScreen *>(FindOpen(CTowerSelectionScreen::kName));
    auto *sending = dynamic_cast<CZorbSpawningScreen *>(FindOpen(CZorbSpawningScreen::kName));
    CGameHudScreen *hud = FindHud();
    // Shared by hints 1, 6 and 13, which differ in the item to point at and the tower to allow. On
    // a narrow phone just a hidden arrow is made, and notice 24 anchors it when the selection
    // panel is in use.
    const auto towerSelectionHint = [&](std::int32_t button, std::uint64_t allowed)
    {
        NewArrow(type, device == eTablet ? 90.0f : 180.0f, false);
        if (device == eNarrowPhone)
            return;
        AnchorTowerSelectionArrow(type, button, device == eTablet ? 90.0f : 180.0f);
        if (selection != nullptr)
        {
            selection->SetAllowedTowerType(allowed);
            if (device == eWidePhone)
                selection->SetPowerFilter(std::string());
        }
    };
    const auto hudButtonArrow = [&](std::int32_t arrowType, const char *button, const char *panel)
    {
        // An existing arrow is reused here, unlike in NewArrow, so posting hint 0 for each
        // placement lesson does not create a new arrow each time.
        CBouncyArrow *arrow = GetArrow(arrowType);
        if (arrow == nullptr)
            arrow = NewArrow(arrowType, 90.0f, false);
        CBaseButton *target = nullptr;
        if (hud != nullptr)
            for (CBaseButton *candidate : hud->GetButtons())
                if (candidate != nullptr && candidate->GetName() == button)
                    target = candidate;
        CVec2 centre;
        if (target != nullptr && target->GetWorldCentre(centre))
            PointArrowAt(arrow, centre);
        // There is no point in leading the player to a button whose panel is already open, so the
        // arrow stays hidden in that case.
        arrow->SetShown(target != nullptr && FindOpen(panel) == nullptr);
    };
    switch (type)
    {
    case 0:
        if (phone)
            hudButtonArrow(0, "Towers", CTowerSelectionScreen::kName);
        break;
    case 1:
        towerSelectionHint(0, kRodaReraru);
        break;
    case 6:
        towerSelectionHint(2, kVedeVorir);
        break;
    case 13:
        towerSelectionHint(1, kZadiDaviv);
        break;
    case 2:
        ShowPlacerAt(GetSpot(0));
        break;
    case 10:
        ShowPlacerAt(GetSpot(1));
        break;
    case 7:
        ShowPlacerAt(GetSpot(2));
        break;
    case 14:
        ShowPlacerAt(GetSpot(3));
        break;
    case 3:
        if (const CBaseTower *tower = FirstLocalTower())
            ShowPlacerAt(tower->GetPosition());
        break;
    case 15:
        if (const CBaseTower *tower = FirstLocalTower(kZadiDaviv))
            ShowPlacerAt(tower->GetPosition());
        break;
    case 4:
        // The arrow stays hidden for now: the button it belongs to is in the upgrade menu, and
        // notice 28 places and shows it.
        NewArrow(type, 90.0f, false);
        // LockInterface followed by UnlockInterface is the usual pair in this script. The lock
        // brings the locks and panel filters to a known state, and the unlock then opens just what
        // the step needs.
        LockInterface();
        UnlockInterface(true, true, "Quit", kRodaReraru);
        break;
    case 5:
    case 16:
        NewArrow(type, 90.0f, false);
        break;
    case 8:
        if (phone)
            hudButtonArrow(8, "Zorbs", CZorbSpawningScreen::kName);
        break;
    case 9:
    case 12:
    {
        // Room is made before the player is told to send: 3 sets for hint 9 and 2 for hint 12, the
        // same numbers that HandleEvent for the wave queue waits for.
        FreeSendQueueSlots(type == 9 ? 3 : 2);
        const std::int32_t button = type == 9 ? 0 : 2;
        if (device == eTablet)
        {
            if (CBaseScreen *upgrade = FindOpen(CTowerUpgradeScreen::kName))
                CBaseScreen::MarkForClose(upgrade);
        }
        NewArrow(type, device == eTablet ? 90.0f : 180.0f, false);
        // On a wide phone hint 9 gets a hidden arrow here and is anchored by notice 31, while hint
        // 12 is anchored at once. On a narrow phone both wait for the notice.
        if (device == eTablet || (device == eWidePhone && type == 12))
        {
            AnchorSendArrow(type, button, device == eTablet ? 90.0f : 180.0f);
            if (sending != nullptr)
            {
                sending->SetRequiredSetType(type == 9 ? kRedGroup1 : kBlackSpaced1);
                sending->SetRequiredButtonName(std::string());
            }
        }
        break;
    }
    case 11:
        PutUpgradeMarkers();
        break;
    case 17:
    case 20:
    {
        const std::uint64_t power = type == 17 ? kTowerBoostPower : kZorbBoostPower;
        // The power is made ready by the step itself, since the lesson cannot go on until it has
        // been fired.
        SPanelAction ready;
        ready.kind = SPanelAction::eKind::TutorialReadyPower;
        ready.slot = static_cast<std::int32_t>(power);
        Submit(ready);
        CBouncyArrow *arrow = NewArrow(type, device == eTablet ? (type == 17 ? -45.0f : 225.0f)
                                                               : (device == eWidePhone ? 180.0f : 0.0f),
                                       false);
        CPowerButton *button = nullptr;
        // A tablet has the power buttons on the HUD. On phones the tower boost sits in the
        // selection panel, so hint 17 looks there, while hint 20 finds no button here and its
        // arrow stays hidden until notice 31.
        if (device == eTablet && hud != nullptr)
        {
            for (CPowerButton *candidate : hud->GetPowerButtons())
                if (candidate != nullptr && candidate->GetPowerType() == power)
                    button = candidate;
            if (button != nullptr)
                hud->m_enabledButton = button->GetName();
        }
        else if (type == 17 && selection != nullptr)
        {
            button = selection->FindPowerButton(power);
            if (button != nullptr)
                selection->SetPowerFilter(button->GetName());
            selection->SetAllowedTowerType(0);
        }
        else if (type == 20 && sending != nullptr)
        {
            sending->SetRequiredSetType(0);
        }
        CVec2 centre;
        if (button != nullptr && button->GetWorldCentre(centre))
        {
            PointArrowAt(arrow, centre);
            arrow->SetShown(true);
        }
        break;
    }
    case 18:
    {
        if (device == eTablet)
            if (CBaseScreen *upgrade = FindOpen(CTowerUpgradeScreen::kName))
                CBaseScreen::MarkForClose(upgrade);
        CBouncyArrow *arrow = NewArrow(type, device == eTablet ? 90.0f : 180.0f, false);
        if (device == eNarrowPhone)
            break;
        CToggleButton *camo = sending != nullptr ? sending->GetCamoToggle() : nullptr;
        if (sending != nullptr)
        {
            sending->SetRequiredButtonName(kTutorialCamo);
            if (CDynamicScroller *scroller = sending->GetScroller())
                scroller->SetScrollPosition(0.0f);
        }
        CVec2 centre;
        if (camo != nullptr && device == eTablet && camo->GetWorldCentre(centre))
            PointArrowAt(arrow, centre);
        const bool camoOn = camo != nullptr && camo->IsOn();
        arrow->SetShown(camo != nullptr && !camoOn);
        // The lesson moves on when camo is pressed. If the toggle is already on there is no press
        // to wait for, so the event is sent from here, and its handler goes on to hint 19.
        if (camoOn && m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
            m_pSystemPointers->m_pEventManager->SendEvent(new CCamoPressed(true));
        break;
    }
    case 19:
    {
        // Three slots for three camouflaged sets, the count the queue handler expects before it
        // ends hint 19.
        FreeSendQueueSlots(3);
        if (device == eTablet)
            if (CBaseScreen *upgrade = FindOpen(CTowerUpgradeScreen::kName))
                CBaseScreen::MarkForClose(upgrade);
        const float angle = device == eTablet ? 90.0f : device == eWidePhone ? 180.0f : 0.0f;
        NewArrow(type, angle, false);
        AnchorSendArrow(type, 1, angle);
        if (sending != nullptr)
        {
            sending->SetRequiredButtonName(kTutorialSends);
            sending->SetRequiredSetType(kPinkSpaced1);
        }
        break;
    }
    case 21:
    case 22:
    {
        // Hints 21 and 22 point at the money and income texts and show at once. They stay up while
        // their tip is open and are switched off by posting the hint with false.
        CBouncyArrow *arrow = NewArrow(type, 90.0f, true);
        CCashDisplay *cash = hud != nullptr && hud->GetWidgets() != nullptr ? hud->GetWidgets()->GetCash() : nullptr;
        CTextObject *readout =
            cash == nullptr ? nullptr : type == 21 ? cash->GetMoneyText() : cash->GetIncomeText();
        const float left = type == 21 ? 20.0f : device == eTablet ? 20.0f : 15.0f;
        if (readout != nullptr)
        {
            const CVec2 at = TutorialPoint(readout);
            arrow->SetPosition(at.x - left, at.y);
        }
        break;
    }
    default:
        break;
    }
}

void CTutorialOverlayScreen::ApplyNotification(std::int32_t type)
{
    const eDevice device = Device();
    const bool phone = device != eTablet;
    // The tables in notice 24 run parallel to this list: entry i gives the allowed tower and strip
    // item of hint i. A change of order here has to be made there as well. Hint 17 has no strip
    // item.
    const std::int32_t selectionHints[] = {1, 6, 13, 17};
    // Notice 31 holds parallel tables for this list, in this order: hint 12, for example, is entry
    // 1 and goes with kBlackSpaced1 and button 2. Hints 18 and 20 have no set button, hence -1.
    const std::int32_t sendHints[] = {9, 12, 19, 18, 20};
    switch (type)
    {
    case 23:
        HideArrow(0);
        break;
    case 24:
    {
        auto *selection = dynamic_cast<CTowerSelectionScreen *>(FindOpen(CTowerSelectionScreen::kName));
        const std::uint64_t allowed[] = {kRodaReraru, kVedeVorir, kZadiDaviv, 0};
        const std::int32_t buttons[] = {0, 2, 1, -1};
        for (std::size_t i = 0; i < 4; ++i)
        {
            const std::int32_t hint = selectionHints[i];
            if (!IsHintActive(hint))
                continue;
            CPowerButton *power = selection != nullptr && hint == 17 ? selection->FindPowerButton(kTowerBoostPower)
                                                                      : nullptr;
            if (selection != nullptr)
            {
                selection->SetAllowedTowerType(allowed[i]);
                if (hint == 17 && phone && power != nullptr)
                    selection->SetPowerFilter(power->GetName());
            }
            if (GetArrow(hint) == nullptr)
                continue;
            if (hint == 17)
            {
                CVec2 centre;
                const bool found = phone && power != nullptr && power->GetWorldCentre(centre);
                if (found)
                    PointArrowAt(GetArrow(hint), centre);
                // The boost arrow is shown only when its button has a known position; the other
                // hints on phones are anchored anew, and on tablets they were anchored when the
                // hint was applied.
                ShowArrow(hint, found);
            }
            else if (phone)
            {
                AnchorTowerSelectionArrow(hint, buttons[i], 180.0f);
            }
            else
            {
                ShowArrow(hint, true);
            }
        }
        break;
    }
    case 25:
        // The arrow to the towers button comes back unless a tower is being placed, in which case
        // the player has already got what that arrow asks for.
        if (FindOpen(kTutorialPlacement) == nullptr && IsHintActive(0) && phone)
            ShowArrow(0, true);
        for (const std::int32_t hint : selectionHints)
            if (IsHintActive(hint))
                HideArrow(hint);
        break;
    case 26:
        if (phone && IsHintActive(0))
            HideArrow(0);
        if (device != eNarrowPhone)
            for (const std::int32_t hint : selectionHints)
                if (IsHintActive(hint))
                    HideArrow(hint);
        // Fences the board for the placement screen that is open now: around the lesson's square
        // if a placer hint is active, otherwise over the reserved spots.
        BlockPlacementAreas();
        break;
    case 27:
        // The counterpart of notice 26: what was hidden for the placement returns, but the towers
        // arrow does so only while the selection panel is closed.
        if (phone && IsHintActive(0))
            ShowArrow(0, FindOpen(CTowerSelectionScreen::kName) == nullptr);
        if (device != eNarrowPhone && FindOpen(CTowerSelectionScreen::kName) != nullptr)
            for (const std::int32_t hint : selectionHints)
                if (IsHintActive(hint))
                    ShowArrow(hint, true);
        break;
    case 28:
    {
        // The placer was marking the tower to tap. With the menu up the next target is a button,
        // so the marker goes; OnUpgradeScreenClosed brings it back if nothing was bought.
        if (IsHintActive(3) || IsHintActive(15))
            HidePlacer();
        auto *upgrade = dynamic_cast<CTowerUpgradeScreen *>(FindOpen(CTowerUpgradeScreen::kName));
        const auto anchor = [&](std::int32_t hint, const char *buttonName)
        {
            if (upgrade != nullptr)
                upgrade->SetAllowedUpgradeButton(buttonName);
            CBouncyArrow *arrow = GetArrow(hint);
            CBaseButton *button = nullptr;
            if (upgrade != nullptr)
                for (CBaseButton *candidate : upgrade->GetButtons())
                    if (candidate != nullptr && candidate->GetName() == buttonName)
                        button = candidate;
            CVec2 centre;
            if (arrow != nullptr && button != nullptr && button->GetWorldCentre(centre))
            {
                arrow->SetAngle(90.0f);
                PointArrowAt(arrow, centre);
            }
            ShowArrow(hint, true);
        };
        if (IsHintActive(4))
            anchor(4, "SecondUpgrade");
        if (IsHintActive(5))
            anchor(5, "FirstUpgrade");
        if (IsHintActive(16))
            anchor(16, "FirstUpgrade");
        // Has to follow the anchor calls. When hint 11 is active, the guide replaces the button
        // allowed by anchor with a choice made for the open tower, which may be none. Calling it
        // here applies that at once instead of in the next frame.
        UpdateStepGuide();
        break;
    }
    case 29:
        OnUpgradeScreenClosed();
        break;
    case 30:
        HideArrow(8);
        break;
    case 31:
    {
        if (phone && IsHintActive(8))
            HideArrow(8);
        auto *sending = dynamic_cast<CZorbSpawningScreen *>(FindOpen(CZorbSpawningScreen::kName));
        const std::uint32_t sets[] = {kRedGroup1, kBlackSpaced1, kPinkSpaced1, 0, 0};
        const std::int32_t buttons[] = {0, 2, 1, -1, -1};
        for (std::size_t i = 0; i < 5; ++i)
        {
            const std::int32_t hint = sendHints[i];
            if (!IsHintActive(hint))
                continue;
            if (sending != nullptr)
            {
                // Entry 0 lifts the set filter. That suits hint 18, where the camo toggle is
                // wanted, and hint 20, where a power is wanted.
                sending->SetRequiredSetType(sets[i]);
                if (hint == 19)
                    sending->SetRequiredButtonName(kTutorialSends);
                else if (hint == 18)
                    sending->SetRequiredButtonName(kTutorialCamo);
            }
            if (GetArrow(hint) == nullptr)
                continue;
            // On phones the panel was not necessarily there when the hint was applied, so the
            // arrow is anchored now; on tablets it already has its place and is just shown.
            if (phone && buttons[i] >= 0)
                AnchorSendArrow(hint, buttons[i], device == eWidePhone ? 180.0f : 0.0f);
            else
                ShowArrow(hint, true);
        }
        break;
    }
    case 32:
        if (phone && IsHintActive(8))
            ShowArrow(8, true);
        for (const std::int32_t hint : sendHints)
            if (IsHintActive(hint))
                HideArrow(hint);
        break;
    default:
        break;
    }
}

// ---- The script ----------------------------------------------------------------------------------------

void CTutorialOverlayScreen::HandleEvent(CTipScreenClosedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // Both levels of path 0 for one tower. Tip 21 grants it twice, for two towers.
    const std::uint32_t roda0 = UpgradePrice(kRodaReraru, 0, 0) + UpgradePrice(kRodaReraru, 0, 1);
    // Pays for the second tower and for bringing both towers to level 2 on path 1: the new tower
    // needs both levels, the first already has level 1. With a tower at 170 and upgrades at 50 and
    // 80 that makes 170 + 50 + 160 = 380.
    const std::uint32_t secondTowerMoney =
        TowerCost(kRodaReraru) + UpgradePrice(kRodaReraru, 1, 0) + 2 * UpgradePrice(kRodaReraru, 1, 1);
    switch (event->m_tip)
    {
    case 0:
        PostTip(1);
        break;
    case 1:
        // Enough for the one tower asked for. The money is granted before the controls are opened,
        // so the purchase is not refused for lack of cash.
        GrantTutorialMoney(TowerCost(kRodaReraru));
        LockInterface();
        UnlockInterface(false, true, "Towers", 0);
        PostHint(2, true);
        PostHint(1, true);
        PostHint(0, true);
        break;
    case 2:
        // Tips 2 to 4 form a chain: the money arrow stands during tip 3 and the income arrow
        // during tip 4, and closing each tip removes its arrow and brings up the next tip.
        PostHint(21, true);
        PostTip(3);
        break;
    case 3:
        PostHint(21, false);
        PostHint(22, true);
        PostTip(4);
        break;
    case 4:
        PostHint(22, false);
        PostTip(6);
        break;
    case 5:
        break;
    case 6:
        GrantTutorialMoney(UpgradePrice(kRodaReraru, 1, 0));
        LockInterface();
        UnlockInterface(true, true, "Quit", 0);
        // Hint 3 marks the tower to tap and hint 4 the button to press. The pair ends in
        // OnUpgradeScreenClosed, not here.
        PostHint(3, true);
        PostHint(4, true);
        break;
    case 7:
    case 9:
        LockInterface();
        UnlockInterface(false, true, "Quit", 0);
        Resume();
        break;
    case 8:
        GrantTutorialMoney(TowerCost(kVedeVorir));
        LockInterface();
        UnlockInterface(false, true, "Towers", 0);
        PostHint(7, true);
        PostHint(6, true);
        PostHint(0, true);
        break;
    case 10:
        GrantTutorialMoney(SetCost(kRedGroup1, 3.0f));
        LockInterface();
        UnlockInterface(false, true, "Zorbs", 0);
        PostHint(9, true);
        PostHint(8, true);
        break;
    case 11:
        PostTip(12);
        break;
    case 13:
        GrantTutorialMoney(secondTowerMoney);
        LockInterface();
        UnlockInterface(false, true, "Towers", 0);
        // Has to come after UnlockInterface, which has just written 0 to this field.
        if (CGameHudScreen *hud = FindHud())
            hud->m_selectableTowerType = kRodaReraru;
        PostHint(10, true);
        PostHint(1, true);
        PostHint(0, true);
        break;
    case 14:
        LockInterface();
        // End of a lesson: HUD and panels are both freed and the match goes on, unlike the steps
        // above, which open a single control.
        UnlockInterface(true, true, std::string(), 0);
        ClearPanelRestrictions();
        Resume();
        break;
    case 15:
        GrantTutorialMoney(SetCost(kBlackSpaced1, 2.0f));
        LockInterface();
        UnlockInterface(false, true, "Zorbs", 0);
        PostHint(8, true);
        PostHint(12, true);
        break;
    case 16:
        GrantTutorialMoney(TowerCost(kZadiDaviv));
        LockInterface();
        UnlockInterface(false, true, "Towers", 0);
        PostHint(14, true);
        PostHint(13, true);
        PostHint(0, true);
        break;
    case 17:
        GrantTutorialMoney(UpgradePrice(kZadiDaviv, 0, 0) + UpgradePrice(kZadiDaviv, 0, 1));
        LockInterface();
        UnlockInterface(true, true, "Quit", 0);
        if (CGameHudScreen *hud = FindHud())
            hud->m_selectableTowerType = kZadiDaviv;
        PostHint(15, true);
        PostHint(16, true);
        break;
    case 21:
    {
        GrantTutorialMoney(2 * roda0);
        // The step ends through upgrade events. If no recorded tower is still below level 2 on
        // path 0, such an event might not come, so the script moves straight on to tip 22.
        const bool due = std::any_of(m_tutorialTowers.begin(), m_tutorialTowers.end(),
                                     [this](std::uint32_t id)
                                     {
                                         const CBaseTower *tower = Tower(id);
                                         return tower != nullptr && tower->m_properties.type == kRodaReraru &&
                                                tower->GetUpgradeLevel(0) < 2;
                                     });
        LockInterface();
        if (due)
        {
            UnlockInterface(true, true, "Quit", 0);
            if (CGameHudScreen *hud = FindHud())
                hud->m_selectableTowerType = kRodaReraru;
            // Hint 11 puts the markers up, and hint 5 makes path 0 the taught one; hint 11 on its
            // own is read as the path 1 lesson.
            PostHint(11, true);
            PostHint(5, true);
        }
        else
        {
            PostTip(22);
        }
        break;
    }
    case 22:
        LockInterface();
        UnlockInterface(false, true, "Towers", 0);
        PostHint(0, true);
        PostHint(17, true);
        break;
    case 23:
        GrantTutorialMoney(SetCost(kPinkSpaced1, 3.0f * 4.0f));
        LockInterface();
        UnlockInterface(false, true, "Zorbs", 0);
        PostHint(8, true);
        PostHint(18, true);
        break;
    case 24:
        LockInterface();
        UnlockInterface(false, true, "Zorbs", 0);
        PostHint(8, true);
        PostHint(20, true);
        break;
    case 25:
    case 26:
        LeaveMatch();
        break;
    default:
        // Tips without a case of their own, such as 12, 18, 19 and 20, are plain messages: closing
        // them just continues the match.
        Resume();
        break;
    }
}

void CTutorialOverlayScreen::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    CBaseTower *tower = event != nullptr ? event->m_tower : nullptr;
    if (tower == nullptr)
        return;
    // Towers of the placement lessons cannot be sold, because later steps upgrade these very
    // towers. Their ids are recorded for the markers. Towers built outside a lesson get neither
    // treatment.
    if (IsHintActive(2) || IsHintActive(7) || IsHintActive(10) || IsHintActive(14))
    {
        tower->m_sellable = false;
        m_tutorialTowers.push_back(tower->GetId());
    }
    const std::uint64_t type = tower->m_properties.type;
    if (type == kRodaReraru && IsHintActive(2))
    {
        if (IsHintActive(1))
            HideArrow(1);
        HidePlacer();
        // Cleared directly and not by posting, so the hints are gone before the interface is
        // locked again and before any later notice looks at them.
        ClearBits({0, 1, 2});
        Resume();
        LockInterface();
        UnlockInterface(false, true, "Quit", 0);
    }
    else if (type == kVedeVorir && IsHintActive(7))
    {
        if (IsHintActive(6))
            HideArrow(6);
        HidePlacer();
        ClearBits({0, 6, 7});
        LockInterface();
        UnlockInterface(false, true, "Quit", 0);
        PostTip(9);
    }
    else if (type == kRodaReraru && IsHintActive(10))
    {
        HidePlacer();
        ClearBits({0, 1, 10});
        LockInterface();
        UnlockInterface(true, true, "Quit", 0);
        // The second tower leads into the path 1 lesson: hint 11 marks the recorded towers and
        // hint 4 shows the button's arrow. Without hint 5, path 1 is the one taught.
        PostHint(11, true);
        PostHint(4, true);
    }
    else if (type == kZadiDaviv && IsHintActive(14))
    {
        HidePlacer();
        ClearBits({0, 13, 14});
        LockInterface();
        UnlockInterface(false, true, "Quit", 0);
        PostTip(17);
    }
}

void CTutorialOverlayScreen::HandleEvent(CTowerUpgradedEvent *event, bool &)
{
    CBaseTower *tower = event != nullptr ? event->m_tower : nullptr;
    if (tower == nullptr)
        return;
    // The order of these tests matters. Hints 5 and 11 are active together in the path 0 lesson,
    // and 11 and 4 together in the path 1 lesson, so the more specific hint is asked first.
    if (IsHintActive(5))
    {
        // FinishMarker is reached only by a tower at level 2, and it returns false while another
        // marked tower is unfinished; until then the lesson goes on.
        if (tower->GetUpgradeLevel(0) != 2 || !FinishMarker(*tower))
            return;
        HideArrow(5);
        ClearBits({5, 11});
        LockInterface();
        PostTip(22);
    }
    else if (IsHintActive(11))
    {
        if (tower->GetUpgradeLevel(1) != 2 || !FinishMarker(*tower))
            return;
        if (IsHintActive(4))
            HideArrow(4);
        ClearBits({0, 1, 4, 10, 11});
        LockInterface();
        PostTip(14);
    }
    else if (IsHintActive(4))
    {
        // The first upgrade lesson merely closes the menu here. The closing is reported as notice
        // 29, and OnUpgradeScreenClosed checks the level and ends the step.
        CloseUpgradeScreen();
    }
    else if (IsHintActive(16))
    {
        if (tower->GetUpgradeLevel(0) != 2)
            return;
        CloseUpgradeScreen();
        HideArrow(16);
        ClearBits({15, 16});
        LockInterface();
        UnlockInterface(true, true, std::string(), 0);
        ClearPanelRestrictions();
        Resume();
    }
}

void CTutorialOverlayScreen::OnUpgradeScreenClosed()
{
    // An upgrade screen that is still open under the HUD means the menu has moved to another tower
    // rather than gone away, so the hints stay as they are.
    if (CGameHudScreen *hud = FindHud())
        for (CBaseScreen *child : hud->GetChildren())
            if (child != nullptr && child->GetName() == CTowerUpgradeScreen::kName && TutorialOpen(child))
                return;
    const CBaseTower *first = FirstLocalTower();
    if (first == nullptr)
        return;
    // Nothing has been bought on path 1 of the first tower, so a running hint 3 or 4 is not done:
    // the tower is marked again and the button arrow is hidden until the menu reopens.
    if (first->GetUpgradeLevel(1) == 0)
    {
        if (IsHintActive(3))
            ShowPlacerAt(first->GetPosition());
        if (first->GetUpgradeLevel(0) == 2)
        {
            if (IsHintActive(15))
                HidePlacer();
            if (IsHintActive(16))
            {
                HideArrow(16);
                ClearBits({15, 16});
                LockInterface();
                Resume();
            }
        }
        else
        {
            if (IsHintActive(15))
                if (const CBaseTower *zadi = FirstLocalTower(kZadiDaviv))
                    ShowPlacerAt(zadi->GetPosition());
            if (IsHintActive(16))
                HideArrow(16);
        }
        if (IsHintActive(4))
            HideArrow(4);
        if (IsHintActive(5))
            HideArrow(5);
        return;
    }
    if (IsHintActive(5))
        HideArrow(5);
    if (IsHintActive(3))
        HidePlacer();
    // The upgrade was bought, so the step ends here: the placer and arrow go, both bits are
    // cleared, and tip 7 carries on.
    if (IsHintActive(4))
    {
        HideArrow(4);
        ClearBits({3, 4});
        PostTip(7);
    }
}

void CTutorialOverlayScreen::HandleEvent(CRoundStartedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    const std::int32_t round = event->m_roundNumber;
    // Until tip 10 has been seen, the only round of interest is the one that unlocks the first
    // set; the later tips are not considered.
    if (!IsTipSeen(10))
    {
        if (round == UnlockRound(kRedGroup1))
            PostTip(10);
        return;
    }
    struct SRoundTip
    {
        std::int32_t tip;
        std::int32_t round;
    };
    const SRoundTip chain[] = {
        {15, UnlockRound(kBlackSpaced1)}, {18, 8}, {19, UnlockRound(kLeadSpaced1)}, {20, 12}};
    for (const SRoundTip &entry : chain)
    {
        if (IsTipSeen(entry.tip))
            continue;
        if (round == entry.round)
        {
            PostTip(entry.tip);
            CloseToolScreens();
        }
        // Just the first unseen tip is looked at in each round, which keeps the tips in order. If
        // 15 is seen and 18 is not, for instance, round 8 posts 18 and any other round does
        // nothing, even one belonging to tip 19 or 20.
        return;
    }
}

void CTutorialOverlayScreen::HandleEvent(CZorbWaveQueueChanged *event, bool &)
{
    const std::vector<CZorbWave *> *queue = event != nullptr ? event->m_pQueue : nullptr;
    if (queue == nullptr)
        return;
    // Common end of the three sending lessons. Bit 8 is cleared along with the lesson's own, since
    // the arrow to the send button belongs to the same step.
    const auto finish = [this](std::int32_t hint, std::int32_t tip)
    {
        if (Device() == eNarrowPhone)
            if (CBaseScreen *sending = FindOpen(CZorbSpawningScreen::kName))
                CBaseScreen::MarkForClose(sending);
        HideArrow(hint);
        ClearBits({8, hint});
        LockInterface();
        PostTip(tip);
    };
    const auto count = [queue](const auto &test)
    { return static_cast<std::size_t>(std::count_if(queue->begin(), queue->end(), test)); };
    // Hint 9 counts all queued waves, hint 12 just the black ones, and hint 19 the pink ones with
    // camo. Each needs the exact number, not at least that many.
    if (IsHintActive(9))
    {
        if (queue->size() == 3)
            finish(9, 11);
    }
    else if (IsHintActive(12))
    {
        if (count([](const CZorbWave *wave) { return wave != nullptr && wave->GetInfo().type == kBlackZorb; }) == 2)
            finish(12, 16);
    }
    else if (IsHintActive(19))
    {
        if (count([](const CZorbWave *wave)
                  { return wave != nullptr && wave->GetInfo().type == kPinkZorb && wave->GetInfo().camo; }) == 3)
            finish(19, 24);
    }
}

void CTutorialOverlayScreen::HandleEvent(CZorbEscapedEvent *, bool &)
{
    // Counts escapes from the start, whatever tips were seen. The value before the increment is
    // tested, so the first escape does not trigger the tip; from the second one on it can, once
    // tip 12 has been seen and as long as 13 has not.
    const std::int32_t before = m_escapes++;
    if (before < 1 || !IsTipSeen(12) || IsTipSeen(13))
        return;
    GrantTutorialMoney(TowerCost(kRodaReraru) + UpgradePrice(kRodaReraru, 1, 0) +
                       2 * UpgradePrice(kRodaReraru, 1, 1));
    PostTip(13);
}

void CTutorialOverlayScreen::HandleEvent(CZorbPoppedEvent *, bool &) { PostTip(2); }

void CTutorialOverlayScreen::HandleEvent(CCashBonusGiven *, bool &)
{
    const CGameProfile *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameProfile : nullptr;
    // Tip 8 asks the player to buy a tower, so it waits until the money covers the cost. The test
    // is made each time a cash bonus arrives.
    if (profile != nullptr && IsTipSeen(7) && !IsTipSeen(8) &&
        profile->m_money >= static_cast<double>(TowerCost(kVedeVorir)))
        PostTip(8);
}

void CTutorialOverlayScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentSentZorbWave> *event, bool &)
{
    const SOpponentSentZorbWave *record = event != nullptr ? event->GetRecord() : nullptr;
    // Reacts to the first camouflaged wave only; once tip 21 has been seen, later waves pass
    // without a tip.
    if (record == nullptr || IsTipSeen(21) || record->IsCamo == 0)
        return;
    CloseToolScreens();
    PostTip(21);
}

void CTutorialOverlayScreen::HandleEvent(CTowerBoostFiredEvent *, bool &)
{
    if (!IsHintActive(17))
        return;
    HideArrow(17);
    // Open panels go before tip 23 appears, and the lock after them keeps the player from opening
    // others until the tip is closed.
    CloseToolScreens();
    ClearBits({0, 17});
    LockInterface();
    PostTip(23);
}

void CTutorialOverlayScreen::HandleEvent(CZorbBoostFiredEvent *, bool &)
{
    if (!IsHintActive(20))
        return;
    HideArrow(20);
    CloseToolScreens();
    ClearBits({8, 20});
    LockInterface();
    // This ends the last sending lesson, so the whole interface is freed and the match goes on
    // without a further tip.
    UnlockInterface(true, true, std::string(), 0);
    ClearPanelRestrictions();
    Resume();
}

void CTutorialOverlayScreen::HandleEvent(CCamoPressed *event, bool &)
{
    // Switching camo off, or pressing it outside the lesson, changes nothing.
    if (event == nullptr || !event->m_on || !IsHintActive(18))
        return;
    HideArrow(18);
    ClearBits({18});
    // Bit 8 stays set, because the player still has to use the send panel; the end of hint 19
    // clears it.
    PostHint(19, true);
}

void CTutorialOverlayScreen::HandleEvent(CWonGameEvent *, bool &)
{
    // The match is left when this tip is closed, in the tip handler, so the player can read it
    // first.
    PostTip(25);
    MarkPlayed();
}

void CTutorialOverlayScreen::HandleEvent(CLostGameEvent *event, bool &)
{
    // A tip that is open when the match is lost is closed, so that it does not stay over the end
    // of the match.
    if (auto *tips = dynamic_cast<CPopupScreenBase *>(FindOpen("TipsPopup")))
        tips->SetPopupState(CPopupScreenBase::ePopup_Closing);
    // Recorded before a possible LeaveMatch, so the tutorial counts as played whichever way the
    // match ends.
    MarkPlayed();
    if (event != nullptr && event->m_reason == 2)
        LeaveMatch();
}
