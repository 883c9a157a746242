#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

namespace
{
template <typename TRequest> std::string MatchMakerData(const TRequest &request)
{
    json_spirit::mObject written;
    QXJSON::Write(request, written);
    return json_spirit::write(json_spirit::mValue(written));
}

std::string MatchOnlyData(const std::string &matchID)
{
    return MatchMakerData(QXMessageMatchmakingRemove {matchID});
}

template <typename TResponse> bool ReadMatchMakerAnswer(TResponse &record, const std::string &data)
{
    json_spirit::mValue value;
    return QXReading::ParseObjectText(data, value) && QXJSON::TryParse(record, value.get_obj());
}

QXEndpoints::Endpoint MatchMakerPath(const char *path)
{
    return QXEndpoints::Endpoint {path, false};
}
}

void QXModuleMatchMaker::Create(const QXMessageMatchmakingCreate &request, QXResponseCallback<QXMatch> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingAnonCreate), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXMatch>);
}

void QXModuleMatchMaker::Find(const QXMessageMatchmakingFind &request,
                              QXResponseCallback<QXResponseMatchmakingFindMatch> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingFind), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingFindMatch>, kFindTimeoutSeconds);
}

void QXModuleMatchMaker::Join(const QXMessageMatchmakingJoin &request, QXResponseCallback<QXMatch> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingAnonJoin), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXMatch>);
}

void QXModuleMatchMaker::Remove(const std::string &matchID,
                                QXResponseCallback<QXResponseMatchmakingRemoveMatch> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingRemove), MatchOnlyData(matchID), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingRemoveMatch>);
}

void QXModuleMatchMaker::Leave(const QXMessageMatchmakingLeave &request,
                               QXResponseCallback<QXResponseMatchmakingLeave> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingAnonLeave), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingLeave>);
}

void QXModuleMatchMaker::Region(QXResponseCallback<QXResponseMatchmakingRegion> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingRegion), "{}", std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingRegion>);
}

void QXModuleMatchMaker::InviteSet(const QXMessageMatchmakingInviteSet &request,
                                   QXResponseCallback<QXResponseMatchmakingInviteSet> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingInviteSet), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingInviteSet>);
}

void QXModuleMatchMaker::InviteGet(const QXMessageMatchmakingInviteGet &request,
                                   QXResponseCallback<QXResponseMatchmakingInviteGet> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingInviteGet), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingInviteGet>);
}

void QXModuleMatchMaker::InviteRemove(const QXMessageMatchmakingInviteRemove &request,
                                      QXResponseCallback<QXResponseMatchmakingInviteRemove> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingInviteRemove), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingInviteRemove>);
}

void QXModuleMatchMaker::Start(const std::string &matchID, QXResponseCallback<QXResponseMatchmakingStart> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingStart), MatchOnlyData(matchID), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingStart>);
}

void QXModuleMatchMaker::Update(const QXMessageMatchmakingUpdate &request,
                                QXResponseCallback<QXResponseMatchmakingUpdate> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingUpdate), MatchMakerData(request), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingUpdate>);
}

void QXModuleMatchMaker::Get(const std::string &matchID, QXResponseCallback<QXResponseMatchmakingGet> callback)
{
    Send(MatchMakerPath(QXEndpoints::kPathMatchmakingGet), MatchOnlyData(matchID), std::move(callback),
         &ReadMatchMakerAnswer<QXResponseMatchmakingGet>);
}
