#pragma once

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Profile/PlayerProfileV1.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PlayerProfileTests
{
// A profile as the load path leaves it after a successful load: valid, saving enabled.
class CLoadedProfile : public CPlayerProfileV1
{
public:
    CLoadedProfile()
    {
        MarkValid();
        EnableSaving();
    }
    using CPlayerProfileV1::MarkValid;
};

// The analytics records sent while it lives, each as "Name@flags key=value key=value".
class CAnalyticsRecords
{
public:
    CAnalyticsRecords()
    {
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned flags)
            {
                std::string text = event.GetName() + "@" + std::to_string(flags);
                for (const auto &[key, value] : event.GetValues())
                    text += " " + key + "=" + value;
                records.push_back(text);
            });
    }
    ~CAnalyticsRecords() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    CAnalyticsRecords(const CAnalyticsRecords &) = delete;
    CAnalyticsRecords &operator=(const CAnalyticsRecords &) = delete;

    std::vector<std::string> records;
};

// Counts the events of one type sent on a manager.
template <class T> class CEventCount : public CObserver<T>
{
public:
    explicit CEventCount(CEventManager *manager) { this->Subscribe(manager); }
    void HandleEvent(T *, bool &) override { ++count; }

    int count = 0;
};

// A fixed wall and server clock; the server clock is synchronised.
inline SPlayerProfileClocks FixedProfileClocks(std::int64_t localMS, std::int64_t serverMS)
{
    return {[localMS] { return localMS; }, [serverMS] { return serverMS; }, [] { return true; }};
}
} // namespace PlayerProfileTests
