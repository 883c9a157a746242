#pragma once

class CGameSystemPointers;

// Stand-in: tracks no manually aimed weapons yet.
class CManualWeaponManager
{
public:
    virtual ~CManualWeaponManager();

    // Forgets every manually aimed weapon.
    virtual void Clear();

    CGameSystemPointers *m_pSystemPointers = nullptr;
};
