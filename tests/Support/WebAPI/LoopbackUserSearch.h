#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_HttpRequest.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Networking/QXAPI/QXSignedRequest.h"

#include <string>

// Stands in for the user module's search: a signed "/user/search" through the HTTP manager, answered on the
// main thread with the answer's verified data, or with an error (and no data) when the request failed.
class CLoopbackUserSearch : public IQXModule, public IQXUserSearch
{
public:
    void SearchUsers(const std::string &requestData, tCallback callback) override
    {
        auto functor = HttpCallbackFunctor::Create(
            [callback](const SHttpRequest &request)
            {
                QXMessageResponse response;
                const bool read = request.state == HTTP_STATE_COMPLETE &&
                                  QXJSON::TryParse(response, request.GetResponseBody()) && response.error.type.empty() &&
                                  VerifyResponseSignature("", QXManager::Instance()->GetAppSecret(), response.data,
                                                          response.sig);
                const QXError failed(2, "Http Error", "", "", static_cast<int>(request.responseCode));
                callback(read ? nullptr : &failed, read ? response.data : std::string());
            });
        if (BuildSignedRequest(QXEndpoints::Endpoint{QXEndpoints::kPathUserSearch, false}, requestData, HTTP_POST,
                               functor.get(), -1) == 0)
            functor->HttpFailed(SHttpRequest());
    }
};
