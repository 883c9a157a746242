/*
 * Turns chat pack definitions into records and finds a message again by the two numbers that name
 * it. The constructor registers the name tables first, because Create converts type and location
 * names through them. Create stamps both indices into each message, and GetMessageInfo resolves
 * such a pair through FindPack.
 */
#include "Game/Definitions/Factories/CannedChatDataList.h"

namespace
{
// The order of the names decides the values they convert to, so a new name belongs at the end.
const std::string kMessageTypes[] = {"Text", "Face"};
const std::string kLocations[] = {"Lobby", "Game", "Rematch"};
}

CCannedChatDataList::CCannedChatDataList()
{
    m_listName = "ChatPacks";
    m_keyLabel = "Name";
    AddTable(kTable_MessageType, kMessageTypes, static_cast<std::uint32_t>(std::size(kMessageTypes)), kIndexTable);
    AddTable(kTable_Location, kLocations, static_cast<std::uint32_t>(std::size(kLocations)), kFlagTable);
}

SChatPackInfo *CCannedChatDataList::Create(const json_spirit::mObject &definition, int position)
{
    JSON_PropertyReader reader;
    reader.properties = &definition;
    std::string packName;
    try
    {
        reader.TryRead("PackName", packName);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
        return nullptr;
    }
    // The caller receives the new pack and owns it.
    auto *pack = new SChatPackInfo;
    pack->index = static_cast<std::uint32_t>(position);
    pack->packName = packName;
    try
    {
        json_spirit::mArray messages;
        // A pack without "MessageInfo" is still valid and simply stays empty.
        if (!reader.TryRead("MessageInfo", messages))
            return pack;
        JSON_PropertyReader elements;
        elements.propertyArray = &messages;
        for (int i = 0; i < static_cast<int>(messages.size()); ++i)
        {
            json_spirit::mObject object;
            elements.Read(i, object);
            JSON_PropertyReader message;
            message.properties = &object;
            SChatMessageInfo info;
            info.packIndex = pack->index;
            // Stays equal to the position in the vector, since each pass either appends one
            // message or throws.
            info.messageIndex = static_cast<std::uint32_t>(i);
            std::string type;
            if (message.TryRead("Type", type))
                info.type = static_cast<std::int32_t>(StringToFlag(kTable_MessageType, type));
            message.TryRead("MessageData", info.messageData);
            std::vector<std::string> locations;
            if (message.TryRead("Location", locations))
            {
                // Clears the -1 default first, because ORing flags into -1 would leave every bit
                // set. An empty list therefore ends at 0, no location at all.
                info.locations = 0;
                for (const std::string &location : locations)
                    info.locations |= static_cast<std::int32_t>(StringToFlag(kTable_Location, location));
            }
            // Appended only once fully read, so an error halfway drops that message and the ones
            // after it.
            pack->messages.push_back(info);
        }
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    return pack;
}

const SChatPackInfo *CCannedChatDataList::FindPack(std::uint32_t packIndex) const
{
    // Compares stored indices because a record's position can differ: if the file at position 1
    // fails, the pack with index 2 may sit at record 1.
    for (std::uint32_t i = 0; i < GetCount(); ++i)
        if (RecordAt(i)->index == packIndex)
            return RecordAt(i);
    return nullptr;
}

const SChatMessageInfo *CCannedChatDataList::GetMessageInfo(std::uint32_t packIndex, std::uint32_t messageIndex)
{
    const SChatPackInfo *pack = FindPack(packIndex);
    if (pack == nullptr)
    {
        QXAssert(false,
                 StringHelper::Format("CCannedChatDataList::GetInfo() - Chat Pack with index %u not found.", packIndex)
                     .c_str());
        return nullptr;
    }
    // Also covers an empty pack, where even index 0 is refused.
    if (messageIndex >= pack->messages.size())
    {
        QXAssert(false, StringHelper::Format("CCannedChatDataList::GetInfo() - _uiMessageIndex (%u) out of bounds in "
                                             "Chat Pack %s",
                                             messageIndex, pack->packName.c_str())
                            .c_str());
        return nullptr;
    }
    return &pack->messages[messageIndex];
}
