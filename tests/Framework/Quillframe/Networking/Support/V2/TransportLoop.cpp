/*
 * Runs transport work on one thread and takes commands for it from others. Post and Call put work
 * in a queue under the mutex, and a 2 ms timer on the network thread empties it. Stop shuts the
 * transports down from that same thread and then waits for Run to return.
 */
#include "TransportLoop.h"

#include "Networking/Core/Transport/Methods/UDP_BoostAsio.h"
#include "Networking/Core/Transport/TransportContext.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace
{
constexpr double kTickSeconds = 0.002;
constexpr auto kStopTimeout = std::chrono::seconds(10);
}

CTransportLoop::CTransportLoop(double udpSweepPeriodSeconds)
    : m_tcp(std::make_unique<Transport::Context>(&m_ioRecord, Transport::eMethodKind_TCP)),
      m_udp(std::make_unique<Transport::Method::UDP_BoostAsio>(&m_ioRecord, udpSweepPeriodSeconds))
{
    // Started before the thread, so that Run finds work pending from the beginning.
    m_tick = m_tcp->StartTimer([this]() { RunCommands(); }, kTickSeconds);
    m_thread = std::thread([this]() {
        pthread_setname_np(pthread_self(), "Network Transport");
        m_tcp->Run();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runReturned = true;
        m_done.notify_all();
    });
}

CTransportLoop::~CTransportLoop()
{
    Stop();
    m_udp.reset();
    m_tcp.reset();
}

void CTransportLoop::Post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(std::move(work));
}

bool CTransportLoop::Call(const std::function<void()> &work, std::chrono::milliseconds timeout)
{
    // Shared ownership keeps the flag alive when the caller has timed out and the work runs later.
    auto finished = std::make_shared<bool>(false);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return false;
        m_commands.push_back([this, work, finished]() {
            // The work runs without the mutex held, so it may call Post itself.
            work();
            std::lock_guard<std::mutex> doneLock(m_mutex);
            *finished = true;
            m_done.notify_all();
        });
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_for(lock, timeout, [&finished]() { return *finished; });
}

void CTransportLoop::RunCommands()
{
    std::deque<std::function<void()>> commands;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole queue at once lets commands run unlocked; those they post wait for the
        // next tick.
        commands.swap(m_commands);
    }
    for (auto &command : commands)
        command();
}

void CTransportLoop::Stop()
{
    if (!m_thread.joinable())
        return;
    Call([this]() {
        m_tcp->StopTimer(m_tick);
        m_tcp->Shutdown();
        m_udp->Shutdown();
    });
    std::unique_lock<std::mutex> lock(m_mutex);
    // Set only after the shutdown went through Call, which refuses work once this is true. Later
    // calls then return false at once and do not wait for a thread that has ended.
    m_stopped = true;
    if (!m_done.wait_for(lock, kStopTimeout, [this]() { return m_runReturned; }))
    {
        // A test left a connection, listener or timer behind. Failing beats hanging: the thread keeps running
        // the I/O service, so it and the methods are left to the end of the process.
        ADD_FAILURE() << "Transport work was still pending when the loop stopped";
        lock.unlock();
        m_thread.detach();
        static_cast<void>(m_tcp.release());
        static_cast<void>(m_udp.release());
        return;
    }
    lock.unlock();
    m_thread.join();
}
