#pragma once

#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"

// The open-tournament season service: join, leave and view a season. Requests are jsoncpp's compact text
// (members in ascending order, one line feed at the end) and answers are read with jsoncpp. Main thread only.
class QXModuleTournament : public QXModule
{
public:
    static constexpr eQXModule kModule = eQXModule::Tournament;

    explicit QXModuleTournament(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void SeasonOpenJoin(const QXMessageTournamentSeasonOpenJoin &request,
                        QXResponseCallback<QXResponseTournamentSeasonOpenJoin> callback);
    void SeasonOpenLeave(const QXMessageTournamentSeasonOpenLeave &request,
                         QXResponseCallback<QXResponseTournamentSeasonOpenLeave> callback);
    void SeasonOpenView(const QXMessageTournamentSeasonOpenView &request,
                        QXResponseCallback<QXResponseTournamentSeasonOpenView> callback);
};
