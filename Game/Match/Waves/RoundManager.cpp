/*
 * Runs up to three sources of Zorbs per step: the current round, the head of the incoming queue
 * and the head of the own-side queue. Sends are turned into waves and appended to a queue, where
 * they wait untouched until the waves ahead are done. The round and the queued waves are raw
 * pointers owned here, so each path that drops one deletes it. Listeners hear of round starts and
 * incoming queue changes through the event manager.
 */
#include "Game/Match/Waves/RoundManager.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>

CRoundManager::CRoundManager() = default;

CRoundManager::~CRoundManager()
{
    // Nobody hears a queue change while the side is taken down.
    m_side.eventManager = nullptr;
    // Called from a destructor, this runs this class's version even if a derived class overrides
    // it.
    Clear();
}

void CRoundManager::AddRoundSet(const std::string &name)
{
    if (std::find(m_roundSets.begin(), m_roundSets.end(), name) == m_roundSets.end())
        m_roundSets.push_back(name);
}

// The sets are asked in the order they were added, so an earlier set wins when several have round
// n. Starting a round leaves both send queues running as they were.
void CRoundManager::StartRound(std::int32_t n)
{
    if (n < 0)
        return;
    CRound *round = nullptr;
    if (m_side.makeRound)
        for (const std::string &roundSet : m_roundSets)
            if ((round = m_side.makeRound(roundSet, n)) != nullptr)
                break;
    if (round == nullptr && m_side.generateRound)
        round = m_side.generateRound(n);

    delete m_pCurrentRound;
    m_pCurrentRound = round;
    m_roundNumber = n;
    // Without a side the waves would spawn nothing. The pointer is to a member, so changes to the
    // side's contents reach running waves too.
    if (round != nullptr)
        round->SetSide(&m_waveSide);
    m_roundTotal = round != nullptr ? round->GetZOZTotal() : 0;
    m_roundLength = round != nullptr ? round->GetLength() : 0.0f;
    m_roundRunning = true;
    // Sent last, so a listener that reads the manager back finds the new number, length and round.
    if (m_side.eventManager != nullptr)
        m_side.eventManager->SendEvent(new CRoundStartedEvent(m_roundNumber, m_roundLength));
}

// The round number stays, so StartNextRound carries on from the round just ended.
void CRoundManager::EndRound()
{
    m_roundRunning = false;
    delete m_pCurrentRound;
    m_pCurrentRound = nullptr;
    m_roundTotal = 0;
    m_roundLength = 0.0f;
}

// Finished means that all Zorbs have been released, not that they have left the track.
bool CRoundManager::IsRoundFinished() const
{
    return m_pCurrentRound == nullptr || m_pCurrentRound->IsFinished();
}

bool CRoundManager::IsQueueFull() const
{
    const std::int32_t limit = m_side.sendQueueLimit ? m_side.sendQueueLimit() : kDefaultSendQueueLimit;
    // The head counts while it is still spawning: with a limit of 5, one running and four waiting
    // waves are full. The send methods don't check this, so callers ask first.
    return static_cast<std::int64_t>(m_incoming.size()) >= limit;
}

void CRoundManager::QueueSend(std::uint32_t waveId, const SWaveInfo &info, const SBattleCardInfo *card, bool ownSide)
{
    auto *wave = new CZorbWave(waveId, info, m_pSystemPointers, card);
    wave->SetSide(&m_waveSide);
    if (m_side.sentWaveModifiers)
    {
        std::vector<SWaveSpawnModifier> entries;
        // Modifiers already in force are copied in now; later ones reach incoming waves through
        // ApplySpawnModifier. Their seconds run only while the wave is processed, so none are lost
        // while it waits.
        m_side.sentWaveModifiers(info, entries);
        for (const SWaveSpawnModifier &entry : entries)
            wave->AddSpawnModifier(entry);
    }
    (ownSide ? m_ownSide : m_incoming).push_back(wave);
}

namespace
{
SWaveInfo SentWave(std::uint32_t zorbType, bool camo, bool regen, std::int32_t quantity, float interval, bool ownSide)
{
    SWaveInfo info;
    info.type = zorbType;
    info.camo = camo;
    info.regen = regen;
    info.count = quantity;
    info.startTime = interval;
    // The wave divides this by the count again, which gives back the interval. Ten Zorbs at 0.5 s
    // make a duration of 5 s; with the 0.5 s start delay the first is due 1 s after the wave
    // becomes head, the last at 5.5 s.
    info.duration = interval * static_cast<float>(quantity);
    info.sent = true;
    info.ownDecal = ownSide;
    return info;
}
} // namespace

void CRoundManager::SendZorbWave(const std::uint32_t &waveId, const SZorbSetInfo &set, bool regen, bool camo,
                                 bool report, bool ownSide)
{
    QueueSend(waveId, SentWave(set.zorbType, camo, regen, set.quantity, set.interval, ownSide), nullptr, ownSide);
    if (report && m_side.sendRecord)
    {
        SOpponentSentZorbWave record;
        record.ZorbSetType = static_cast<std::int32_t>(set.type);
        record.WaveID = static_cast<std::int32_t>(waveId);
        record.IsCamo = camo ? 1 : 0;
        record.IsRegen = regen ? 1 : 0;
        m_side.sendRecord(record);
    }
    SendQueueChanged();
}

bool CRoundManager::SendCardZorbWave(const std::uint32_t &waveId, const SBattleCardInfo *card, bool report,
                                     bool ownSide)
{
    if (card == nullptr || !m_side.readCard)
        return false;
    const SCardZorbSend send = m_side.readCard(*card);
    if (!send.sendsZorbs)
        return false;
    // The wave keeps the card pointer without owning it, so the card must outlive the wave.
    QueueSend(waveId, SentWave(send.zorbType, send.camo, send.regen, send.quantity, send.interval, ownSide), card,
              ownSide);
    if (report && m_side.sendRecord)
    {
        SOpponentSentCardZorbWave record;
        record.WaveID = static_cast<std::int32_t>(waveId);
        record.CardName = send.cardName;
        m_side.sendRecord(record);
    }
    SendQueueChanged();
    return true;
}

// The wave may be the head, partly spawned; Zorbs it has released stay in play. An own-side wave
// with the same id is not touched.
void CRoundManager::RemoveWave(const std::uint32_t &waveId)
{
    const auto found = std::find_if(m_incoming.begin(), m_incoming.end(),
                                    [waveId](const CZorbWave *wave) { return wave->GetId() == waveId; });
    if (found != m_incoming.end())
    {
        delete *found;
        m_incoming.erase(found);
    }
    SendQueueChanged();
}

void CRoundManager::ApplySpawnModifier(const SWaveSpawnModifier &entry, std::int32_t appliesTo,
                                       const std::function<bool(const SWaveInfo &wave)> &waveFilter)
{
    constexpr std::int32_t kAppliesToRound = 2;
    constexpr std::int32_t kAppliesToSent = 4;
    for (CZorbWave *wave : m_incoming)
    {
        const SWaveInfo &info = wave->GetInfo();
        // For a sent wave, appliesTo 4 or 6 passes and 2 does not. An empty filter accepts every
        // wave.
        const bool applies = (info.sent ? (appliesTo & kAppliesToSent) : (appliesTo & kAppliesToRound)) != 0;
        if (applies && (!waveFilter || waveFilter(info)))
            wave->AddSpawnModifier(entry);
    }
}

void CRoundManager::RemoveSpawnModifier(std::int32_t id)
{
    for (CZorbWave *wave : m_incoming)
        wave->RemoveSpawnModifier(id);
}

void CRoundManager::ClearRoundCache()
{
    if (m_side.clearRoundCache)
        m_side.clearRoundCache();
}

void CRoundManager::Process(const GameTime &time)
{
    // While disabled or after the match's end no clock moves, so waves resume where they stopped.
    if (!m_enabled || (m_side.matchEnded && m_side.matchEnded()))
        return;
    if (m_pCurrentRound != nullptr)
        m_pCurrentRound->Process(time);

    if (!m_incoming.empty())
    {
        CZorbWave *head = m_incoming.front();
        // Only the head is stepped, so the next wave's start delay begins once this one is gone,
        // in the following step.
        head->Process(time);
        if (head->GetRemainingCount() == 0)
        {
            delete head;
            m_incoming.erase(m_incoming.begin());
            // Sent after the erase, so the queue no longer holds the deleted wave.
            SendQueueChanged();
        }
    }
    if (!m_ownSide.empty())
    {
        CZorbWave *head = m_ownSide.front();
        head->Process(time);
        if (head->GetRemainingCount() == 0)
        {
            delete head;
            m_ownSide.erase(m_ownSide.begin());
        }
    }
}

void CRoundManager::DeleteWaves(std::vector<CZorbWave *> &queue)
{
    for (CZorbWave *wave : queue)
        delete wave;
    // The pointers are dangling after the loop and must not stay in the queue.
    queue.clear();
}

// The round number, the side and the enabled state survive, so a cleared manager can be given
// round sets again and started.
void CRoundManager::Clear()
{
    delete m_pCurrentRound;
    m_pCurrentRound = nullptr;
    m_roundTotal = 0;
    m_roundLength = 0.0f;
    m_roundSets.clear();
    m_roundRunning = false;
    DeleteWaves(m_incoming);
    DeleteWaves(m_ownSide);
    SendQueueChanged();
}

void CRoundManager::SendQueueChanged()
{
    // The event carries a pointer to the live queue, not a copy, so a listener sees its contents
    // at the time it reads them.
    if (m_side.eventManager != nullptr)
        m_side.eventManager->SendEvent(new CZorbWaveQueueChanged(this, &m_incoming));
}
