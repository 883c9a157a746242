#pragma once

#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"

// The utility service: the server's clock, geographic look-up of addresses, the player's country and the
// search index of stored documents. It is also the web-API manager's source of the server time. Main thread
// only.
class QXModuleUtility : public QXModule, public IQXServerTimeSource
{
public:
    static constexpr eQXModule kModule = eQXModule::Utility;
    using tUtilitySsCreateResponseCallback = QXResponseCallback<QXResponseUtilitySsCreate>;

    // A time answer without its date: the request failed, so the clock is not set to 0.
    static constexpr int kErrorIncompleteTime = 4;

    explicit QXModuleUtility(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    // A time answer is a date in an envelope: one larger than this is refused unread.
    static constexpr uint64_t kMaxTimeAnswerBytes = 16 * 1024;

    // Goes to the time host (a whole URL) while the fast-time option is on, else to "/utility/time"; the
    // option is read at the moment of the call. An answer past kMaxTimeAnswerBytes fails the request.
    void Time(QXResponseCallback<QXResponseUtilityTime> callback);
    void GeoIP(const QXMessageUtilityGeoIP &request, QXResponseCallback<QXResponseUtilityGeoIP> callback);
    // Sends "{}" and a line feed.
    void Country(QXResponseCallback<QXResponseUtilityCountry> callback);
    void SsSearch(const QXMessageUtilitySsSearch &request, QXResponseCallback<QXResponseUtilitySearch> callback);
    void SsCreate(const QXMessageUtilitySsCreate &request, tUtilitySsCreateResponseCallback callback);
    void SsUpdate(const QXMessageUtilitySsUpdate &request, QXResponseCallback<QXResponseUtilitySsUpdate> callback);

    // IQXServerTimeSource: Time, with the server's milliseconds.
    void RequestServerTime(tCallback callback) override;

    // The process-wide fast-time option: on from start-up until the first server settings are processed.
    static bool IsFastTimeOn();
    static void SetFastTime(bool on);
    // Takes the settings document's optional boolean "use_fast_time" (off when absent or not a boolean).
    static void ApplySKUSettings(const json_spirit::mObject &settings);
};
