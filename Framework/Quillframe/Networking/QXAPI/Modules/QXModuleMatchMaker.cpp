#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"

namespace
{
using QXModuleData::ReadSpirit;
using QXModuleData::WriteSpirit;

std::string MatchOnlyData(const std::string &matchID)
{
    return WriteSpirit(QXMessageMatchmakingRemove {matchID});
}
}

void QXModuleMatchMaker::Create(const QXMessageMatchmakingCreate &request, QXResponseCallback<QXMatch> callback)
{
    Send(QXEndpoints::kPathMatchmakingAnonCreate, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXMatch>);
}

void QXModuleMatchMaker::Find(const QXMessageMatchmakingFind &request,
                              QXResponseCallback<QXResponseMatchmakingFindMatch> callback)
{
    Send(QXEndpoints::kPathMatchmakingFind, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingFindMatch>, kFindTimeoutSeconds);
}

void QXModuleMatchMaker::Join(const QXMessageMatchmakingJoin &request, QXResponseCallback<QXMatch> callback)
{
    Send(QXEndpoints::kPathMatchmakingAnonJoin, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXMatch>);
}

void QXModuleMatchMaker::Remove(const std::string &matchID,
                                QXResponseCallback<QXResponseMatchmakingRemoveMatch> callback)
{
    Send(QXEndpoints::kPathMatchmakingRemove, MatchOnlyData(matchID), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingRemoveMatch>);
}

void QXModuleMatchMaker::Leave(const QXMessageMatchmakingLeave &request,
                               QXResponseCallback<QXResponseMatchmakingLeave> callback)
{
    Send(QXEndpoints::kPathMatchmakingAnonLeave, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingLeave>);
}

void QXModuleMatchMaker::Region(QXResponseCallback<QXResponseMatchmakingRegion> callback)
{
    Send(QXEndpoints::kPathMatchmakingRegion, "{}", std::move(callback),
         &ReadSpirit<QXResponseMatchmakingRegion>);
}

void QXModuleMatchMaker::InviteSet(const QXMessageMatchmakingInviteSet &request,
                                   QXResponseCallback<QXResponseMatchmakingInviteSet> callback)
{
    Send(QXEndpoints::kPathMatchmakingInviteSet, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingInviteSet>);
}

void QXModuleMatchMaker::InviteGet(const QXMessageMatchmakingInviteGet &request,
                                   QXResponseCallback<QXResponseMatchmakingInviteGet> callback)
{
    Send(QXEndpoints::kPathMatchmakingInviteGet, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingInviteGet>);
}

void QXModuleMatchMaker::InviteRemove(const QXMessageMatchmakingInviteRemove &request,
                                      QXResponseCallback<QXResponseMatchmakingInviteRemove> callback)
{
    Send(QXEndpoints::kPathMatchmakingInviteRemove, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingInviteRemove>);
}

void QXModuleMatchMaker::Start(const std::string &matchID, QXResponseCallback<QXResponseMatchmakingStart> callback)
{
    Send(QXEndpoints::kPathMatchmakingStart, MatchOnlyData(matchID), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingStart>);
}

void QXModuleMatchMaker::Update(const QXMessageMatchmakingUpdate &request,
                                QXResponseCallback<QXResponseMatchmakingUpdate> callback)
{
    Send(QXEndpoints::kPathMatchmakingUpdate, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingUpdate>);
}

void QXModuleMatchMaker::Get(const std::string &matchID, QXResponseCallback<QXResponseMatchmakingGet> callback)
{
    Send(QXEndpoints::kPathMatchmakingGet, MatchOnlyData(matchID), std::move(callback),
         &ReadSpirit<QXResponseMatchmakingGet>);
}
