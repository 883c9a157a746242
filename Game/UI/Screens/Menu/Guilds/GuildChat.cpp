/*
 * Holds the rules of the clan chat: which messages get a row and where, whose name and rank they
 * show, what may be sent, shared or watched, and when dates, scrolling and refetches apply. Apart
 * from the throttle, the functions keep no state between calls. ResolveSender edits the message in
 * place and can change its type, so a row type or placement worked out before it may no longer
 * hold after it.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildChat.h"

#include "Serialization/JSONArchive.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>
#include <ctime>
#include <exception>

namespace NGuildChat
{
bool HasRow(std::int32_t type)
{
    // The range tests on message types here and below depend on the order of the enum's values.
    return type >= CChatMessage::eRegular && type <= CChatMessage::eSystem;
}

bool AsksRefetch(std::int32_t type)
{
    return type >= CChatMessage::ePositiveAnnounce && type <= CChatMessage::eSystem;
}

bool NextSide(bool hasPrevious, const std::string &previousSender, bool previousSide, const std::string &sender,
              bool ownSide)
{
    if (!hasPrevious)
        return ownSide;
    // The side flips when the sender changes: with ownSide true, senders A, A, B, A give true,
    // true, false, true. After the first row ownSide no longer counts.
    return previousSender == sender ? previousSide : !previousSide;
}

ePlacement PlacementOf(std::int32_t type, bool own)
{
    if (type == CChatMessage::eSystem)
        return ePlacement::Centre;
    return own ? ePlacement::Right : ePlacement::Left;
}

namespace
{
const NGuild::SGuildMemberInfo *MemberNamed(const std::string &name, const NGuild::SGuildInfo &clan)
{
    if (name.empty())
        return nullptr;
    // Names need not be unique; the first match that is not pending wins.
    for (const auto &entry : clan.mMembers)
        if (entry.second.ePermissions != NGuild::EPermissions::PENDING && entry.second.sStats.Name == name)
            return &entry.second;
    return nullptr;
}

bool IsMember(const NGuild::SGuildMemberInfo *member)
{
    return member != nullptr && member->ePermissions != NGuild::EPermissions::PENDING;
}
} // namespace

void ResolveSender(CChatMessage &message, const NGuild::SGuildInfo *clan)
{
    if (clan == nullptr)
        return;
    const NGuild::SGuildMemberInfo *sender =
        message.sSenderID.empty() ? nullptr : NGuild::FindMember(message.sSenderID, *clan);
    const bool announcement = message.eType >= CChatMessage::ePositiveAnnounce &&
                              message.eType <= CChatMessage::eSpecialUnlock;
    if (announcement)
    {
        // An announcement takes its rank from the member it names, not from its sender, and keeps
        // its name even when nobody matches.
        const NGuild::SGuildMemberInfo *subject = MemberNamed(message.sName, *clan);
        message.iRank = subject != nullptr ? static_cast<std::int32_t>(subject->ePermissions) : -1;
        return;
    }
    if (IsMember(sender))
    {
        message.sName = sender->sStats.Name;
        message.iRank = static_cast<std::int32_t>(sender->ePermissions);
        // With a member as sender, a system message becomes a regular one, so PlacementOf no
        // longer centres it.
        if (message.eType == CChatMessage::eSystem)
            message.eType = CChatMessage::eRegular;
        return;
    }
    // A missing or pending sender has no rank; a name that came with the message is kept.
    message.iRank = -1;
    if (message.eType == CChatMessage::eRegular && message.sName.empty())
        message.sName = kSomeone;
}

std::int32_t SendRole(const NGuild::SGuildInfo *clan, const std::string &userID)
{
    const NGuild::SGuildMemberInfo *member =
        clan != nullptr && !userID.empty() ? NGuild::FindMember(userID, *clan) : nullptr;
    // Pending is not filtered here: a member that is found returns its permission as it stands.
    return member != nullptr ? static_cast<std::int32_t>(member->ePermissions)
                             : static_cast<std::int32_t>(NGuild::EPermissions::MEMBER);
}

bool CanSend(const std::string &text)
{
    return !StringHelper::IsBlank(text);
}

bool CompletesSend(const std::string &pendingID, const std::string &receivedID)
{
    // Without the empty test, an empty received id would complete a send when none is pending.
    return !pendingID.empty() && pendingID == receivedID;
}

bool IsFailedSendID(const std::string &id)
{
    return id.empty() || id == "ERROR" || id == "EMPTY_MESSAGE";
}

bool ReadShare(const std::string &text, SShareInfo &info)
{
    info = SShareInfo();
    try
    {
        JSONArchive archive;
        archive.Load(text);
        float version = 0.0f;
        archive >> version;
        // The version leads the text and must be set before the record is read.
        archive.SetVersion(version);
        // Reading into a local keeps a half-read record out of info if the archive throws.
        SShareInfo read;
        archive.ReadRecord(read);
        info = std::move(read);
        return true;
    }
    catch (const std::exception &)
    {
        info = SShareInfo();
        return false;
    }
}

bool IsWatchableMatchID(const std::string &matchID)
{
    if (matchID.empty() || matchID.size() > kMaxMatchIDBytes)
        return false;
    for (const unsigned char c : matchID)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string MatchIDOfButton(const std::string &buttonName)
{
    const std::string prefix = kWatchPrefix;
    // Searching back from position 0 matches the prefix only at the start of the name.
    if (buttonName.rfind(prefix, 0) != 0)
        return std::string();
    const std::string id = buttonName.substr(prefix.size());
    return IsWatchableMatchID(id) ? id : std::string();
}

namespace
{
bool LocalTime(std::int64_t seconds, std::tm &out)
{
    const auto time = static_cast<std::time_t>(seconds);
    return localtime_r(&time, &out) != nullptr;
}
} // namespace

std::int64_t LocalDay(std::int64_t seconds)
{
    std::tm local {};
    if (!LocalTime(seconds, local))
        return -1;
    // Day of the year runs from 0 to 365, so the factor 1000 keeps years apart: 5 March 2024 gives
    // 2024064.
    return (static_cast<std::int64_t>(local.tm_year) + 1900) * 1000 + local.tm_yday;
}

bool NeedsDateHeader(bool hasPrevious, std::int64_t previousSeconds, std::int64_t seconds)
{
    // Calendar days count, not elapsed hours: 23:59 and 00:01 are split by a header. Two times
    // that both fail to convert compare equal at -1.
    return !hasPrevious || LocalDay(previousSeconds) != LocalDay(seconds);
}

SDate LocalDate(std::int64_t seconds)
{
    std::tm local {};
    if (!LocalTime(seconds, local))
        return {};
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

bool FollowsNewRows(float offsetY, float contentHeight, float listHeight)
{
    // Content of 500 in a list of 300 ends at offset -200, so offsets up to -199 still follow.
    if (contentHeight <= listHeight)
        return true;
    // At the end the offset is minus the part below the list (one unit of slack for rounding).
    return offsetY <= -(contentHeight - listHeight) + 1.0f;
}

bool CRefetchThrottle::Take(double now)
{
    // A refused call leaves m_last alone, so frequent calls cannot postpone the next success; the
    // first call succeeds whatever the clock reads.
    if (m_taken && now - m_last < kInvalidateSeconds)
        return false;
    m_taken = true;
    m_last = now;
    return true;
}
} // namespace NGuildChat
