/*
 * Keeps both players' connection flags, disconnect counts and deadlines, and brings the local
 * player back into the match after a lost connection. OnPlayerDisconnected and OnPlayerConnected
 * move the flags and deadlines; Process reads them and polls the queue to retry or to present the
 * match ticket. Process and OnPlayerConnected can both send that ticket, and m_ticketSent keeps it
 * to one for each connection. Times come from GetTotalRunningTime, where DBL_MAX stands for never.
 */
#include "Game/Match/Side/DisconnectHelper.h"

#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Networking/Core/NetworkTypes.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace
{
// The value the relay expects after the host flag of a reconnecting ticket.
constexpr std::int32_t kTicketValue = 1;

// Holds a plain reference, so it is valid only as long as the queue it wraps; GetQueue builds a
// new one when the bundle's queue changes.
class CNetworkQueueReconnect : public IReconnectQueue
{
public:
    explicit CNetworkQueueReconnect(CLegacyNetworkQueue &queue) : m_queue(queue) {}

    std::int32_t GetConnectionStatus() const override { return m_queue.GetConnectionStatus(); }
    void Send(const CNetworkMessage &message) override { m_queue.Send(message); }
    void Reconnect() override { m_queue.Reconnect(); }
    std::int32_t GetMatchNumber() const override { return m_queue.matchNumber; }
    std::string GetMatchTicket() const override { return m_queue.matchText; }

    CLegacyNetworkQueue &m_queue;
};

// A whole number of seconds that fits the field; throws like the JSON accessors otherwise.
std::uint32_t ReadSeconds(const json_spirit::mValue &value)
{
    if (value.type() != json_spirit::int_type)
        throw std::runtime_error("reconnect setting is not a whole number");
    // A value stored as unsigned skips the signed read, where one above the int64 maximum would
    // look negative.
    if (!value.is_uint64() && value.get_int64() < 0)
        throw std::runtime_error("reconnect setting is negative");
    const std::uint64_t seconds = value.get_uint64();
    // Without this test 4294967296 would be cut to 0 by the cast below.
    if (seconds > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("reconnect setting is out of range");
    return static_cast<std::uint32_t>(seconds);
}
}

CDisconnectHelper::CDisconnectHelper(tMediaClock clock) : m_runningTime(clock)
{
    Reset();
}

CDisconnectHelper::~CDisconnectHelper() = default;

void CDisconnectHelper::Reset()
{
    m_localConnected = true;
    m_opponentConnected = true;
    m_ticketSent = false;
    m_localDisconnects = 0;
    m_opponentDisconnects = 0;
    m_stopped = false;
    m_forcedLoss = false;
    m_resumeTime = 0;
    m_retryDeadline = DBL_MAX;
    m_opponentQuitDeadline = DBL_MAX;
    m_opponentResumeDeadline = DBL_MAX;
    m_localResumeDeadline = DBL_MAX;
    // Back to the defaults first: ReloadSettings keeps the current value of a missing key, which
    // would otherwise be one from the previous match.
    m_settings = SSettings();
    ReloadSettings();
}

void CDisconnectHelper::ReloadSettings()
{
    try
    {
        const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
        if (settings.type() != json_spirit::obj_type)
            return;
        const json_spirit::mObject &sections = settings.get_obj();
        const auto section = sections.find("reconnect");
        if (section == sections.end())
            return;
        const json_spirit::mObject &reconnect = section->second.get_obj();
        // Values gather in a copy that is stored after the loop, so a throw at the third key does
        // not leave two new timers beside three old ones.
        SSettings read = m_settings;
        const std::array<std::pair<const char *, std::uint32_t *>, 5> keys = {{
            {"quit_timer", &read.quitTimer},
            {"reconnect_timer", &read.reconnectTimer},
            {"disconnect_timer", &read.disconnectTimer},
            {"disconnect_limit", &read.disconnectLimit},
            {"resume_timer", &read.resumeTimer},
        }};
        for (const auto &[key, field] : keys)
        {
            const auto value = reconnect.find(key);
            if (value != reconnect.end())
                *field = ReadSeconds(value->second);
        }
        m_settings = read;
    }
    catch (const std::exception &error)
    {
        QX_PRINT("%s", error.what());
    }
}

double CDisconnectHelper::GetTotalRunningTime() const
{
    // Adding a timer to DBL_MAX still gives DBL_MAX, so deadlines set without a bundle also mean
    // never.
    if (!QXAssert(m_pSystemPointers != nullptr, "No GameSystemPointers defined"))
        return DBL_MAX;
    return m_runningTime.GetElapsed();
}

IReconnectQueue *CDisconnectHelper::GetQueue()
{
    if (m_pQueue != nullptr)
        return m_pQueue;
    // Callers check m_pSystemPointers before they come here.
    CLegacyNetworkQueue *queue = m_pSystemPointers->m_pNetworkQueue;
    if (queue == nullptr)
        return nullptr;
    // The cast holds because m_bundleQueue is filled only below, with this one type.
    const auto *current = static_cast<const CNetworkQueueReconnect *>(m_bundleQueue.get());
    if (current == nullptr || &current->m_queue != queue)
        m_bundleQueue = std::make_unique<CNetworkQueueReconnect>(*queue);
    return m_bundleQueue.get();
}

void CDisconnectHelper::SendMatchTicket(IReconnectQueue &queue)
{
    const LegacyNet::CSpecifyMatchTicketMessage ticket(
        queue.GetMatchNumber(), m_localSide != 0 ? 1 : 0, kTicketValue, queue.GetMatchTicket(),
        static_cast<float>(m_settings.disconnectTimer), static_cast<float>(m_settings.resumeTimer));
    queue.Send(ticket);
    m_ticketSent = true;
}

void CDisconnectHelper::Process(const GameTime &)
{
    if (!QXAssert(m_pSystemPointers != nullptr, "No GameSystemPointers defined"))
        return;
    // With the default limit of 3, the first three disconnects are retried and the fourth ends the
    // attempts.
    if (m_localConnected || m_stopped || HasExceededDisconnectLimit(0))
        return;
    const double now = GetTotalRunningTime();
    // Written as a negated less-than so that reaching the deadline also stops: after a disconnect
    // at 100 s with a 30 s timer, 129.9 still retries and 130 does not.
    if (!(now < m_localResumeDeadline) || IsInternetSkipSet())
        return;
    IReconnectQueue *queue = GetQueue();
    if (queue == nullptr)
        return;
    const std::int32_t status = queue->GetConnectionStatus();
    if (status < 0 || status > eConnectionStatus_Disconnected)
        return;
    if (status == eConnectionStatus_Connecting)
    {
        // Pushed ahead on each call while an attempt is under way, so the next retry waits the
        // full timer after the attempt was last seen connecting.
        m_retryDeadline = now + m_settings.reconnectTimer;
        return;
    }
    if (status == eConnectionStatus_Connected)
    {
        if (!m_ticketSent)
            SendMatchTicket(*queue);
        m_retryDeadline = now + m_settings.reconnectTimer;
        return;
    }
    if (now < m_retryDeadline)
        return;
    m_retryDeadline = now + m_settings.reconnectTimer;
    // The new connection needs its own ticket, so the flag is cleared before reconnecting.
    m_ticketSent = false;
    queue->Reconnect();
}

void CDisconnectHelper::OnPlayerDisconnected(bool opponent)
{
    const double now = GetTotalRunningTime();
    if (opponent)
    {
        m_opponentConnected = false;
        ++m_opponentDisconnects;
        // With the defaults, an opponent lost at 100 s has a resume deadline of 130 and a quit
        // deadline of 145.
        m_opponentQuitDeadline = now + m_settings.quitTimer;
        m_opponentResumeDeadline = now + m_settings.disconnectTimer;
        return;
    }
    m_localConnected = false;
    m_ticketSent = false;
    ++m_localDisconnects;
    m_retryDeadline = now + m_settings.reconnectTimer;
    m_localResumeDeadline = now + m_settings.disconnectTimer;
}

void CDisconnectHelper::OnPlayerConnected(bool opponent)
{
    const double now = GetTotalRunningTime();
    if (opponent)
    {
        m_opponentConnected = true;
        m_opponentQuitDeadline = DBL_MAX;
        m_opponentResumeDeadline = now + m_settings.disconnectTimer;
        return;
    }
    // Read before the flag is set: only a real change from disconnected to connected may send the
    // ticket here.
    const bool wasConnected = m_localConnected;
    m_localConnected = true;
    m_localResumeDeadline = now + m_settings.disconnectTimer;
    // A reconnection told before Process saw the queue connected still presents the match ticket, or the relay
    // would never put the connection back in its match.
    if (wasConnected || m_ticketSent || m_pSystemPointers == nullptr)
        return;
    IReconnectQueue *queue = GetQueue();
    if (queue != nullptr && queue->GetConnectionStatus() == eConnectionStatus_Connected)
        SendMatchTicket(*queue);
}

std::uint32_t CDisconnectHelper::GetDisconnectCount(std::int32_t player) const
{
    // Any index other than 0 reads the opponent's count.
    return player == 0 ? m_localDisconnects : m_opponentDisconnects;
}

bool CDisconnectHelper::HasExceededDisconnectLimit(std::int32_t player) const
{
    return GetDisconnectCount(player) > m_settings.disconnectLimit;
}

bool CDisconnectHelper::HasOpponentQuitTimeExpired() const
{
    if (!m_localConnected)
        return false;
    const double now = GetTotalRunningTime();
    // Without a clock the deadline and now are both "never": their difference of 0 is no expiry.
    if (now == DBL_MAX)
        return false;
    // A deadline of DBL_MAX leaves a huge positive difference, so an opponent who never dropped,
    // or who came back, does not expire.
    return m_opponentQuitDeadline - now <= 0.0;
}
