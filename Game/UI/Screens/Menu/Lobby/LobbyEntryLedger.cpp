/*
 * Books what a lobby costs the local player and what an early end gives back, directly on the
 * profile. EnterLobby charges once: it holds the quit energy, records a provisional loss and takes
 * a ticket or medallions. SpendEnergy and RefundLobbyEnergy then work on the profile's energy and
 * the held part as one purse. ApplyEarlyEnd settles once per match id, either leaving the charges
 * standing or undoing them and paying the win. The counters for held and spent energy tie these
 * steps together, and each step that changes the profile saves it.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyEntryLedger.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/Definitions/Settings/PowersSession.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
constexpr const char *kQuitReason = "TemporaryQuitLobby";
constexpr const char *kForfeitReason = "OpponentForfeitInLobby";
// Leaderboard kinds and submit kinds of the lobby's scores.
constexpr std::uint32_t kBoardMedallions = 1;
constexpr std::uint32_t kBoardMedallionsWeekly = 2;
constexpr std::uint32_t kBoardLadder = 3;
constexpr std::uint32_t kBoardClan = 5;
constexpr std::uint32_t kBoardClub = 8;
constexpr std::int32_t kSubmitWin = 2;
constexpr std::int32_t kSubmitEntry = 3;
// Analytics "alwaysSend" group and back-end flags.
constexpr int kAnalyticsGroup = 1;
constexpr unsigned kAnalyticsFlags = 2;

// Empty outside the six modes.
std::string GameModeName(std::int32_t mode)
{
    return mode >= eGameType_Assault && mode <= eGameType_Sandbox ? GameTypeToString(static_cast<eGameType>(mode))
                                                                  : std::string();
}

// Profile amounts are unsigned, and a plain cast of -1 would become an enormous sum; zero and
// below give 0.
std::uint64_t Unsigned(std::int64_t value) { return value > 0 ? static_cast<std::uint64_t>(value) : 0; }

// A reward's base plus its random addition, drawn from the lobby's generator.
std::int64_t RollGain(const SPowerXPGain &gain, std::mt19937 &random)
{
    // Guards against swapped bounds. With base 100, add_min 10 and add_max 20 the span is 10,
    // random() % 11 gives 0-10 and the result is 110-120. With add_min 20 and add_max 10 the span
    // is 0, so 20 is added without drawing a number.
    const std::uint64_t high = std::max(gain.add_min, gain.add_max);
    const std::uint64_t span = high - gain.add_min;
    const std::uint64_t add = span == 0 ? gain.add_min : gain.add_min + random() % (span + 1);
    return static_cast<std::int64_t>(gain.base + add);
}

// Expects the amount after the multiplier has been applied; the multiplier is sent along as
// information.
void SendEarnedPowerXPEvent(const std::string &category, std::int64_t xp, float multiplier)
{
    AnalyticsEventBuilder event("earnedPowerXP");
    event.AddAnalyticsString("category", category)
        .AddAnalyticsString("xp", std::to_string(xp))
        .AddAnalyticsInt("win", 1)
        .AddAnalyticsString("reason", "OpponentDisconnectedInLobby")
        .AddAnalyticsInt("multiplier", static_cast<int>(multiplier));
    QFAnalytics::Instance()->LogEvent(event, false, kAnalyticsGroup, kAnalyticsFlags);
}
} // namespace

// submitScore and activeLadderSeason are not filled here. Their users test them first, so a ledger
// without them works but submits no scores. The token callback keeps the bundle pointer, which has
// to outlive the ledger.
SLobbyLedgerSystems SLobbyLedgerSystems::FromBundle(CGameSystemPointers *pointers)
{
    SLobbyLedgerSystems systems;
    if (pointers == nullptr)
        return systems;
    systems.profile = pointers->m_pProfile;
    systems.fileIO = pointers->m_pFileIO;
    systems.events = pointers->m_pEventManager;
    systems.powers = pointers->m_pPowerFactory;
    systems.awardOpenTokens = [pointers](std::int32_t amount, const std::string &room, const std::string &reason)
    { AwardOpenTokens(amount, room, reason, pointers); };
    return systems;
}

CLobbyEntryLedger::CLobbyEntryLedger(SLobbyLedgerSystems systems, SLobbyData &lobby, const CLobbyRules *rules,
                                     const RoomInfo *room, std::mt19937 &random)
      : m_systems(std::move(systems)), m_lobby(lobby), m_rules(rules), m_room(room), m_random(random)
{
}

// The held quit energy has left the profile but the player may still spend it, so it counts here:
// 10 in the profile, 5 held and 2 of those used make 13. Summed in 64 bits and clamped, so a huge
// balance cannot overflow the result.
std::int32_t CLobbyEntryLedger::GetAvailableEnergy() const
{
    const std::int64_t energy =
        m_systems.profile != nullptr ? static_cast<std::int64_t>(m_systems.profile->GetEnergy()) : 0;
    const std::int64_t available = energy + m_heldQuitEnergy - m_heldQuitEnergyUsed;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(available, 0, INT32_MAX));
}

// Takes from the profile first and from the held quit energy only for the rest. With 3 in the
// profile and 5 held, spending 6 takes 3 from the profile and marks 3 of the held energy as used,
// leaving 2 available. A negative amount, a shortfall or a missing profile changes nothing.
bool CLobbyEntryLedger::SpendEnergy(std::int32_t amount, const std::string &reason, bool refundable)
{
    const std::int32_t available = GetAvailableEnergy();
    if (m_systems.profile == nullptr || amount < 0 || available < amount)
    {
        const std::string text = StringHelper::Format(
            "CLobbyScreen::SpendEnergy() failed - tried to spend %d energy, only had %d", amount, available);
        QXAssert(false, text.c_str());
        return false;
    }
    const auto taken = static_cast<std::int32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(amount), m_systems.profile->GetEnergy()));
    // The share covered by held energy was already deducted from the profile at entry, so it is
    // only noted here; deducting it again would charge it twice. The spent totals below count the
    // full amount, whichever source paid.
    m_heldQuitEnergyUsed += amount - taken;
    (refundable ? m_refundableEnergySpent : m_otherEnergySpent) += amount;
    m_systems.profile->SpendEnergy(static_cast<std::uint64_t>(taken), reason);
    Save();
    return true;
}

// Returns only what was spent as refundable; the other total waits for ApplyEarlyEnd. The whole
// amount goes to the profile, even the part held energy paid, and m_heldQuitEnergyUsed stays.
// After the 3 + 5 example above, refunding 6 leaves 6 in the profile and 2 of the held energy: 8
// again.
void CLobbyEntryLedger::RefundLobbyEnergy(const std::string &reason)
{
    if (m_systems.profile == nullptr)
        return;
    const std::int32_t amount = m_refundableEnergySpent;
    // Zeroed with the refund, so neither a second call nor ApplyEarlyEnd pays the same energy back
    // again.
    m_refundableEnergySpent = 0;
    m_systems.profile->AddEnergy(Unsigned(amount), StringHelper::Format("Lobby Energy Refund - %s", reason.c_str()),
                                 false);
    Save();
    PostEnergy();
}

// Gives back the unused part: 5 held with 3 used returns 2. Available energy stays the same, since
// the amount only moves from the held counters to the profile. False means nothing was held or
// there is no profile. Pass save as false when the caller writes the profile itself.
bool CLobbyEntryLedger::ReleaseHeldQuitEnergy(bool save)
{
    if (m_heldQuitEnergy == 0 || m_systems.profile == nullptr)
        return false;
    m_systems.profile->AddEnergy(Unsigned(m_heldQuitEnergy - m_heldQuitEnergyUsed), kQuitReason, false);
    m_heldQuitEnergy = 0;
    m_heldQuitEnergyUsed = 0;
    PostEnergy();
    if (save)
        Save();
    return true;
}

// Returns false only when the player cannot pay the medallion fee, and that test stands before
// every charge, so a refusal leaves the profile untouched and entry can be tried again. Once
// entryCharged is set, further calls return true without charging. Without a profile entry is
// allowed and nothing is booked.
bool CLobbyEntryLedger::EnterLobby()
{
    CPlayerProfileV1 *profile = m_systems.profile;
    if (profile == nullptr || m_lobby.entryCharged)
        return true;
    const SLobbyRulesInfo rules = m_rules != nullptr ? m_rules->m_values : SLobbyRulesInfo{};
    const std::string roomName = m_room != nullptr ? m_room->name : std::string();
    const std::int32_t entryCost = m_room != nullptr ? std::max(m_room->entryCost, 0) : 0;
    // Spending floors at 0, so a player short of the fee would enter for what he has.
    const bool paysMedallions = !m_lobby.watchedAd && entryCost != 0 && profile->GetArenaTickets(roomName) == 0;
    if (paysMedallions && profile->GetMedallions() < static_cast<std::uint64_t>(entryCost))
    {
        QX_PRINT("Lobby entry refused: room '%s' costs %d medallions, the player has %llu", roomName.c_str(),
                 entryCost, static_cast<unsigned long long>(profile->GetMedallions()));
        return false;
    }
    bool changed = false;

    // A negative cost would wrap into a huge spend: nothing is held then.
    if (rules.costToQuit > 0)
    {
        // Holds at most what the player has: a quit cost of 5 with 3 energy holds 3.
        // ReleaseHeldQuitEnergy gives back this stored amount, not the rule's cost, so no energy
        // is created.
        m_heldQuitEnergy = static_cast<std::int32_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(rules.costToQuit), profile->GetEnergy()));
        profile->SpendEnergy(static_cast<std::uint64_t>(m_heldQuitEnergy), kQuitReason);
        PostEnergy();
        changed = true;
    }
    if (rules.awardLossOnQuit)
    {
        // Booked in advance, so a player who quits or closes the game already has the loss on his
        // profile. The flag lets ApplyEarlyEnd take back just a loss that was recorded here.
        m_temporaryLossRecorded = true;
        m_temporaryLosses[GameMode()] = 1;
        profile->AddTemporaryLoss(static_cast<eGameType>(GameMode()), IsTournament());
        PostWinsLosses();
        changed = true;
    }
    // An advertisement paid the entry: no ticket and no medallions.
    const std::int32_t tickets = m_lobby.watchedAd ? 0 : profile->GetArenaTickets(roomName);
    // Any count other than 0 uses a ticket, negative ones included; the analytics event below
    // reports a negative count as 0.
    m_lobby.usedEntryTicket = tickets != 0;
    if (m_lobby.usedEntryTicket)
    {
        profile->UseArenaTicket(roomName);
        changed = true;
    }
    else if (!m_lobby.watchedAd && entryCost != 0)
    {
        profile->SpendMedallions(Unsigned(entryCost), StringHelper::Format("Arena Entry : %s", roomName.c_str()));
        changed = true;
        // The entry goes to the ladder only when medallions paid it. Rematches, tournaments and
        // private matches against someone already played are left out, as they are for the payout
        // in ApplyEarlyEnd.
        const bool repeat = m_lobby.isPrivate && IsRepeatPrivateOpponent();
        if (!repeat && !IsRematch() && !IsTournament())
            SubmitLadder(entryCost, kSubmitEntry);
    }
    // A free entry with no held energy and no provisional loss changed nothing, so it needs
    // neither upload nor disk write.
    if (changed)
    {
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        Save();
    }
    // The opponent's own device charges him; this keeps the local copy of his balance in step. It
    // stops at 0: 30 medallions less a cost of 50 shows 0.
    SPlayerMatchInfo &opponent = m_lobby.players[m_lobby.opponentIndex];
    opponent.medallions = std::max<std::int64_t>(opponent.medallions - entryCost, 0);
    m_lobby.entryCharged = true;

    // The first match wins, so a tournament entry is reported as such even if a ticket was used. A
    // free room falls through to "medallions" with a cost of 0.
    const char *method = IsTournament()            ? "tournament"
                         : m_lobby.usedEntryTicket ? "ticket"
                         : m_lobby.watchedAd       ? "ad"
                                                   : "medallions";
    AnalyticsEventBuilder event("enterLobby");
    event.AddAnalyticsInt("private_match", m_lobby.isPrivate ? 1 : 0)
        .AddAnalyticsInt("club", m_room != nullptr && m_room->IsClubRoom() ? 1 : 0)
        .AddAnalyticsInt("tournament", IsTournament() ? 1 : 0)
        .AddAnalyticsString("entry_method", method)
        .AddAnalyticsString("game_mode", GameModeName(GameMode()))
        .AddAnalyticsString("league", roomName)
        .AddAnalyticsString("medallion_cost", std::to_string(entryCost))
        .AddAnalyticsString("tickets_remaining", std::to_string(std::max(profile->GetArenaTickets(roomName), 0)));
    QFAnalytics::Instance()->LogEvent(event, false, kAnalyticsGroup, kAnalyticsFlags);

    SPresenceInfo presence;
    presence.state = "Pre-Game Lobby";
    presence.largeImageKey = "zwqy-cover";
    presence.largeImageText = "Pre-Game lobby";
    if (m_room != nullptr && m_room->IsClubRoom())
    {
        presence.smallImageKey = "club_member";
        presence.smallImageText = "Club room";
    }
    *GetPresenceInfo() = presence;
    return true;
}

// With opponentLeft false the local player left: his charges stand and the payout is added to the
// opponent's displayed balance. With true the charges are undone and the forfeit win is paid. The
// steps only change the profile in memory until the Save at the end.
void CLobbyEntryLedger::ApplyEarlyEnd(bool opponentLeft)
{
    CPlayerProfileV1 *profile = m_systems.profile;
    const std::string &matchId = m_lobby.matchData.matchId;
    if (matchId.empty())
    {
        // Without an id the settlement cannot be recorded, and every restart would pay it again.
        QX_PRINT("Lobby early end refused: the match has no id");
        return;
    }
    // The member stops a second call on this ledger, even without a profile; the record in the
    // profile stops a new ledger, for instance after a restart, from paying the same match again.
    if (m_earlyEndApplied || (profile != nullptr && profile->IsLobbyEndSettled(matchId)))
    {
        QX_PRINT("Lobby early end of match '%s' already settled", matchId.c_str());
        return;
    }
    m_earlyEndApplied = true;
    const std::int32_t payout = m_room != nullptr ? std::max(m_room->payout, 0) : 0;
    SPlayerMatchInfo &opponent = m_lobby.players[m_lobby.opponentIndex];
    if (!opponentLeft)
    {
        // The held energy, the provisional loss and the entry stay spent; the opponent is credited.
        opponent.medallions += payout;
        // The settlement is recorded for a leaving player as well, so the same match cannot be
        // settled later as a win. It is written only if the profile reports the record as made.
        if (profile != nullptr && profile->RecordSettledLobbyEnd(matchId))
            Save();
        return;
    }
    if (profile == nullptr)
        return;
    const SLobbyRulesInfo rules = m_rules != nullptr ? m_rules->m_values : SLobbyRulesInfo{};
    // No save here: a write at this point could leave the energy returned on disk without the
    // settlement record, and a restart would then settle again.
    ReleaseHeldQuitEnergy(false);
    bool lossRemoved = false;
    if (m_temporaryLossRecorded)
    {
        profile->RemoveTemporaryLoss(static_cast<eGameType>(GameMode()), IsTournament());
        m_temporaryLossRecorded = false;
        m_temporaryLosses.erase(GameMode());
        lossRemoved = true;
    }
    // isPrivate is tested first because IsRepeatPrivateOpponent may add the opponent to the
    // profile; public matches must not reach it.
    const bool repeatOpponent = m_lobby.isPrivate && IsRepeatPrivateOpponent();
    const bool skipLadder = repeatOpponent || IsRematch();
    if (payout != 0)
    {
        // The medallions are paid for repeat opponents, rematches and tournaments too; only
        // scores, the win total and tokens below depend on skipLadder and the tournament test.
        profile->AddMedallions(Unsigned(payout), kForfeitReason, false);
        if (!skipLadder && !IsTournament())
        {
            SubmitLadder(payout, kSubmitWin);
            if (m_systems.submitScore)
            {
                m_systems.submitScore(kBoardMedallionsWeekly, payout, kSubmitWin, std::string());
                m_systems.submitScore(kBoardMedallions, payout, kSubmitWin, std::string());
                // The clan board takes the payout only when the two guild ids differ, so members
                // of one guild cannot raise its score by forfeiting to each other.
                if (opponent.stats.GuildID != profile->GetGuildID())
                    m_systems.submitScore(kBoardClan, payout, kSubmitWin, std::string());
                if (m_room != nullptr && m_room->IsClubRoom())
                    m_systems.submitScore(kBoardClub, payout, kSubmitWin, std::string());
            }
            profile->AddMedallionWinsTotal(Unsigned(payout));
            if (m_systems.awardOpenTokens && m_room != nullptr)
                m_systems.awardOpenTokens(m_room->tokens, m_room->name, "lobby forfeit");
        }
    }
    bool winsChanged = false;
    if (rules.awardWinOnOpponentQuit)
    {
        profile->AddWins(1, kForfeitReason, static_cast<eGameType>(GameMode()), IsTournament(), false);
        winsChanged = true;
        // Stricter than the ladder test: any private match is excluded, not just a repeated
        // opponent, as are rules that disable powers.
        if (!skipLadder && !m_lobby.isPrivate && !IsTournament() && !rules.disablePowers)
            AwardForfeitPowerXP();
    }
    if (m_refundableEnergySpent != 0 || m_otherEnergySpent != 0)
    {
        // Everything spent in the lobby comes back, refundable or not: 6 and 4 return 10. Energy
        // already given back by RefundLobbyEnergy is no longer in the total.
        profile->AddEnergy(Unsigned(m_refundableEnergySpent + m_otherEnergySpent), kForfeitReason, false);
        m_refundableEnergySpent = 0;
        m_otherEnergySpent = 0;
        PostEnergy();
    }
    // The settlement and everything it paid go to disk in one write.
    profile->RecordSettledLobbyEnd(matchId);
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    Save();
    // Sent after the save and once, although both the removed loss and the added win may have
    // changed the numbers.
    if (winsChanged || lossRemoved)
        PostWinsLosses();
}

// Pays one universal reward and one per power slot, each drawn separately and scaled by the same
// multiplier. The profile is used unchecked, so call it only where a profile is known to exist, as
// ApplyEarlyEnd does.
void CLobbyEntryLedger::AwardForfeitPowerXP()
{
    CPowerTreesModule &trees = m_systems.profile->m_powerTrees;
    float multiplier = 1.0f;
    // One bonus is taken per forfeit and applies to all rewards below; without one the multiplier
    // stays 1. Spent bonuses are removed before the empty test, otherwise the last one would still
    // be counted and the event would not go out.
    if (const std::optional<SPowerXPBonus> bonus = trees.TakeXPBonus())
    {
        multiplier = bonus->multiplier;
        trees.RemoveSpentBonus();
        if (trees.GetXPBonuses().empty() && m_systems.events != nullptr)
            m_systems.events->SendEvent(new PowerXpMultsAllConsumedEvent());
    }
    if (m_room == nullptr)
        return;
    RoomInfo room = *m_room;
    // The multiplier covers base and random part together and the cast drops the fraction: a roll
    // of 105 at 1.5 is 157.5 and pays 157.
    const auto universal = static_cast<std::int64_t>(
        static_cast<float>(RollGain(room.powerXPWin[RoomInfo::kXP_Universal], m_random)) * multiplier);
    Powers::Session::last_xp_change = {Unsigned(universal), multiplier};
    trees.AddXP(universal);
    SendEarnedPowerXPEvent("Universal", universal, multiplier);
    // Rewards follow the category of each slot, so two slots of the same category would each draw
    // and add their own reward.
    for (std::uint32_t slot = 0; slot < CPowerTreesModule::kSlotCount; ++slot)
    {
        const std::uint64_t category = trees.GetPowerCategoryForSlot(slot);
        const auto reward = static_cast<std::int64_t>(
            static_cast<float>(RollGain(room.GetPowerXPWinRewardForCategory(category), m_random)) * multiplier);
        Powers::Session::SetLastXPChangeForCategory(category, {Unsigned(reward), multiplier});
        trees.AddPowerXPForCategory(category, reward);
        // Without the power factory the category's number serves as its name, so the event is
        // still sent.
        const std::string name = m_systems.powers != nullptr
                                     ? m_systems.powers->FlagToString(FlagNames::kPowerTable_PowerCategory, category)
                                     : std::to_string(category);
        SendEarnedPowerXPEvent(name, reward, multiplier);
    }
}

void CLobbyEntryLedger::Save()
{
    if (m_systems.profile == nullptr)
        return;
    // Energy changes do not mark the profile: marked here, a save refused within the same second is still
    // written by the next one.
    m_systems.profile->MarkDirty();
    m_systems.profile->Save(m_systems.fileIO, nullptr);
}

// Reports the available energy, held part included, not the bare profile value. Holding 3 of 10 at
// entry leaves 7 in the profile but still posts 10, so the held energy does not look spent.
void CLobbyEntryLedger::PostEnergy()
{
    if (m_systems.events != nullptr)
        m_systems.events->SendEvent(new CEnergyUpdated(static_cast<std::uint64_t>(GetAvailableEnergy())));
}

void CLobbyEntryLedger::PostWinsLosses()
{
    if (m_systems.events != nullptr)
        m_systems.events->SendEvent(new CWinsLossesUpdatedEvent());
}

// Does nothing without a running season or the callbacks. The score is scaled by the season and
// cut to a whole number: 25 medallions at 1.5 submit 37.
void CLobbyEntryLedger::SubmitLadder(std::int64_t amount, std::int32_t submitKind)
{
    if (!m_systems.activeLadderSeason || !m_systems.submitScore)
        return;
    const std::optional<SLobbyLadderSeason> season = m_systems.activeLadderSeason();
    if (!season)
        return;
    const auto score = static_cast<std::int64_t>(static_cast<float>(amount) * season->scoreMultiplier);
    m_systems.submitScore(kBoardLadder, score, submitKind, season->id);
}

// Asking has a side effect: an unknown opponent is added to the profile's list before false is
// returned. The profile must not be null; both callers have checked it.
bool CLobbyEntryLedger::IsRepeatPrivateOpponent()
{
    const std::string &id = m_lobby.players[m_lobby.opponentIndex].stats.QXID;
    if (m_systems.profile->HasPlayedOpponent(id))
        return true;
    m_systems.profile->AddPlayedOpponent(id);
    return false;
}

// Reads the opponent's two rematch counters; a sum other than 0 means these players have come here
// from an earlier match.
bool CLobbyEntryLedger::IsRematch() const
{
    const std::array<std::int32_t, 2> &counters = m_lobby.players[m_lobby.opponentIndex].rematchCounters;
    return counters[0] + counters[1] != 0;
}

// Without a room the mode is 0. Recording and removing the provisional loss both go through here,
// so they use the same key as long as the room's mode does not change in between.
std::int32_t CLobbyEntryLedger::GameMode() const { return m_room != nullptr ? m_room->gameMode : 0; }

bool CLobbyEntryLedger::IsTournament() const { return m_lobby.tournament.IsValid(); }
