#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

class CBaseFileIO;
class CEventManager;
class CGameSystemPointers;
class CLobbyRules;
class CPlayerProfileV1;
class CPowerFactory;
struct RoomInfo;
struct SLobbyData;

// A running ladder season as the ledger scores it.
struct SLobbyLadderSeason
{
    std::string id;
    float scoreMultiplier = 1.0f;
};

// What the entry ledger reaches. The lobby screen fills it from the bundle (FromBundle); tests fill their own.
// Empty functions do nothing (no season, nothing submitted or granted).
struct SLobbyLedgerSystems
{
    CPlayerProfileV1 *profile = nullptr;
    CBaseFileIO *fileIO = nullptr;
    CEventManager *events = nullptr;
    CPowerFactory *powers = nullptr; // power category names of the power-XP events
    // Leaderboard kind, score, submit kind (3 entry, 2 win), season id.
    std::function<void(std::uint32_t, std::int64_t, std::int32_t, const std::string &)> submitScore;
    std::function<std::optional<SLobbyLadderSeason>()> activeLadderSeason;
    // The room's open-tournament tokens, multiplied by the running token event: amount, room name, reason.
    std::function<void(std::int32_t, const std::string &, const std::string &)> awardOpenTokens;

    static SLobbyLedgerSystems FromBundle(CGameSystemPointers *pointers);
};

// The lobby's charges and their settlement: energy held against quitting and spent on lobby actions, the
// provisional loss, the entry (ticket, medallions, or nothing for an advertisement) and, when the lobby ends
// before the match, the refund and reward for an opponent who left or the opponent's credit for a player who
// left. The profile is saved after every charge or refund; an early end is recorded under the match id in the
// same save as its payout, so a repeated end never pays twice. Owned by the lobby screen; main thread only.
class CLobbyEntryLedger
{
public:
    CLobbyEntryLedger(SLobbyLedgerSystems systems, SLobbyData &lobby, const CLobbyRules *rules, const RoomInfo *room,
                      std::mt19937 &random);

    // The profile's energy plus what is still held against quitting.
    std::int32_t GetAvailableEnergy() const;
    // Refused, with an assertion and no change, above the available energy; held energy is used after the
    // profile's own.
    bool SpendEnergy(std::int32_t amount, const std::string &reason, bool refundable);
    void RefundLobbyEnergy(const std::string &reason);
    // Gives back what is left of the held energy; false when nothing was held.
    bool ReleaseHeldQuitEnergy(bool save);
    // Charges the entry; once per lobby. False, with nothing charged, when the room's medallion entry is more
    // than the player has (no ticket, no advertisement).
    bool EnterLobby();
    // Settles an early end once per match; a match without an id is never settled (nothing could record it).
    void ApplyEarlyEnd(bool opponentLeft);

    std::int32_t GetRefundableEnergySpent() const { return m_refundableEnergySpent; }
    std::int32_t GetOtherEnergySpent() const { return m_otherEnergySpent; }
    std::int32_t GetHeldQuitEnergy() const { return m_heldQuitEnergy; }
    std::int32_t GetHeldQuitEnergyUsed() const { return m_heldQuitEnergyUsed; }
    bool IsTemporaryLossRecorded() const { return m_temporaryLossRecorded; }
    // Per game mode: 1 while a provisional loss of that mode is booked (the stats display subtracts it).
    const std::map<std::int32_t, std::int32_t> &GetTemporaryLosses() const { return m_temporaryLosses; }

private:
    void Save();
    void PostEnergy();
    void PostWinsLosses();
    // Ladder score of an entry or forfeit (submit kind 3 or 2) while a season runs.
    void SubmitLadder(std::int64_t amount, std::int32_t submitKind);
    // Whether the opponent was met in a private match before; adds it when not.
    bool IsRepeatPrivateOpponent();
    bool IsRematch() const;
    void AwardForfeitPowerXP();
    std::int32_t GameMode() const;
    bool IsTournament() const;

    SLobbyLedgerSystems m_systems;
    SLobbyData &m_lobby;
    const CLobbyRules *m_rules;
    const RoomInfo *m_room;
    std::mt19937 &m_random;
    std::int32_t m_refundableEnergySpent = 0;
    std::int32_t m_otherEnergySpent = 0;
    std::int32_t m_heldQuitEnergy = 0;
    std::int32_t m_heldQuitEnergyUsed = 0;
    bool m_temporaryLossRecorded = false;
    std::map<std::int32_t, std::int32_t> m_temporaryLosses;
    bool m_earlyEndApplied = false;
};
