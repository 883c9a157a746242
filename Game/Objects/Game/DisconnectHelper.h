#pragma once

class CGameSystemPointers;

// Stand-in: runs no reconnect or quit timers yet.
class CDisconnectHelper
{
public:
    virtual ~CDisconnectHelper();

    void SetSystemPointers(CGameSystemPointers *systemPointers) { m_pSystemPointers = systemPointers; }

    CGameSystemPointers *m_pSystemPointers = nullptr;
};
