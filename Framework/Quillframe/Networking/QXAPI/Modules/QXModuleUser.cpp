/*
 * Sends the user service's requests in two ways. Calls with a typed answer go through Send with a
 * ReadSpirit reader, while the identifier merge and the raw search go straight to Request, because
 * one has no reader for its answer and the other wants the text unparsed. A static hook ties the
 * Game Center manager's merges to whichever user module the manager holds at that moment.
 */
#include "Networking/QXAPI/Modules/QXModuleUser.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Platform/Shared/GameCenterManager.h"

void QXModuleUser::Online(const QXMessageUserOnline &request, QXResponseCallback<QXResponseUserOnline> callback)
{
    Send(QXEndpoints::kPathUserOnline, QXModuleData::WriteSpirit(request), std::move(callback), &QXModuleData::ReadSpirit<QXResponseUserOnline>);
}

void QXModuleUser::OnlineGamestate(const QXMessageUserOnlineGamestate &,
                                   QXResponseCallback<QXResponseUserOnlineGamestate> callback)
{
    Send(QXEndpoints::kPathUserOnlineGamestate, "{}", std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseUserOnlineGamestate>);
}

void QXModuleUser::CheckOnline(const QXMessageUserOnlineCheck &request,
                               QXResponseCallback<QXResponseUserOnlineCheck> callback)
{
    Send(QXEndpoints::kPathUserOnlineCheck, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseUserOnlineCheck>);
}

void QXModuleUser::Search(const QXMessageUserSearch &request, QXResponseCallback<QXResponseUserSearch> callback)
{
    Send(QXEndpoints::kPathUserSearch, QXModuleData::WriteSpirit(request), std::move(callback), &QXModuleData::ReadSpirit<QXResponseUserSearch>);
}

void QXModuleUser::MergeGameCenterIds(const QXMessageUserLinkGameCenterMerge &request)
{
    Request(QXEndpoints::kPathUserLinkGamecenterMerge, QXModuleData::WriteSpirit(request), HTTP_POST, nullptr, kDefaultTimeout, 0);
}

// Uses the same path as Search, but takes a body that is already written and hands back the answer
// unparsed.
void QXModuleUser::SearchUsers(const std::string &requestData, tCallback callback)
{
    Request(QXEndpoints::kPathUserSearch, requestData, HTTP_POST,
            [callback = std::move(callback)](const QXError *error, const QXMessageResponse &response,
                                             const RequestContext &)
            {
                // An empty callback is allowed. On an error the text passed on is empty even if
                // the response carried data, so the receiver must look at the error first.
                if (callback)
                    callback(error, error == nullptr ? response.data : std::string());
            },
            kDefaultTimeout, 0);
}

void QXModuleUser::InstallGameCenterMerge()
{
    CGameCenterManager::SetMergeSender(
        [](const std::string &first, const std::string &second)
        {
            // The manager and module are looked up at each merge and not captured, so the
            // installed sender holds no pointer that could go stale when modules are replaced.
            QXManager *manager = QXManager::Instance();
            // A merge that comes before the session is open, or without modules, is dropped and
            // not queued for later.
            if (manager->GetSession()->GetState() != QXSessionStateOpen || manager->GetModules() == nullptr)
                return;
            if (auto *user = dynamic_cast<QXModuleUser *>(manager->GetModules()->GetModule(eQXModule::User)))
                user->MergeGameCenterIds({first, second});
        });
}
