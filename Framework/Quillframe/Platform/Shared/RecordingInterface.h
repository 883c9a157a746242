#pragma once

class CEventManager;

// Stand-in: records nothing yet.
class CRecordingInterface
{
public:
    virtual ~CRecordingInterface() = default;
    void SetEventManager(CEventManager *eventManager) { m_eventManager = eventManager; }
    CEventManager *GetEventManager() const { return m_eventManager; }

private:
    CEventManager *m_eventManager = nullptr;
};
