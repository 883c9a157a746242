// What the controllers report on the whole match, the local side's statistics and the sandbox HUD's services.
// Every peer value is checked where it enters: a refusal logs one line and drops the record.
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Game/Definitions/Data/GameValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int kNetworkAnalyticsGroup = 2;
constexpr unsigned kNetworkAnalyticsBackEnds = 2;
// Both ends are counted by the tower-spawned handler: type 1 is skipped, 2 and 0x400000 are
// counted, and a type above 0x400000 is skipped.
constexpr std::uint64_t kNetworkCountedTowerLow = 2;
constexpr std::uint64_t kNetworkCountedTowerHigh = 0x400000;
constexpr std::int32_t kNetworkIncomeChangeKind = 4;
// Floor for the countdown after a disconnect: an accepted delay of 0 s still counts down from 1 s.
constexpr float kNetworkLeastResumeCountdown = 1.0f;
// Lower end of the clamp on an announced start, so a start that already lies in the past still
// becomes a small positive delay.
constexpr double kNetworkLeastStartDelay = 0.0001;
constexpr float kNetworkOpponentDoneDelay = 4.0f;
constexpr float kNetworkShortBreakDelay = 1.0f;
constexpr float kNetworkBlankPriority = -5.0f;
// Used as a lookup key for a child screen, so it has to equal the name that screen is registered
// under; the lookup just finds nothing otherwise.
constexpr const char *kNetworkDisconnectScreen = "DisconnectScreen";
constexpr const char *kNetworkBlankScreen = "BlankScreen";
constexpr const char *kNetworkGameRunning = "Game Running";
// The stop-spectating reasons of a watched match's end.
constexpr std::uint32_t kNetworkWatchedDied = 1;
constexpr std::uint32_t kNetworkWatchedSurrendered = 2;
constexpr std::uint32_t kNetworkWatchedGone = 3;
// The win reasons of the local side.
constexpr std::uint32_t kNetworkWinDied = 0;
constexpr std::uint32_t kNetworkWinGone = 1;
constexpr std::uint32_t kNetworkWinSurrendered = 2;
constexpr std::uint32_t kNetworkWinSurrenderedOther = 3;
// A reason carried by the surrender record, not a win reason: reason 4 maps to win reason 3, and
// every other value maps to win reason 2.
constexpr std::int32_t kNetworkSurrenderOther = 4;

// The match's running time in whole milliseconds, as the timing report gives it.
std::uint64_t MatchDurationMs(double seconds)
{
    // Written as a negated comparison so that NaN takes this branch along with zero and negative
    // times; converting NaN to an integer would be undefined.
    if (!(seconds > 0.0))
        return 0;
    // The cap keeps the conversion in range even for an infinite time: 1e9 s gives 1e12 ms, which
    // fits 64 bits. Fractions of a millisecond are cut, so 12.3456 s gives 12345.
    return static_cast<std::uint64_t>(std::min(seconds, 1.0e9) * 1000.0);
}

bool NetworkLoadoutSound(const std::vector<std::string> &names)
{
    // The count is tested first, so an oversized list is refused without reading its names. An
    // empty list passes, since all_of is true for no elements.
    return names.size() <= CGameScreen::kMaxPeerLoadout &&
           std::all_of(names.begin(), names.end(), [](const std::string &name) { return CGameScreen::IsPeerName(name); });
}
} // namespace

// ---- Peer checks ----

bool CGameScreen::IsZorbSetTypeValid(std::uint32_t type)
{
    // Set types are flags and a record must name exactly one: 4 passes, while 6 (binary 110) has
    // two bits and is refused. A negative value such as -1 arrives here with all 32 bits set and
    // fails as well.
    return type != 0 && type <= kMaxZorbSetType && std::has_single_bit(type);
}

bool CGameScreen::IsPeerName(const std::string &name)
{
    // The length is counted in bytes. A single dot is allowed inside a name, but two in a row are
    // not.
    if (name.empty() || name.size() > kMaxPeerNameBytes || name.find("..") != std::string::npos)
        return false;
    // Plain ranges are compared instead of calling isalnum, so the result does not depend on the
    // locale and bytes above 127 are simply refused. Slashes, quotes and percent signs are outside
    // the set too: "a b-1" passes, "a/b" does not.
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
               u == '.' || u == ' ';
    });
}

bool CGameScreen::IsTickSound(const LegacyNet::CGameNetTickMessage &tick)
{
    // Finite values are required first, because the tick's numbers go on into the profile, the
    // sync factor and integer casts. Cash may not be negative but income may, within the same
    // limit. The money limits are inclusive, the latency limit is not.
    return std::isfinite(tick.GameTime) && std::isfinite(tick.Cash) && std::isfinite(tick.Income) &&
           tick.Cash >= 0.0 && tick.Cash <= kMaxTickMoney && std::fabs(tick.Income) <= kMaxTickMoney &&
           tick.LatencyMs < kMaxTickLatencyMs;
}

double CGameScreen::ResumeDelayOf(const SDisconnectHostResume &record)
{
    // The record carries the bit pattern of a double in an integer field, so the bits are
    // reinterpreted, not converted: 0x4008000000000000 reads as 3.0. Any pattern can come out, NaN
    // and infinity included, so the caller has to check the range.
    return std::bit_cast<double>(record.ResumeValue);
}

// ---- The local side's statistics ----

void CGameScreen::HandleEvent(CZorbPoppedEvent *event, bool &)
{
    // The map entry for a type is created at zero by its first pop, so a type that was never
    // popped has no entry.
    if (event != nullptr && event->m_zorb != nullptr && event->m_zorb->m_pInfo != nullptr)
        ++m_popsByType[event->m_zorb->m_pInfo->type];
}

void CGameScreen::HandleEvent(CTowerBoostFiredEvent *, bool &) { ++m_towerBoostsFired; }

void CGameScreen::HandleEvent(CZorbBoostFiredEvent *, bool &) { ++m_zorbBoostsFired; }

void CGameScreen::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    if (event == nullptr || event->m_tower == nullptr)
        return;
    const std::uint64_t type = event->m_tower->m_properties.type;
    // Types outside the counted range leave no entry in the map at all.
    if (type >= kNetworkCountedTowerLow && type <= kNetworkCountedTowerHigh)
        ++m_towersByType[type];
}

void CGameScreen::HandleEvent(CQueueGamePopup *event, bool &)
{
    if (event != nullptr)
        QueuePopUp(event->Take());
}

void CGameScreen::HandleEvent(CPowerPlayedEvent *, bool &) {}

// ---- What the controllers report on the whole match ----

CGameSystemPointers *CGameScreen::Receiving(std::int32_t side) const
{
    // Sides are 0 and 1, so 1 - side is the other one; the side is checked before it is used as an
    // index. The result is null for a bad side and also when that side has no bundle, so callers
    // test it once for both.
    return IsSide(side) ? m_bundles[1 - side] : nullptr;
}

// Turns a peer's wave record into a wave on the opposite side. The type flag is translated to a
// set name, the name to a set definition, and that definition goes to the receiving side's round
// manager under the sender's wave id.
void CGameScreen::HandleSentZorbWave(std::int32_t side, const SOpponentSentZorbWave &record)
{
    const auto type = static_cast<std::uint32_t>(record.ZorbSetType);
    if (!IsZorbSetTypeValid(type))
    {
        char text[64];
        std::snprintf(text, sizeof(text), IsSpectating() ? "Invalid zorb wave (%u) when spectating"
                                                         : "Invalid zorb wave (%u) when playing",
                      type);
        QXAssert(false, text);
        return;
    }
    CGameSystemPointers *sender = GetBundle(side);
    CGameSystemPointers *receiving = Receiving(side);
    // The sender's set factory, else the screen's (the sides share it).
    CZorbSetFactory *sets = sender != nullptr && sender->m_pZorbSetFactory != nullptr ? sender->m_pZorbSetFactory
                            : m_pSystemPointers != nullptr                              ? m_pSystemPointers->m_pZorbSetFactory
                                                                                        : nullptr;
    const std::string name =
        sets != nullptr ? sets->FlagToString(FlagNames::kZorbSetTable_ZorbSetType, type) : std::string();
    // A name can only be non-empty when a factory was found, so this test also guards the use of
    // sets.
    const SZorbSetInfo *set = name.empty() ? nullptr : sets->GetInfo(name + ".zorbset");
    // The id is checked for a negative value here because it is cast to unsigned below, where -1
    // would become 4294967295.
    if (set == nullptr || receiving == nullptr || record.WaveID < 0)
    {
        QX_PRINT("Opponent wave %d of set %u refused: no such set here", record.WaveID, type);
        return;
    }
    CZorbFactory *zorbs = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pZorbFactory : nullptr;
    const std::string zorbName =
        zorbs != nullptr ? zorbs->FlagToString(FlagNames::kZorbTable_ZorbType, set->zorbType) : std::string();
    // Reporting only observes: a wave that comes before its unlock round is still sent below.
    ReportEarlyWave(*set, zorbName, record.IsCamo != 0, record.IsRegen != 0);
    const auto waveId = static_cast<std::uint32_t>(record.WaveID);
    receiving->m_pRoundManager->SendZorbWave(waveId, *set, record.IsRegen != 0, record.IsCamo != 0, false, false);
    // With this rule on, the sender faces its own wave too, under the same id and with the same
    // flags. The last argument is what marks this copy.
    if (sender->m_pGameRules != nullptr && sender->m_pGameRules->m_values.zorbSpawnSendToSelf &&
        sender->m_pRoundManager != nullptr)
        sender->m_pRoundManager->SendZorbWave(waveId, *set, record.IsRegen != 0, record.IsCamo != 0, false, true);
}

// Logs an analytics event when a received wave uses something the local round number has not
// unlocked yet. Each kind (camo, regen, or a zorb name) triggers it once at most, tracked in
// m_reportedEarlyWaves.
void CGameScreen::ReportEarlyWave(const SZorbSetInfo &set, const std::string &zorbName, bool camo, bool regen)
{
    const CGame *local = LocalGame();
    const CGameProfile *profile = local != nullptr ? local->GetGameProfile() : nullptr;
    const CGameRules *rules = ScreenRules();
    if (IsSpectating() || profile == nullptr || rules == nullptr || profile->m_gameMode == eGameModes_CardBattle)
        return;
    const CGameSystemPointers *own = m_bundles[m_matchSides.localSide];
    // Without a round manager the round counts as 0, which lies before any positive unlock round.
    const std::int32_t round = own != nullptr && own->m_pRoundManager != nullptr ? own->m_pRoundManager->m_roundNumber : 0;
    // The sender's profile holds no list of unlock-round reducers yet: none count.
    const std::int32_t reducers = 0;
    bool due = false;
    const auto mark = [this, &due](const std::string &kind) {
        // insert reports true only for a kind not seen before. If the camo unlock round is 12, a
        // camo wave in round 5 marks "Camo"; a second one in round 6 finds the entry and does not
        // set due by itself.
        if (m_reportedEarlyWaves.insert(kind).second)
            due = true;
    };
    if (camo && round < rules->m_values.camoUnlockRound)
        mark("Camo");
    if (regen && round < rules->m_values.regenUnlockRound)
        mark("Regen");
    // The name is empty when the zorb's type has no entry in the flag table; such a wave can still
    // be reported for camo or regen.
    if (round < set.unlockRound - reducers && !zorbName.empty())
        mark(zorbName);
    // Several new kinds in one wave still make a single event, which carries all the flags.
    if (!due)
        return;
    const auto other = static_cast<std::size_t>(1 - m_matchSides.localSide);
    AnalyticsEventBuilder event("receivedZorbWave");
    event.AddAnalyticsString("start_game_timestamp", profile->m_matchStartTime)
        .AddAnalyticsString("type", zorbName)
        .AddAnalyticsInt("count", set.quantity)
        .AddAnalyticsInt("camo", camo ? 1 : 0)
        .AddAnalyticsInt("regen", regen ? 1 : 0)
        .AddAnalyticsInt("current_round", round)
        .AddAnalyticsInt("wave_unlock_round", set.unlockRound)
        .AddAnalyticsInt("zorb_round_reducers", reducers)
        .AddAnalyticsInt("camo_unlock_round", rules->m_values.camoUnlockRound)
        .AddAnalyticsInt("regen_unlock_round", rules->m_values.regenUnlockRound)
        .AddAnalyticsString("game_mode", GameTypeName(static_cast<std::uint32_t>(profile->m_gameMode), m_ghostMatch))
        .AddAnalyticsString("ruleset", m_packet.roomRules)
        .AddAnalyticsInt("send_offset", rules->m_values.zorbUnlockRoundOffset)
        .AddAnalyticsString("opponent_id", m_packet.players[other].playerId);
    QFAnalytics::Instance()->LogEvent(event, true, kNetworkAnalyticsGroup, kNetworkAnalyticsBackEnds);
}

void CGameScreen::HandleSentCardZorbWave(std::int32_t side, const SOpponentSentCardZorbWave &record)
{
    // The name is checked before it is used as a lookup key or printed. This refusal therefore
    // logs the wave id alone, while the later one can print the name.
    if (!IsPeerName(record.CardName))
    {
        QX_PRINT("Opponent card wave %d refused: its card name is no card key", record.WaveID);
        return;
    }
    CGameSystemPointers *sender = GetBundle(side);
    CBattleCardDataList *cards = sender != nullptr && sender->m_pBattleCardList != nullptr ? sender->m_pBattleCardList
                                 : m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList
                                                                : nullptr;
    const SBattleCardInfo *card = cards == nullptr ? nullptr : cards->GetInfo(record.CardName, false);
    CGameSystemPointers *receiving = Receiving(side);
    if (card == nullptr || receiving == nullptr || record.WaveID < 0)
    {
        QX_PRINT("Opponent card wave %d of card '%s' refused", record.WaveID, record.CardName.c_str());
        return;
    }
    const auto waveId = static_cast<std::uint32_t>(record.WaveID);
    receiving->m_pRoundManager->SendCardZorbWave(waveId, card, false, false);
    // Same rule as for plain waves: the sender's own round manager gets a second copy, marked by
    // the last argument.
    if (sender->m_pGameRules != nullptr && sender->m_pGameRules->m_values.zorbSpawnSendToSelf &&
        sender->m_pRoundManager != nullptr)
        sender->m_pRoundManager->SendCardZorbWave(waveId, card, false, true);
}

void CGameScreen::HandleRemovedZorbWave(std::int32_t side, const SOpponentRemovedZorbWave &record)
{
    // Ids are those given when the wave was sent, so the removal goes to the same receiving side.
    // A negative id is ignored, as the cast would turn it into a large valid-looking one.
    if (CGameSystemPointers *receiving = Receiving(side); receiving != nullptr && record.WaveID >= 0)
        receiving->m_pRoundManager->RemoveWave(static_cast<std::uint32_t>(record.WaveID));
}

void CGameScreen::HandleDeclaredEmptyRegions(std::int32_t side, const SOpponentDeclaredEmptyRegions &record)
{
    if (CGame *game = GetGame(side))
        game->HandleDeclaredEmptyRegions(record);
}

void CGameScreen::HandleDeclaredLoadout(std::int32_t side, const SOpponentDeclaredLoadout &record)
{
    if (!IsSide(side))
        return;
    // One bad name in either list refuses the whole record, so the packet keeps the loadout it had
    // and never holds part of a list.
    if (!NetworkLoadoutSound(record.TowerLoadout) || !NetworkLoadoutSound(record.PowerLoadout))
    {
        QX_PRINT("Opponent loadout of %zu towers refused: too many names or a name that is no key",
                 record.TowerLoadout.size());
        return;
    }
    m_packet.players[static_cast<std::size_t>(side)].towerLoadout = record.TowerLoadout;
}

// Ends the match after a side has died. A spectator gets a stop event naming the other side as
// winner; a player gets the win, and then the games are ended.
void CGameScreen::HandleOpponentDied(std::int32_t side)
{
    if (IsSpectating())
    {
        if (!IsSide(side))
            return;
        CStopSpectatingEvent *stop = new CStopSpectatingEvent(kNetworkWatchedDied, std::string());
        stop->m_winner = 1 - side;
        stop->m_roundLimitLives[0] = m_roundLimitLives[0];
        stop->m_roundLimitLives[1] = m_roundLimitLives[1];
        // The event was allocated before the manager was looked up, so it is deleted here when
        // there is nobody to hand it to.
        if (CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr)
            events->SendEvent(stop);
        else
            delete stop;
        return;
    }
    CGameSystemPointers *local = GetBundle(m_matchSides.localSide);
    // The win goes to the local side's event manager, not the screen's, and is sent before any
    // game is ended.
    if (local != nullptr && local->m_pEventManager != nullptr)
        local->m_pEventManager->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, kNetworkWinDied));
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->EndMatch();
}

void CGameScreen::HandleOpponentSurrendered(std::int32_t side, const SOpponentSurrendered &record)
{
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    if (IsSpectating())
    {
        // The manager is tested before the event is allocated, so this path has nothing to free.
        if (!IsSide(side) || events == nullptr)
            return;
        auto *stop = new CStopSpectatingEvent(kNetworkWatchedSurrendered, std::string());
        stop->m_winner = 1 - side;
        stop->m_roundLimitLives[0] = 0;
        stop->m_roundLimitLives[1] = 0;
        events->SendEvent(stop);
        return;
    }
    // The pop-up is queued whether or not the local side has an event manager to take the win.
    QueuePopUp(new COpponentSurrenderedEvent(record.Reason));
    CGameSystemPointers *local = GetBundle(m_matchSides.localSide);
    if (local != nullptr && local->m_pEventManager != nullptr)
        local->m_pEventManager->SendEvent(
            new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0,
                              record.Reason == kNetworkSurrenderOther ? kNetworkWinSurrenderedOther
                                                                      : kNetworkWinSurrendered));
}

void CGameScreen::HandleOpponentDisconnectGone(std::int32_t side)
{
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    if (IsSpectating())
    {
        if (!IsSide(side))
            return;
        // Clearing this flag keeps the spectator's resume countdown from starting until a resume
        // record for this side sets it again.
        m_playersConnected[static_cast<std::size_t>(side)] = false;
        ResumeGame();
        if (events == nullptr)
            return;
        auto *stop = new CStopSpectatingEvent(kNetworkWatchedGone, std::string());
        stop->m_winner = 1 - side;
        stop->m_roundLimitLives[0] = 0;
        stop->m_roundLimitLives[1] = 0;
        events->SendEvent(stop);
        return;
    }
    // A late notice after the end cannot award a second result.
    if (m_games[0] == nullptr || m_games[0]->IsMatchOver())
        return;
    ResumeGame();
    CGameSystemPointers *local = GetBundle(m_matchSides.localSide);
    if (local != nullptr && local->m_pEventManager != nullptr)
        local->m_pEventManager->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, kNetworkWinGone));
    if (CDisconnectTracker *tracker = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectTracker : nullptr)
        tracker->OnOpponentDisconnected("Win");
}

void CGameScreen::HandleDisconnectHostResume(std::int32_t side, const SDisconnectHostResume &record)
{
    const double delay = ResumeDelayOf(record);
    // The finite test is needed because NaN would pass both range comparisons. After it, the later
    // casts to float and to an unsigned integer work on a bounded, non-negative value.
    if (!std::isfinite(delay) || delay < 0.0 || delay > kMaxResumeDelay)
    {
        QX_PRINT("Host resume refused: its delay %g s is not within 0 to %g s", delay, kMaxResumeDelay);
        return;
    }
    const float countdown = std::max(static_cast<float>(delay), kNetworkLeastResumeCountdown);
    if (IsSpectating())
    {
        if (!IsSide(side))
            return;
        m_playersConnected[static_cast<std::size_t>(side)] = true;
        CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
        if (events != nullptr)
            events->SendEvent(new CPlayerReconnectedEvent(side));
        // The countdown waits until both sides are back. If both had dropped, the first resume
        // record only announces that player's return and the second one starts the countdown.
        if (m_playersConnected[0] && m_playersConnected[1])
        {
            // The value is set before the event goes out, because the event carries a pointer to
            // this member and not a copy of it.
            m_pauseCountdown = countdown;
            if (events != nullptr)
                events->SendEvent(new CShowCountdownEvent(&m_pauseCountdown));
        }
        return;
    }
    CDisconnectHelper *helper = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectHelper : nullptr;
    CDisconnectTracker *tracker = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pDisconnectTracker : nullptr;
    // The argument selects the player: true goes with the opponent, as the calls below show. While
    // this device's own player is not connected, nothing is resumed.
    if (helper == nullptr || !helper->IsPlayerConnected(false))
        return;
    // A late notice after the end resumes nothing.
    if (m_games[0] == nullptr || m_games[0]->IsMatchOver())
        return;
    // If the opponent already counts as connected, the tracker is told of the player's own return.
    // Otherwise the opponent is first marked connected and the tracker hears that the opponent
    // came back.
    if (helper->IsPlayerConnected(true))
    {
        if (tracker != nullptr)
            tracker->OnPlayerConnected(kNetworkGameRunning);
    }
    else
    {
        helper->OnPlayerConnected(true);
        if (tracker != nullptr)
            tracker->OnOpponentConnected(kNetworkGameRunning);
    }
    // m_pSystemPointers needs no test here: helper was read through it and is not null.
    CScreenManager *manager = m_pSystemPointers->m_pScreenManager;
    if (CBaseScreen *disconnect = manager != nullptr ? manager->FindChildScreen(kNetworkDisconnectScreen) : nullptr)
        CBaseScreen::MarkForClose(disconnect);
    // The disconnect pop-ups still waiting go; the others keep their order.
    m_popUps.erase(std::remove_if(m_popUps.begin(), m_popUps.end(),
                                  [](const SPendingPopUp &popUp) { return popUp.kind == CDisconnectGameEvent::kPopupKind; }),
                   m_popUps.end());
    // Erasing from the middle breaks the heap layout, so it is rebuilt with the queue's own
    // comparison before the next heap operation relies on it.
    std::make_heap(m_popUps.begin(), m_popUps.end(), PopUpAfter);
    // The helper gets whole seconds with the fraction cut, unlike the countdown: a delay of 3.7
    // gives 3 here and 3.7 there, and 0.5 gives 0 here but a countdown of 1.
    helper->SetResumeTime(static_cast<std::uint32_t>(delay));
    C_GameMusicManager::GetInstance()->m_fullLevel = 1.0f;
    m_pauseCountdown = countdown;
    if (auto *gameHud = dynamic_cast<CGameHudScreen *>(FindHud()))
    {
        gameHud->SetCountdownSource(&m_pauseCountdown);
        // The blank screen blocks input during the countdown. Looking for it first keeps a
        // repeated resume record from stacking a second one.
        if (gameHud->FindChildScreen(kNetworkBlankScreen) == nullptr)
        {
            auto *blank = new CBlankScreen(m_pSystemPointers);
            blank->AddFlags(eFlag_BlocksInput);
            gameHud->AddScreen(blank, nullptr, 0, kNetworkBlankPriority);
        }
    }
    const std::int32_t local = m_matchSides.localSide;
    // The cast yields null for a missing controller or one of another type, and then no tick is
    // sent.
    if (auto *player = dynamic_cast<CPlayerGameController *>(GetController(local)))
        player->SendTick();
}

void CGameScreen::HandleOpponentLoaded(std::int32_t, const SOpponentLoaded &record)
{
    m_opponentLoaded = true;
    // The opponent had not heard ours: it may have been sent before the opponent listened. One answer, however
    // many paths the record comes by; a reply is never answered.
    if (IsSpectating() || m_loadedAnswered || record.HeardOpponent != 0 || GetState() != eState_Running)
        return;
    // Set only when an answer really goes out: a record that comes before the screen is running
    // leaves it false, so a later one can still be answered.
    m_loadedAnswered = true;
    SendLoaded();
}

// Turns the host's announced start time into a delay on the local clock and schedules the round,
// together with the seed that round needs. Delays out of range are clamped, not refused.
void CGameScreen::HandleHostStartingARound(std::int32_t side, const SHostStartingARound &record)
{
    if (!std::isfinite(record.StartTime))
    {
        QX_PRINT("Host's round %d start dropped: its time is not finite", record.Round);
        return;
    }
    // A device that schedules the rounds itself ignores announcements, unless it is only watching.
    if (IsSchedulingDevice() && !IsSpectating())
        return;
    if (side != 0)
    {
        QX_PRINT("Round %d start from side %d dropped: only the host starts rounds", record.Round, side);
        return;
    }
    // The clock is read once, so the delay and the stored start time refer to the same moment.
    const double clock = LocalClock();
    // A start further away than the host can announce is brought nearer: the host tells each round's start
    // when the round before starts, that round's length plus 10 s plus its number ahead. A device a little
    // behind the host hears it before that round started here, when its length is not known yet: the start is
    // then bounded by kMaxUnknownRoundDelay, and again once that round starts (BoundAnnouncedStarts).
    const CRoundManager *rounds = m_bundles[0] != nullptr ? m_bundles[0]->m_pRoundManager : nullptr;
    // With round 5 running, a start for round 6 counts as known, while one for round 7 is still
    // ahead of this device. Without a round manager every start counts as known.
    const bool previousStarted = rounds == nullptr || record.Round <= rounds->m_roundNumber + 1;
    // For a round length of 40 s and round 7 this gives 40 + 10 + 7 = 57 s. It only raises the
    // limit when it exceeds kMaxHostStartDelay.
    const double announced = rounds != nullptr ? static_cast<double>(rounds->GetRoundLength()) + 10.0 +
                                                     static_cast<double>(std::max(record.Round, 0))
                                               : 0.0;
    const double longest = previousStarted ? std::max(kMaxHostStartDelay, announced) : kMaxUnknownRoundDelay;
    const double delay = std::clamp(record.StartTime - clock, kNetworkLeastStartDelay, longest);
    SRoundStart entry;
    entry.delay = static_cast<float>(delay);
    entry.round = record.Round;
    // Built from the clamped delay, so it can differ from the time the host sent.
    entry.startClock = clock + delay;
    // The seed is the host's for this round, drawn once the round ahead of it was made: a device that has not
    // started that round yet makes it with the seed it has, and takes this one when it starts.
    if (previousStarted)
    {
        for (CGameSystemPointers *bundle : m_bundles)
            if (bundle != nullptr && bundle->m_pRoundFactory != nullptr)
                bundle->m_pRoundFactory->SetSeed(record.RandSeed);
    }
    else
    {
        // The seed travels with the scheduled entry instead of going to the factories now, where
        // it would change the round still to be made.
        entry.hasSeed = true;
        entry.seed = record.RandSeed;
    }
    ScheduleRoundStart(entry);
}

void CGameScreen::HandleOpponentRoundComplete(std::int32_t, const SOpponentRoundComplete &record)
{
    const std::int32_t local = m_matchSides.localSide;
    const CGameSystemPointers *other = m_bundles[local == 0 ? 1 : 0];
    // Only a report for the round the opponent's copy is in sets the flag; one for another round
    // leaves it as it was.
    if (other != nullptr && other->m_pRoundManager != nullptr && record.Round == other->m_pRoundManager->m_roundNumber)
        m_opponentRoundDone = true;
    // Only side 0 announces rounds, and not in a ghost match. The flag is tested, not this record,
    // so a report for another round still goes on if the opponent was already marked done.
    if (local != 0 || m_ghostMatch || !m_opponentRoundDone || m_bundles[0] == nullptr)
        return;
    const std::int32_t next = m_bundles[0]->m_pRoundManager->m_roundNumber + 1;
    AnnounceRound(kNetworkOpponentDoneDelay, next);
    const CGameRules *rules = m_bundles[0]->m_pGameRules;
    // When the local round has ended too and the rules ask for a short break, the same round is
    // announced again with 1 s instead of 4 s.
    if (m_roundEnded && rules != nullptr && rules->m_shortBreak)
        AnnounceRound(kNetworkShortBreakDelay, next);
}

void CGameScreen::HandleGameNetTick(std::int32_t side, const LegacyNet::CGameNetTickMessage &tick)
{
    if (!IsTickSound(tick))
    {
        QX_PRINT("Opponent tick refused: time %g, money %g, income %g, latency %u ms", tick.GameTime, tick.Cash,
                 tick.Income, tick.LatencyMs);
        return;
    }
    // The opponent's copy takes the owner's money and income.
    CGame *game = GetGame(side);
    // The profile stays null for the local side, so a peer's tick can never overwrite this
    // player's own money or income.
    CGameProfile *profile = game != nullptr && side != m_matchSides.localSide ? game->GetGameProfile() : nullptr;
    if (profile != nullptr)
    {
        // The event carries the change, so it has to be built before SetIncome replaces the old
        // value: going from 250 to 300 sends 50.
        if (profile->GetIncome() != tick.Income && game->GetSide() != nullptr &&
            game->GetSide()->m_pEventManager != nullptr)
            game->GetSide()->m_pEventManager->SendEvent(new CIncomeChangedEvent(
                static_cast<float>(tick.Income - profile->GetIncome()), kNetworkIncomeChangeKind));
        profile->SetMoney(tick.Cash);
        profile->SetIncome(tick.Income);
    }
    if (IsSpectating())
        return;
    const double latency = static_cast<double>(tick.LatencyMs) / 1000.0;
    SetOpponentTickDelay(latency);
    // The argument is how far the local clock is ahead of the opponent's once travel time is
    // removed. With a clock of 100.0, latency 0.25, average 0.05 and tick time 99.2 it is 0.5 s; a
    // negative value means this device is behind.
    m_syncFactor = SyncFactorFor(LocalClock() - (latency + GetAverageLatency()) - tick.GameTime);
    std::vector<std::int32_t> &checks = m_checkRounds;
    const CGameSystemPointers *local = m_bundles[m_matchSides.localSide];
    // Only the front entry is compared, so a check is due when the local round equals it.
    if (checks.empty() || local == nullptr || local->m_pRoundManager->m_roundNumber != checks.front())
        return;
    const CGameProfile *own = LocalGame() != nullptr ? LocalGame()->GetGameProfile() : nullptr;
    AnalyticsEventBuilder event("roundTimeCheck");
    event.AddAnalyticsString("start_game_timestamp", own != nullptr ? own->m_matchStartTime : std::string())
        .AddAnalyticsUInt64("game_duration", MatchDurationMs(m_elapsedTime))
        .AddAnalyticsInt("myRound", local->m_pRoundManager->m_roundNumber)
        .AddAnalyticsInt("myGameTime", static_cast<int>(LocalClock()))
        .AddAnalyticsInt("opponentRound", tick.Round)
        .AddAnalyticsInt("opponentGameTime", static_cast<int>(tick.GameTime));
    QFAnalytics::Instance()->LogEvent(event, true, kNetworkAnalyticsGroup, kNetworkAnalyticsBackEnds);
    // Removing the entry after logging keeps the following ticks of the same round from reporting
    // it again.
    checks.erase(checks.begin());
}

void CGameScreen::HandleRoundLimitHit(std::int32_t side, const SOpponentRoundLimitHit &record)
{
    // Zero is a valid count; only negative values are dropped.
    if (record.Lives < 0)
    {
        QX_PRINT("Opponent's round-limit lives %d dropped", record.Lives);
        return;
    }
    SetRoundLimitLives(side, record.Lives);
}

// The notice is accepted and changes nothing on this screen.
void CGameScreen::HandleMatchDesync(std::int32_t) {}

