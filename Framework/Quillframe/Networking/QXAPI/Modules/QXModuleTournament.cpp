/*
 * Each season call turns its record into jsoncpp text and passes it to QXModule's Send with its
 * own path, the caller's callback and the reader for its answer type.
 */
#include "Networking/QXAPI/Modules/QXModuleTournament.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"

#include <utility>

void QXModuleTournament::SeasonOpenJoin(const QXMessageTournamentSeasonOpenJoin &request,
                                        QXResponseCallback<QXResponseTournamentSeasonOpenJoin> callback)
{
    // The path, the record written and the answer type read belong together, so change them as a
    // set. The request is written out before Send is entered, and the callback is moved away and
    // must not be used afterwards.
    Send(QXEndpoints::kPathTournamentSeasonOpenJoin, QXModuleData::WriteJsonCpp(request), std::move(callback),
         &QXModuleData::ReadJsonCpp<QXResponseTournamentSeasonOpenJoin>);
}

void QXModuleTournament::SeasonOpenLeave(const QXMessageTournamentSeasonOpenLeave &request,
                                         QXResponseCallback<QXResponseTournamentSeasonOpenLeave> callback)
{
    Send(QXEndpoints::kPathTournamentSeasonOpenLeave, QXModuleData::WriteJsonCpp(request), std::move(callback),
         &QXModuleData::ReadJsonCpp<QXResponseTournamentSeasonOpenLeave>);
}

void QXModuleTournament::SeasonOpenView(const QXMessageTournamentSeasonOpenView &request,
                                        QXResponseCallback<QXResponseTournamentSeasonOpenView> callback)
{
    Send(QXEndpoints::kPathTournamentSeasonOpenView, QXModuleData::WriteJsonCpp(request), std::move(callback),
         &QXModuleData::ReadJsonCpp<QXResponseTournamentSeasonOpenView>);
}
