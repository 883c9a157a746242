#pragma once

// Stand-in: lists no weekly awards yet.
class CWeeklyAwardsDataList
{
public:
    virtual ~CWeeklyAwardsDataList();
};
