/*
 * Builds the full clan fetch as a chain of six steps, added in the order in which they depend on
 * each other. The clan record comes first because the member step reads its id and member limit.
 * The member map comes next because the statistics, contribution and war chest steps build their
 * requests from its ids.
 */
#include "Game/Social/Guilds/Tasks/FetchDetailedGuildInfoTask.h"

#include "Game/Social/Guilds/Tasks/GuildMigrateTasks.h"

#include <memory>

namespace NGuild
{
CFetchDetailedGuildInfoTask::CFetchDetailedGuildInfoTask(CGameSystemPointers *pointers, const std::string &guildID,
                                                         const std::string &playerID, bool *migrated,
                                                         std::string *joiningCode, SGuildInfo *info,
                                                         EError::Enum *error, std::int32_t period,
                                                         const std::string &boardName)
    : CFetchGuildInfoCompoundTask(info, error), eMembersError(*error), eStatsError(*error)
{
    AddTask(std::make_shared<CFetchGuildInfoTask>(pointers, guildID, info, error));
    AddTask(std::make_shared<CFetchGuildMembersTask>(pointers, info, &info->mMembers, &eMembersError));
    // The slot starts as a copy of the caller's error at construction; if that is already an
    // error, this step finishes without sending a request.
    AddTask(std::make_shared<CFetchGuildMemberStatsTask>(pointers, &info->mMembers, &eStatsError));
    AddTask(std::make_shared<CFetchGuildMemberContributionsTask>(pointers, guildID, &info->mMembers, error, period,
                                                                 boardName));
    AddTask(std::make_shared<CFetchWarChestTask>(pointers, guildID, playerID, &info->mMembers, &info->sWarChest,
                                                 error, period, boardName));
    AddTask(std::make_shared<CGuildMigrateStatusTask>(pointers, migrated, joiningCode, info, error));
}
} // namespace NGuild
