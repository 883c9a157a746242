#pragma once

// Stand-in: lists no profile skins yet.
class CProfileSkinDataList
{
public:
    virtual ~CProfileSkinDataList();
};
