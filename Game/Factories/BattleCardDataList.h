#pragma once

#include <string>

// A battle-card definition; only its name so far.
struct SBattleCardInfo
{
    std::string name; // the card's identifier; the list's key
};

// Stand-in: lists no battle cards yet.
class CBattleCardDataList
{
public:
    virtual ~CBattleCardDataList();
};
