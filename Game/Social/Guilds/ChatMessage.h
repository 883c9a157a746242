#pragma once

#include <cstdint>
#include <string>

// One clan chat message. Its JSON form is the body of a chat-service message: {"name","rank","text","type"} in
// that order, compact, followed by one line feed. Copies are member-wise.
class CChatMessage
{
public:
    enum eChatMessageType : std::int32_t
    {
        eInvalid = 0,
        eRegular = 1,
        ePositiveAnnounce = 2,
        eNeutralAnnounce = 3,
        eNegativeAnnounce = 4,
        eBasicUnlock = 5,
        eSpecialUnlock = 6,
        eReplay = 7,
        eSystem = 8,
    };

    // A message to send: no ids, no times.
    CChatMessage(eChatMessageType type, std::string name, std::string text, std::int32_t rank);
    // A received message: no name, rank -1, the seconds taken from the milliseconds.
    CChatMessage(eChatMessageType type, std::string text, std::string messageID, std::string senderID,
                 std::uint64_t timeMS, bool alternate);

    // The type's JSON text; empty for a value outside the table.
    static std::string TypeToString(std::int32_t type);
    // The type of a JSON text, exact and case-sensitive; eInvalid when not in the table.
    static eChatMessageType TypeFromString(const std::string &text);

    std::string ToJSON() const;
    // Reads type, text, name and rank. On false (not JSON, or a member of the wrong kind) nothing is changed.
    bool FromJSON(const std::string &text);

    eChatMessageType eType = eInvalid;
    // The chat service's id of the message; empty for a message built here.
    std::string sMessageID;
    // The chat service's sender ("from"), the member's unique user id; empty for a message built here.
    std::string sSenderID;
    std::string sName;
    // The sender's clan permissions (NGuild::EPermissions), -1 when not given.
    std::int32_t iRank = -1;
    // Whole seconds since 1970: the milliseconds divided by 1000.
    std::int64_t iTimeSeconds = 0;
    // The chat service's time of the message.
    std::uint64_t uTimeMS = 0;
    std::string sText;
    // Set by the chat screen to alternate the look of runs of messages by one sender.
    bool bAlternate = false;
};
