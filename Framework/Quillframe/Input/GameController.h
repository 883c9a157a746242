#pragma once

class CEventManager;

// Stand-in: polls no controller yet.
class CGameController
{
public:
    void Update() {}
    void SetEventManager(CEventManager *eventManager) { m_eventManager = eventManager; }
    CEventManager *GetEventManager() const { return m_eventManager; }

private:
    CEventManager *m_eventManager = nullptr;
};
