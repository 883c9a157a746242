#pragma once

#include "Game/Social/Guilds/Tasks/GuildInfoTasks.h"

#include <cstdint>
#include <string>

class CGameSystemPointers;

namespace NGuild
{
// Everything shown of a clan, into the caller's record and slot (which must outlive it): the clan, its members,
// their statistics, their contributions and spends, the war chest of the period, and the migration status (for
// the owner). Members and statistics report to slots of their own and never end the chain. Main thread only.
class CFetchDetailedGuildInfoTask : public CFetchGuildInfoCompoundTask
{
public:
    CFetchDetailedGuildInfoTask(CGameSystemPointers *pointers, const std::string &guildID,
                                const std::string &playerID, bool *migrated, std::string *joiningCode,
                                SGuildInfo *info, EError::Enum *error, std::int32_t period,
                                const std::string &boardName);
    EError::Enum GetMembersError() const { return eMembersError; }
    EError::Enum GetStatsError() const { return eStatsError; }

private:
    EError::Enum eMembersError;
    EError::Enum eStatsError;
};
} // namespace NGuild
