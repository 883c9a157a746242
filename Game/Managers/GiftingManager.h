#pragma once

class CGameSystemPointers;

// Stand-in: sends and receives no gifts yet.
class CGiftingManager
{
public:
    virtual ~CGiftingManager();

    CGameSystemPointers *m_pSystemPointers = nullptr;
};
