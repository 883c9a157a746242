#pragma once

// Stand-in: lists no chat packs yet.
class CCannedChatDataList
{
public:
    virtual ~CCannedChatDataList();
};
