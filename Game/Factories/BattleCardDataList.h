#pragma once

// Stand-in: lists no battle cards yet.
class CBattleCardDataList
{
public:
    virtual ~CBattleCardDataList();
};
