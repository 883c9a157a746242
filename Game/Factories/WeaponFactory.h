#pragma once

// Stand-in: builds no weapons yet.
class CWeaponFactory
{
public:
    virtual ~CWeaponFactory();
};
