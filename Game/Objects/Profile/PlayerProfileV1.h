#pragma once

class CGameSystemPointers;

// Stand-in: loads and saves no profile yet.
class CPlayerProfileV1
{
public:
    virtual ~CPlayerProfileV1();

    CGameSystemPointers *m_pSystemPointers = nullptr;
};
