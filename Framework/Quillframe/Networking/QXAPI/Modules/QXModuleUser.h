#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"

// The user service: the local player's presence, the table of game-state counters, whether another player is
// online, the search for users by keys and the merge of the player's two Game Center identifiers. It is also
// the mass user lookup's search. Main thread only.
class QXModuleUser : public QXModule, public IQXUserSearch
{
public:
    explicit QXModuleUser(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    // Marks the player online for the duration with the game-state text.
    void Online(const QXMessageUserOnline &request, QXResponseCallback<QXResponseUserOnline> callback);
    // Sends "{}" whatever the record holds.
    void OnlineGamestate(const QXMessageUserOnlineGamestate &request,
                         QXResponseCallback<QXResponseUserOnlineGamestate> callback);
    void CheckOnline(const QXMessageUserOnlineCheck &request, QXResponseCallback<QXResponseUserOnlineCheck> callback);
    void Search(const QXMessageUserSearch &request, QXResponseCallback<QXResponseUserSearch> callback);
    // No callback: the answer still counts for analytics and re-sends, but is never read.
    void MergeGameCenterIds(const QXMessageUserLinkGameCenterMerge &request);

    // IQXUserSearch: the search's data texts as they are; the answer's text only on success.
    void SearchUsers(const std::string &requestData, tCallback callback) override;

    // Sends the Game Center glue's identifier merges through the web-API manager's user module, each only
    // while the session is open.
    static void InstallGameCenterMerge();
};
