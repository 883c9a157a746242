#include "Networking/QXAPI/Modules/QXModuleUtility.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <json/reader.h>

#include <atomic>
#include <exception>

namespace
{
std::atomic<bool> g_fastTime {true};

constexpr const char *kFastTimeSetting = "use_fast_time";

template <typename TRequest> std::string UtilitySpiritData(const TRequest &request)
{
    json_spirit::mObject written;
    QXJSON::Write(request, written);
    return json_spirit::write(json_spirit::mValue(written));
}

template <typename TRequest> std::string UtilityJsonCppData(const TRequest &request)
{
    Json::Value written(Json::objectValue);
    QXJSONCPP::Write(request, written);
    return QXJSONCPP::DataText(written);
}

template <typename TResponse> bool ReadUtilitySpiritAnswer(TResponse &record, const std::string &data)
{
    json_spirit::mValue value;
    return QXReading::ParseObjectText(data, value) && QXJSON::TryParse(record, value.get_obj());
}

template <typename TResponse> bool ReadUtilityJsonCppAnswer(TResponse &record, const std::string &data)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    bool parsed = false;
    try
    {
        parsed = reader->parse(data.data(), data.data() + data.size(), &value, nullptr);
    }
    catch (const std::exception &)
    {
        // Nesting deeper than the reader allows.
    }
    return parsed && value.isObject() && QXJSONCPP::TryParse(record, value);
}

QXEndpoints::Endpoint UtilityPath(const char *path)
{
    return QXEndpoints::Endpoint {path, false};
}
}

void QXModuleUtility::Time(QXResponseCallback<QXResponseUtilityTime> callback)
{
    const QXEndpoints::Endpoint target =
        IsFastTimeOn() ? QXEndpoints::GetTimeEndpoint() : UtilityPath(QXEndpoints::kPathUtilityTime);
    auto shared = std::make_shared<QXResponseCallback<QXResponseUtilityTime>>(std::move(callback));
    Request(target, "{}", HTTP_POST,
            [shared](const QXError *error, const QXMessageResponse &response, const RequestContext &context)
            {
                QXResponseUtilityTime record;
                const bool whole = ReadUtilitySpiritAnswer(record, response.data);
                if (!*shared)
                    return;
                if (error != nullptr || whole)
                {
                    (*shared)(error, record);
                    return;
                }
                // A clock read from a half answer would be 0: report the request as failed instead.
                LogPartialAnswer(context);
                const QXError incomplete(kErrorIncompleteTime, "Time answer without a date", "HTTP:Parse", "", -1);
                (*shared)(&incomplete, QXResponseUtilityTime());
            },
            kDefaultTimeout, 0);
}

void QXModuleUtility::GeoIP(const QXMessageUtilityGeoIP &request, QXResponseCallback<QXResponseUtilityGeoIP> callback)
{
    Send(UtilityPath(QXEndpoints::kPathUtilityGeoIP), UtilitySpiritData(request), std::move(callback),
         &ReadUtilitySpiritAnswer<QXResponseUtilityGeoIP>);
}

void QXModuleUtility::Country(QXResponseCallback<QXResponseUtilityCountry> callback)
{
    Send(UtilityPath(QXEndpoints::kPathUtilityCountry), UtilityJsonCppData(QXMessageUtilityCountry {}),
         std::move(callback), &ReadUtilityJsonCppAnswer<QXResponseUtilityCountry>);
}

void QXModuleUtility::SsSearch(const QXMessageUtilitySsSearch &request,
                               QXResponseCallback<QXResponseUtilitySearch> callback)
{
    Send(UtilityPath(QXEndpoints::kPathUtilitySsSearch), UtilitySpiritData(request), std::move(callback),
         &ReadUtilitySpiritAnswer<QXResponseUtilitySearch>);
}

void QXModuleUtility::SsCreate(const QXMessageUtilitySsCreate &request, tUtilitySsCreateResponseCallback callback)
{
    Send(UtilityPath(QXEndpoints::kPathUtilitySsCreate), UtilityJsonCppData(request), std::move(callback),
         &ReadUtilityJsonCppAnswer<QXResponseUtilitySsCreate>);
}

void QXModuleUtility::SsUpdate(const QXMessageUtilitySsUpdate &request,
                               QXResponseCallback<QXResponseUtilitySsUpdate> callback)
{
    Send(UtilityPath(QXEndpoints::kPathUtilitySsUpdate), UtilityJsonCppData(request), std::move(callback),
         &ReadUtilityJsonCppAnswer<QXResponseUtilitySsUpdate>);
}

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
