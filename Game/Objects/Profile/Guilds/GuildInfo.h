#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NGuild
{
// One member of a clan as the clan service lists it.
struct SGuildMemberInfo
{
    // 4 marks a pending applicant, 8 a member; -1 in a default record.
    std::int32_t role = -1;
};

// The clan's war chest of the last period as the detailed clan record carries it.
struct SWarChestInfo
{
    std::int64_t medallionsWon = 0;
    std::int64_t keys = 0;
    std::int64_t keyContribution = 0;
    std::int64_t heroBonus = 0;
    std::int64_t heroContribution = 0;
    // -1: no chest.
    std::int32_t level = -1;
    // The chest's compound file in "Assets/JSON/UILayout/Clan Chests/".
    std::string compound;
};

// One clan's record (the fields read so far).
struct SGuildInfo
{
    SWarChestInfo warChest;
    std::string sGuildID;
    std::string sGuildName;
    // By user id.
    std::map<std::string, SGuildMemberInfo> mMembers;
};

// The clan error codes 0 to 22.
namespace EError
{
enum Enum : std::int32_t
{
    ERR_GUILD_NO_ERROR = 0,
    ERR_GUILD_UNKNOWN = 1,
    ERR_GUILD_INTERNAL_NO_GUILD = 4,
    ERR_GUILD_BAD_PARAMETERS = 5,
    ERR_FEATURE_UNAVAILABLE = 8,
};
}

// The name of a clan error code (the web API's clan error names); "INVALID" for a code without one.
std::string ErrorCodeToString(std::int32_t code);
} // namespace NGuild
