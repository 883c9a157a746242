/*
 * Records analytics events by installing itself as the event sink for its own lifetime; tests then
 * pick out events by name. Events keep the order in which they were sent.
 */
#pragma once

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <string>
#include <utility>
#include <vector>

// The analytics events sent while it lives, by name with their "key=value" texts in order.
class CAnalyticsCapture
{
public:
    CAnalyticsCapture()
    {
        // The sink holds this object's address, which is why copying is deleted and the destructor
        // has to clear the sink. Clearing sets nullptr and does not bring back an earlier sink.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            std::vector<std::string> keys;
            for (const auto &value : event.GetValues())
                keys.push_back(value.first + "=" + value.second);
            events.emplace_back(event.GetName(), keys);
        });
    }
    ~CAnalyticsCapture() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    CAnalyticsCapture(const CAnalyticsCapture &) = delete;
    CAnalyticsCapture &operator=(const CAnalyticsCapture &) = delete;

    std::vector<std::vector<std::string>> Named(const std::string &name) const
    {
        std::vector<std::vector<std::string>> found;
        for (const auto &event : events)
            if (event.first == name)
                found.push_back(event.second);
        return found;
    }

    std::vector<std::pair<std::string, std::vector<std::string>>> events;
};
