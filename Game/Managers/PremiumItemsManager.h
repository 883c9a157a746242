#pragma once

class CGameSystemPointers;

// Stand-in: holds no premium items yet.
class CPremiumItemsManager
{
public:
    virtual ~CPremiumItemsManager();

    CGameSystemPointers *m_pSystemPointers = nullptr;
};
