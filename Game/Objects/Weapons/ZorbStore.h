#pragma once

#include "Game/Objects/Weapons/Weapon.h"

// Stand-in: a weapon that stores Zorbs; it holds its capacity, storing waits for the match.
class CZorbStore : public CWeapon
{
public:
    static constexpr std::int32_t kDefaultCapacity = 10;

    explicit CZorbStore(CGameSystemPointers *systemPointers) : CWeapon(systemPointers) {}

    CWeapon *Clone() const override;

    std::int32_t m_capacity = kDefaultCapacity;
};
