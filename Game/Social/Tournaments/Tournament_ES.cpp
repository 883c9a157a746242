/*
 * Writes tournaments' public records to the search store through a utility module, either as a new
 * document or as a change to a stored one. Both writes take the module from Module(), build a
 * request for kIndex and pass a callback that keeps what a further attempt needs. A retry calls
 * the same function again with one attempt less, so module lookup and request are done afresh. The
 * caller's callback runs only when no attempt follows, or at once when there is no module.
 */
#include "Game/Social/Tournaments/Tournament_ES.h"

#include "Networking/QXAPI/Modules/QXModuleAccess.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/jsoncpp_archive.h"

#include <sstream>
#include <utility>

namespace Tournament::Tournament_ES
{
namespace
{
QXModuleUtility *g_module = nullptr;
// Has static storage because callbacks get its address: the pointer stays valid after the
// reporting call returns.
const QXError kNoUtilityModule(1, "no utility module", "ERR_NO_MODULE", "", -1);

QXModuleUtility *Module() { return g_module != nullptr ? g_module : GetModule<QXModuleUtility>(); }

Json::Value Payload(const STournamentPublicData &record)
{
    // The record goes through text: the archive writes it, then jsoncpp parses it. If a step fails
    // the payload can stay null; the assertion reports that, and the value is returned all the
    // same.
    jsoncpp_archive archive;
    std::string text;
    if (!archive.Serialize(record, text, false))
        text.clear();
    Json::Value payload;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!text.empty())
        Json::parseFromStream(builder, in, &payload, &errors);
    QXAssert(!payload.isNull() && !(payload.isObject() && payload.empty()),
             "Empty payload object, something went wrong converting our archive to a json mObject");
    return payload;
}
} // namespace

void SetUtilityModule(QXModuleUtility *module) { g_module = module; }

void CreateTournamentSSEntry(STournamentPublicData record, QXModuleUtility::tUtilitySsCreateResponseCallback callback,
                             std::uint32_t attempts)
{
    QXModuleUtility *module = Module();
    if (module == nullptr)
    {
        QX_PRINT("No utility module: the public record of tournament %s is not stored", record.id.c_str());
        // The caller still hears of the failure once.
        if (callback)
            callback(&kNoUtilityModule, QXResponseUtilitySsCreate());
        return;
    }
    QXMessageUtilitySsCreate request;
    request.index = kIndex;
    request.payload = Payload(record);
    // The payload is built before the record moves into the callback, which needs it for another
    // attempt.
    module->SsCreate(request, [record = std::move(record), callback = std::move(callback),
                               attempts](const QXError *error, QXResponseUtilitySsCreate response) mutable {
        // The count includes the request just answered: 3 allows three requests at most, while 0
        // and 1 both allow one.
        if (error != nullptr && attempts >= 2)
        {
            CreateTournamentSSEntry(std::move(record), std::move(callback), attempts - 1);
            return;
        }
        if (callback)
            callback(error, std::move(response));
    });
}

void ModifyTournamentSSEntry(const std::string &tournamentId, Json::Value modify, tUpdateCallback callback,
                             std::uint32_t attempts)
{
    QXModuleUtility *module = Module();
    if (module == nullptr)
    {
        QX_PRINT("No utility module: the public record of tournament %s is not changed", tournamentId.c_str());
        if (callback)
            callback(&kNoUtilityModule, QXResponseUtilitySsUpdate());
        return;
    }
    QXMessageUtilitySsUpdate request;
    request.index = kIndex;
    request.id = tournamentId;
    // Copied, not moved, because the callback below keeps modify for a repeat.
    request.modify = modify;
    module->SsUpdate(request, [tournamentId, modify = std::move(modify), callback = std::move(callback),
                               attempts](const QXError *error, QXResponseUtilitySsUpdate response) mutable {
        // Refused by the store: nothing was applied, so sending again is safe.
        if (error == nullptr && !response.success && attempts >= 2)
        {
            ModifyTournamentSSEntry(tournamentId, std::move(modify), std::move(callback), attempts - 1);
            return;
        }
        if (callback)
            callback(error, std::move(response));
    });
}
} // namespace Tournament::Tournament_ES
