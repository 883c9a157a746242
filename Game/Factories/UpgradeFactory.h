#pragma once

// Stand-in: reads no upgrades yet.
class CUpgradeFactory
{
public:
    virtual ~CUpgradeFactory();
};
