/*
 * Sends the utility requests, most of them through Send with a writer and reader from the same
 * JSON library. Time takes its own route through Request, since it picks its host from the
 * fast-time flag, limits the answer's size and must reject an answer without a date.
 * RequestServerTime builds on Time, and ApplySKUSettings sets the flag that later Time calls read.
 */
#include "Networking/QXAPI/Modules/QXModuleUtility.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/DebugStream.h"

#include <atomic>

namespace
{
using QXModuleData::ReadJsonCpp;
using QXModuleData::ReadSpirit;
using QXModuleData::WriteJsonCpp;
using QXModuleData::WriteSpirit;

// Starts as true, so time requests made before any settings arrive go to the time host.
std::atomic<bool> g_fastTime {true};

constexpr const char *kFastTimeSetting = "use_fast_time";
}

void QXModuleUtility::Time(QXResponseCallback<QXResponseUtilityTime> callback)
{
    const QXEndpoints::Endpoint target =
        IsFastTimeOn() ? QXEndpoints::GetTimeEndpoint() : QXEndpoints::Endpoint {QXEndpoints::kPathUtilityTime, false};
    // Copies of the request's handler share this one callback instead of each copying it.
    auto shared = std::make_shared<QXResponseCallback<QXResponseUtilityTime>>(std::move(callback));
    Request(target, "{}", HTTP_POST,
            [shared](const QXError *error, const QXMessageResponse &response, const RequestContext &context)
            {
                QXResponseUtilityTime record;
                // Read even when the request failed, so the caller gets whatever the body held
                // along with the error.
                const bool whole = ReadSpirit(record, response.data);
                if (!*shared)
                    return;
                // A transport error is passed on as it is, whether or not the body was whole; only
                // an answer without an error that cannot be fully read goes on to become
                // kErrorIncompleteTime.
                if (error != nullptr || whole)
                {
                    (*shared)(error, record);
                    return;
                }
                // A clock read from a half answer would be 0: report the request as failed instead.
                LogPartialAnswer(context);
                // The error lives on this stack frame, so the callback may use the pointer only
                // during the call.
                const QXError incomplete(kErrorIncompleteTime, "Time answer without a date", "HTTP:Parse", "", -1);
                (*shared)(&incomplete, QXResponseUtilityTime());
            },
            kDefaultTimeout, 0, kMaxTimeAnswerBytes);
}

void QXModuleUtility::GeoIP(const QXMessageUtilityGeoIP &request, QXResponseCallback<QXResponseUtilityGeoIP> callback)
{
    Send(QXEndpoints::kPathUtilityGeoIP, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseUtilityGeoIP>);
}

void QXModuleUtility::Country(QXResponseCallback<QXResponseUtilityCountry> callback)
{
    Send(QXEndpoints::kPathUtilityCountry, WriteJsonCpp(QXMessageUtilityCountry {}),
         std::move(callback), &ReadJsonCpp<QXResponseUtilityCountry>);
}

void QXModuleUtility::SsSearch(const QXMessageUtilitySsSearch &request,
                               QXResponseCallback<QXResponseUtilitySearch> callback)
{
    Send(QXEndpoints::kPathUtilitySsSearch, WriteSpirit(request), std::move(callback),
         &ReadSpirit<QXResponseUtilitySearch>);
}

void QXModuleUtility::SsCreate(const QXMessageUtilitySsCreate &request, tUtilitySsCreateResponseCallback callback)
{
    Send(QXEndpoints::kPathUtilitySsCreate, WriteJsonCpp(request), std::move(callback),
         &ReadJsonCpp<QXResponseUtilitySsCreate>);
}

void QXModuleUtility::SsUpdate(const QXMessageUtilitySsUpdate &request,
                               QXResponseCallback<QXResponseUtilitySsUpdate> callback)
{
    Send(QXEndpoints::kPathUtilitySsUpdate, WriteJsonCpp(request), std::move(callback),
         &ReadJsonCpp<QXResponseUtilitySsUpdate>);
}

// The time is passed on even with an error, so the callback must check the error before using the
// number.
void QXModuleUtility::RequestServerTime(tCallback callback)
{
    Time(
        [callback = std::move(callback)](const QXError *error, const QXResponseUtilityTime &time)
        {
            if (callback)
                callback(error, static_cast<int64_t>(time.date.time));
        });
}

bool QXModuleUtility::IsFastTimeOn()
{
    return g_fastTime.load();
}

void QXModuleUtility::SetFastTime(bool on)
{
    g_fastTime.store(on);
}

void QXModuleUtility::ApplySKUSettings(const json_spirit::mObject &settings)
{
    const auto found = settings.find(kFastTimeSetting);
    // Each call overwrites the flag: settings without the key turn off an option that was on, and
    // a number such as 1 counts as not boolean and also gives off.
    bool on = false;
    if (found != settings.end())
    {
        if (found->second.type() == json_spirit::bool_type)
            on = found->second.get_bool();
        else
            QX_PRINT("Setting \"%s\" is not a boolean: fast time stays off", kFastTimeSetting);
    }
    SetFastTime(on);
}
