#pragma once

// Stand-in: keeps no wallets and talks to no bank yet.
class CBankData
{
public:
    virtual ~CBankData();
};
