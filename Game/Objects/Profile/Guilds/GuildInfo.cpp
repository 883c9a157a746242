/*
 * Turns a numeric clan error code into its name through the web API's table.
 */
#include "Game/Objects/Profile/Guilds/GuildInfo.h"

#include "Networking/QXAPI/Modules/QXModuleGuild.h"

namespace NGuild
{
std::string ErrorCodeToString(std::int32_t code)
{
    const tErrorNames &names = GetErrorNames();
    const auto found = names.find(static_cast<eGuildError>(code));
    // A negative code gives "INVALID" even if the table has an entry for it.
    return code >= 0 && found != names.end() ? found->second : "INVALID";
}
} // namespace NGuild
