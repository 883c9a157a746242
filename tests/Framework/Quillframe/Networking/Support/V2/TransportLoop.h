#pragma once

#include "Networking/Core/Transport/TransportInterface.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs a TCP and a UDP transport (one shared I/O record) on a thread of its own ("Network Transport"), as the
// connection manager does, and lets test code run work there. Every wait has a deadline.
class CTransportLoop
{
public:
    explicit CTransportLoop(double udpSweepPeriodSeconds = 30.0);
    ~CTransportLoop();
    CTransportLoop(const CTransportLoop &) = delete;
    CTransportLoop &operator=(const CTransportLoop &) = delete;

    // Network thread only (inside Call or Post, or from callbacks).
    Transport::Interface &Tcp() { return *m_tcp; }
    Transport::Interface &Udp() { return *m_udp; }

    // Runs work on the network thread and waits for it; false when it did not run in time.
    bool Call(const std::function<void()> &work, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void Post(std::function<void()> work);
    // Stops the loop's timer and both methods' background work, then waits for Run to return: a test fails
    // when work it started is still pending.
    void Stop();

private:
    // Network thread.
    void RunCommands();

    Transport::SIORecord *m_ioRecord = nullptr;
    std::unique_ptr<Transport::Interface> m_tcp;
    std::unique_ptr<Transport::Interface> m_udp;
    Transport::Timer m_tick;

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_commands;
    bool m_stopped = false;
    bool m_runReturned = false;
    std::thread m_thread;
};
