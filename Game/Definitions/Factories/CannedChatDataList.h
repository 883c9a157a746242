#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <cstdint>
#include <string>
#include <vector>

// One canned message: a text phrase or a face picture. It travels between the devices as its pack index and
// message index.
struct SChatMessageInfo
{
    std::uint32_t packIndex = 0;
    std::uint32_t messageIndex = 0; // its position in the pack
    std::int32_t type = 0;          // table 0: "Text" 0, "Face" 1
    std::string messageData;        // the text, or the face picture
    std::int32_t locations = -1;    // flags of table 1; -1 offers it everywhere
};

struct SChatPackInfo
{
    // The pack file's position in the folder list, the same on both devices even when a file fails on one.
    std::uint32_t index = 0;
    std::string packName;
    std::vector<SChatMessageInfo> messages;
};

// The chat packs of the definition folder, keyed by "Name" (else the file name). Main thread only.
class CCannedChatDataList : public CBaseDataList<SChatPackInfo>, public CFlagStringConvertor
{
public:
    enum eChatTable : std::uint32_t
    {
        kTable_MessageType = 0,
        kTable_Location = 1,
    };
    static constexpr std::int32_t kEveryLocation = -1;

    CCannedChatDataList();

    // Null (logged) when "PackName" is mistyped; a later error keeps the messages read before it.
    SChatPackInfo *Create(const json_spirit::mObject &definition, int position) override;

    // The pack whose stored index is packIndex, or null.
    const SChatPackInfo *FindPack(std::uint32_t packIndex) const;
    // The message of the pack whose stored index is packIndex; null, with an assertion, when there is none.
    const SChatMessageInfo *GetMessageInfo(std::uint32_t packIndex, std::uint32_t messageIndex);
};

inline constexpr const char *kChatPackFolder = "Assets/JSON/ChatPacks/";
