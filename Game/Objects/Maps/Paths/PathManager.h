#pragma once

class CGameSystemPointers;

// Stand-in: loads and builds no paths yet.
class CPathManager
{
public:
    virtual ~CPathManager();

    // Forgets the side's spawn nodes, paths and path modifiers.
    virtual void Clear();

    CGameSystemPointers *m_pSystemPointers = nullptr;
};
