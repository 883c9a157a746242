#pragma once

#include "Game/Match/Waves/ZorbWave.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CEventManager;
class CGameSystemPointers;
class CRound;
struct GameTime;
struct SBattleCardInfo;
struct SNetworkEventData;
struct SZorbSetInfo;

// The Zorbs a battle card sends, as the side reads them off the card; none when the card sends no Zorbs.
struct SCardZorbSend
{
    bool sendsZorbs = false;
    std::uint32_t zorbType = 0;
    bool camo = false;
    bool regen = false;
    std::int32_t quantity = 0;
    float interval = 0.0f;
    std::string cardName; // the key the receiving device finds the card by
};

// What the round manager reaches of its side. The side fills it from its bundle; nothing in it is owned, and
// an empty member turns off what needs it.
struct SRoundManagerSide
{
    CEventManager *eventManager = nullptr;
    // The side's match has ended (its per-match profile's flag).
    std::function<bool()> matchEnded;
    // Round n of the named round set, or null when the set has none; the generated round n (never null).
    std::function<CRound *(const std::string &roundSet, std::int32_t n)> makeRound;
    std::function<CRound *(std::int32_t n)> generateRound;
    // Empties the round factory's cache of round sets.
    std::function<void()> clearRoundCache;
    // The entries of the spawn modifiers in force that apply to a sent wave of this description, in order.
    std::function<void(const SWaveInfo &wave, std::vector<SWaveSpawnModifier> &entries)> sentWaveModifiers;
    // Sends a record to the opponent (the side's network queue).
    std::function<void(const SNetworkEventData &record)> sendRecord;
    // The rules' limit of waves waiting in the incoming queue.
    std::function<std::int32_t()> sendQueueLimit;
    // The Zorbs a card sends.
    std::function<SCardZorbSend(const SBattleCardInfo &card)> readCard;
};

// One side's rounds and the queues of Zorb waves sent onto it. It holds the side's round number, which
// every part of a match reads, the round being played, the waves the opponent sent (released one after the
// other, the head first) and the copies of the side's own sends that also run on its track.
class CRoundManager
{
public:
    static constexpr std::int32_t kDefaultSendQueueLimit = 5;

    CRoundManager();
    // Clear, then the lists go.
    virtual ~CRoundManager();
    CRoundManager(const CRoundManager &) = delete;
    CRoundManager &operator=(const CRoundManager &) = delete;

    void SetSide(SRoundManagerSide side) { m_side = std::move(side); }
    const SRoundManagerSide &GetSide() const { return m_side; }

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    // Appends the round set unless an equal name is already there.
    void AddRoundSet(const std::string &name);
    const std::vector<std::string> &GetRoundSets() const { return m_roundSets; }

    // Starts round n from the first round set that has it, else the generated round n; a negative n does
    // nothing.
    void StartRound(std::int32_t n);
    void StartNextRound() { StartRound(m_roundNumber + 1); }
    // Makes round n the current, running round at once (the sandbox's round choice); a negative n does nothing.
    void JumpToRound(std::int32_t n) { StartRound(n); }
    // Drops the current round, leaving the queues.
    void EndRound();
    bool IsRoundFinished() const;
    float GetRoundLength() const { return m_roundLength; }
    std::int32_t GetRoundTotal() const { return m_roundTotal; }
    bool IsRoundRunning() const { return m_roundRunning; }
    void SetRoundRunning(bool running) { m_roundRunning = running; }
    CRound *GetCurrentRound() const { return m_pCurrentRound; }

    // True when the incoming queue holds as many waves as the rules let wait (5 without rules).
    bool IsQueueFull() const;
    // Builds a wave from a Zorb set and queues it: on the own-side queue with ownSide, else on the incoming
    // queue. With report the opponent is told.
    void SendZorbWave(const std::uint32_t &waveId, const SZorbSetInfo &set, bool regen, bool camo, bool report,
                      bool ownSide);
    // The same for a card's Zorbs; a card without Zorbs (or no card) does nothing and gives false.
    bool SendCardZorbWave(const std::uint32_t &waveId, const SBattleCardInfo *card, bool report, bool ownSide);
    // Deletes the first incoming wave with the id; the queue-changed event goes out either way.
    void RemoveWave(const std::uint32_t &waveId);
    // Adds the entry to every incoming wave it applies to: a sent wave when appliesTo has the sent bit (4),
    // any other wave with the round bit (2), and only when the wave filter accepts the wave's description.
    void ApplySpawnModifier(const SWaveSpawnModifier &entry, std::int32_t appliesTo,
                            const std::function<bool(const SWaveInfo &wave)> &waveFilter);
    // Takes the entry of that id out of every incoming wave.
    void RemoveSpawnModifier(std::int32_t id);
    void ClearRoundCache();

    const std::vector<CZorbWave *> &GetIncomingQueue() const { return m_incoming; }
    const std::vector<CZorbWave *> &GetOwnSideQueue() const { return m_ownSide; }

    // One fixed step of the rounds and the send queue.
    virtual void Process(const GameTime &time);
    // Drops the current round, the round sets and every queued wave.
    virtual void Clear();

    CGameSystemPointers *m_pSystemPointers = nullptr;
    // The side's current round ("RM_Num").
    std::int32_t m_roundNumber = 0;
    // What the waves it runs spawn through; filled by the side's bundle.
    SZorbWaveSide m_waveSide;

private:
    void QueueSend(std::uint32_t waveId, const SWaveInfo &info, const SBattleCardInfo *card, bool ownSide);
    void SendQueueChanged();
    static void DeleteWaves(std::vector<CZorbWave *> &queue);

    SRoundManagerSide m_side;
    CRound *m_pCurrentRound = nullptr;
    std::vector<std::string> m_roundSets;
    std::int32_t m_roundTotal = 0;
    float m_roundLength = 0.0f;
    bool m_roundRunning = false;
    bool m_enabled = true;
    std::vector<CZorbWave *> m_incoming;
    std::vector<CZorbWave *> m_ownSide;
};
