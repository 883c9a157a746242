#pragma once

// Stand-in: lists no projectile or tower skins yet.
class CProjectileSkinDataList
{
public:
    virtual ~CProjectileSkinDataList();
};
