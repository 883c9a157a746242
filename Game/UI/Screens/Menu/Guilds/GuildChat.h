#pragma once

#include "Game/Social/Guilds/ChatMessage.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Screens/Menu/ShareInfo.h"

#include <cstdint>
#include <string>

// The rules of the clan chat tab, apart from its widgets.
namespace NGuildChat
{
// Where a bubble sits in its row.
enum class ePlacement
{
    Left,
    Right,
    Centre,
};

// The shortest and longest match id a WATCH press passes on.
constexpr std::size_t kMaxMatchIDBytes = 64;
// At most one clan refetch asked by chat messages in this many seconds.
constexpr double kInvalidateSeconds = 10.0;
// What a regular message without a name from a non-member shows.
constexpr const char *kSomeone = "Someone";
constexpr const char *kWatchPrefix = "view_replay_";

// Whether the type gets a row at all (regular to system).
bool HasRow(std::int32_t type);
// Announcement, unlock, share and system messages ask the clan record to be fetched again.
bool AsksRefetch(std::int32_t type);

// A message's side: the first keeps its own; then the previous side for the same sender, else the other one.
bool NextSide(bool hasPrevious, const std::string &previousSender, bool previousSide, const std::string &sender,
              bool ownSide);
// System messages sit in the middle; the player's own messages on the right, everyone else's on the left.
ePlacement PlacementOf(std::int32_t type, bool own);

// Name, rank and type as shown, from what the sender wrote and the clan's member table. A member's regular,
// share or system message shows the member's name and role (a member's "system" message as a regular one);
// an announcement or unlock names its subject, so its name stays and its role icon is the role of the member
// of that name (none when no member has it). A non-member holds no role; a non-member's regular message
// without a name shows kSomeone. Without a clan record nothing changes.
void ResolveSender(CChatMessage &message, const NGuild::SGuildInfo *clan);

// The role a message the player sends carries: the player's in the member table, MEMBER when absent.
std::int32_t SendRole(const NGuild::SGuildInfo *clan, const std::string &userID);
// Text worth sending: not empty and not only white space.
bool CanSend(const std::string &text);
// Whether a received id completes the send waiting for pendingID (never while nothing waits).
bool CompletesSend(const std::string &pendingID, const std::string &receivedID);
// The chat client's answers that are no message id: the send failed.
bool IsFailedSendID(const std::string &id);

// The share description of a replay-share text; false (info left empty) for a text that is not one.
// Never throws.
bool ReadShare(const std::string &text, SShareInfo &info);
// A match id a WATCH press may pass on: 1 to kMaxMatchIDBytes ASCII letters and digits.
bool IsWatchableMatchID(const std::string &matchID);
// The match id of a WATCH button's name; empty for another name or an id that may not be passed on.
std::string MatchIDOfButton(const std::string &buttonName);

// The local calendar day of a time (year * 1000 + day of the year); -1 when it has none.
std::int64_t LocalDay(std::int64_t seconds);
// Whether a message at seconds needs a date header above it.
bool NeedsDateHeader(bool hasPrevious, std::int64_t previousSeconds, std::int64_t seconds);
struct SDate
{
    int day = 0;
    int month = 0;
    int year = 0;
};
// Day, month (1-12) and year of the time in local time; all 0 when it has none.
SDate LocalDate(std::int64_t seconds);

// Whether the list follows a row added now: the player is at its end (or it all fits).
bool FollowsNewRows(float offsetY, float contentHeight, float listHeight);

// At most one refetch every kInvalidateSeconds, by the tab's own clock (seconds it has run).
class CRefetchThrottle
{
public:
    // True (and the time taken) when a refetch may be asked at now.
    bool Take(double now);

private:
    bool m_taken = false;
    double m_last = 0.0;
};
} // namespace NGuildChat
