#pragma once

#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Modules/QXModule.h"

#include <string>

// The matchmaking service: create, find, join, leave and remove matches, the player's region, a match's
// record and start, and private-match invitations. Each call sends its request record (compact JSON) and hands
// the answer's record to the callback. Main thread only.
class QXModuleMatchMaker : public QXModule
{
public:
    // A find waits this long for the matchmaker to pair the player.
    static constexpr int64_t kFindTimeoutSeconds = 120;

    explicit QXModuleMatchMaker(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void Create(const QXMessageMatchmakingCreate &request, QXResponseCallback<QXMatch> callback);
    void Find(const QXMessageMatchmakingFind &request, QXResponseCallback<QXResponseMatchmakingFindMatch> callback);
    void Join(const QXMessageMatchmakingJoin &request, QXResponseCallback<QXMatch> callback);
    void Remove(const std::string &matchID, QXResponseCallback<QXResponseMatchmakingRemoveMatch> callback);
    void Leave(const QXMessageMatchmakingLeave &request, QXResponseCallback<QXResponseMatchmakingLeave> callback);
    // Sends the empty object.
    void Region(QXResponseCallback<QXResponseMatchmakingRegion> callback);
    void InviteSet(const QXMessageMatchmakingInviteSet &request,
                   QXResponseCallback<QXResponseMatchmakingInviteSet> callback);
    void InviteGet(const QXMessageMatchmakingInviteGet &request,
                   QXResponseCallback<QXResponseMatchmakingInviteGet> callback);
    void InviteRemove(const QXMessageMatchmakingInviteRemove &request,
                      QXResponseCallback<QXResponseMatchmakingInviteRemove> callback);
    void Start(const std::string &matchID, QXResponseCallback<QXResponseMatchmakingStart> callback);
    void Update(const QXMessageMatchmakingUpdate &request, QXResponseCallback<QXResponseMatchmakingUpdate> callback);
    void Get(const std::string &matchID, QXResponseCallback<QXResponseMatchmakingGet> callback);
};
