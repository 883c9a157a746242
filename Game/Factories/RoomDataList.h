#pragma once

// Stand-in: lists no rooms yet.
class CRoomDataList
{
public:
    virtual ~CRoomDataList();
};
