#pragma once

class CDebugStream;
class CEventManager;

// Stand-in: opens no connections and starts no network thread yet; pause and shutdown only keep state.
class CConnectionManager
{
public:
    CConnectionManager(CEventManager *eventManager, CDebugStream *debugStream)
        : m_eventManager(eventManager), m_debugStream(debugStream)
    {
    }
    virtual ~CConnectionManager() = default;

    void SetDeliverOnNetworkThread(bool deliver) { m_deliverOnNetworkThread = deliver; }
    bool GetDeliverOnNetworkThread() const { return m_deliverOnNetworkThread; }
    void StartNetworkThread() {}
    // Main thread, once per frame.
    void DeliverReceivedData() {}
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }
    void Shutdown() { m_shutDown = true; }
    bool IsShutDown() const { return m_shutDown; }

private:
    CEventManager *m_eventManager;
    CDebugStream *m_debugStream;
    bool m_deliverOnNetworkThread = true;
    bool m_paused = false;
    bool m_shutDown = false;
};
