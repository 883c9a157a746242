#pragma once

#include "Game/Definitions/Data/BadgeWinData.h"
#include "Game/Definitions/Data/PlayerStatsRecord.h"
#include "Game/Social/Guilds/GuildSymbol.h"
#include "Game/Social/Guilds/WarChestTier.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct QXError;
struct QXResponseGuildInfo;

namespace NGuild
{
// A clan's status; bits, so that a set of them is a mask.
namespace EStatus
{
enum Enum : std::int32_t
{
    NONE = -1,
    OPEN = 1,
    FILTERED = 2,
    CLOSED = 4,
    DISBANDED = 8,
};
}

// A member's permission bits; the named ranks.
namespace EPermissions
{
enum Enum : std::int32_t
{
    PENDING = 4,
    MEMBER = 8,
    OFFICER = 440,
    CO_LEADER = 952,
    LEADER = 1016,
};
}

// The clan error codes; each name is the error type the web API gives a clan call's error.
namespace EError
{
enum Enum : std::int32_t
{
    ERR_GUILD_NO_ERROR = 0,
    ERR_GUILD_UNKNOWN = 1,
    ERR_GUILD_INTERNAL_REACHABILITY = 2,
    ERR_GUILD_INTERNAL_NO_VELO = 3,
    ERR_GUILD_INTERNAL_NO_GUILD = 4,
    ERR_GUILD_BAD_PARAMETERS = 5,
    ERR_GUILD_BAD_RESPONSE = 6,
    ERR_GUILD_PERMISSION_DENIED = 7,
    ERR_FEATURE_UNAVAILABLE = 8,
    ERR_GUILD_INVALID_INPUT = 9,
    ERR_GUILD_CANNOT_CREATE_GUILD = 10,
    ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER = 11,
    ERR_GUILD_FULL = 12,
    ERR_GUILD_DOES_NOT_EXIST = 13,
    ERR_GUILD_CANNOT_BUILD_LIST = 14,
    ERR_GUILD_NAME_EXISTS = 15,
    ERR_GUILD_CANNOT_AUTOLEAVE_OWNER = 16,
    ERR_GUILD_CANNOT_DISBAND = 17,
    ERR_GUILD_MIGRATE_1 = 18,
    ERR_GUILD_MIGRATE_2 = 19,
    ERR_GUILD_MIGRATE_3 = 20,
    ERR_GUILD_MIGRATE_4 = 21,
    ERR_GUILD_MIGRATE_5 = 22,
};
}

// A clan's own data, carried as JSON text in the web API's "tagline" field.
struct SGuildCustomData
{
    std::string sTagline;
    SGuildSymbol sSymbol;
    SBadgeWinData sMinBadge;

    bool operator==(const SGuildCustomData &) const = default;

    // Compact JSON: "version" (only when version >= 0), "Tagline", "Symbol" {"Layers"}, "MinBadge".
    std::string ToJSON(int version) const;
    // Members by name in any order; an absent one keeps its field. False when the text is not a JSON object.
    // Layers are read as four; a badge id outside [A-Za-z0-9_-] keeps the default badge (logged).
    bool FromJSON(const std::string &text);
};

// The clan's war chest.
struct SWarChestInfo
{
    std::int64_t iPlayerScore = 0;
    std::int64_t iGuildKeys = 0;
    std::int64_t iPlayerKeys = 0;
    std::int64_t iGuildHeroBonus = 0;
    std::int64_t iPlayerHeroBonus = 0;
    SWarChestTier sCurrentTier;
    std::vector<std::string> sHeroIDs;
};

// One member of a clan.
struct SGuildMemberInfo
{
    SGuildMemberInfo() : SGuildMemberInfo(std::string(), 0) {}
    SGuildMemberInfo(const std::string &memberID, std::int32_t permissions)
        : sMemberID(memberID), ePermissions(static_cast<EPermissions::Enum>(permissions)), sStats(memberID)
    {
    }

    std::string sMemberID;
    EPermissions::Enum ePermissions;
    std::int64_t iContribution = 0;
    std::int64_t iWarChestSpend = 0;
    SPlayerStats sStats;
};

// One clan.
struct SGuildInfo
{
    // Empty: no clan. The first 8 characters are the creation time (seconds, hexadecimal).
    std::string sGuildID;
    std::string sGuildName;
    std::string sOwnerID;
    EStatus::Enum eStatus = EStatus::NONE;
    std::uint64_t iNumMembers = 0;
    SGuildCustomData sCustomData;
    std::uint64_t iMaxMembers = 0;
    bool bFull = false;
    // By member id.
    std::map<std::string, SGuildMemberInfo> mMembers;
    SWarChestInfo sWarChest;
    std::int64_t iScore = 0;
};

// A clan record from the web API's: the tagline text read as custom data (a plain text keeps the defaults);
// members, war chest and score stay at their defaults.
SGuildInfo ParseGuildInfo(const QXResponseGuildInfo &record);

// The code's name; "INVALID" for a code without one.
std::string ErrorCodeToString(std::int32_t code);
// Null: no error; a type that names no code (exact match): ERR_GUILD_UNKNOWN.
EError::Enum ErrorCodeFromQXError(const QXError *error);
// "CLOSED" for a value without a text.
std::string StatusToString(std::int32_t status);
// CLOSED for a text without a value (exact match).
EStatus::Enum StringToStatus(const std::string &text);
// "Open", "By Request", "Closed", "Disbanded"; "" for any other value.
std::string StatusToDisplayText(std::int32_t status);
// The rank text; "UNKNOWN" for an unnamed value.
std::string PermissionsToString(std::int32_t permissions);
// The member with that id, or null; never inserts.
SGuildMemberInfo *FindMember(const std::string &memberID, SGuildInfo &guild);
const SGuildMemberInfo *FindMember(const std::string &memberID, const SGuildInfo &guild);
// Permissions of a member, 0 when the id is not in the map.
std::int32_t MemberPermissions(const std::string &memberID, const SGuildInfo &guild);

// Rank order: larger permissions, then larger contribution, then the local player, then the smaller id.
bool CompareMembers(const SGuildMemberInfo &a, const SGuildMemberInfo &b, const std::string &localUserID);
bool CompareMembers(const SGuildMemberInfo &a, const SGuildMemberInfo &b);
// Larger contribution, then the names compared in lower case.
bool CompareMembersByContribution(const SGuildMemberInfo &a, const SGuildMemberInfo &b);
// Whether every character is in [A-Za-z0-9_-] (ids that other players' data carries).
bool IsIdCharacters(const std::string &text);
// Creation time from the first 8 characters of an id: exactly 8 hex digits, else 0.
std::int64_t IdTimeSeconds(const std::string &id);
} // namespace NGuild
