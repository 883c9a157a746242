#pragma once

#include <string>

class AnalyticsEventBuilder;

// One destination of the analytics hub. The hub calls it under its own lock, so a back end never calls the hub.
class QFAnalyticsBackEnd
{
public:
    virtual ~QFAnalyticsBackEnd() = default;

    // The bit of the hub's back-end flags that selects this back end.
    virtual unsigned GetBackEndFlag() const = 0;
    virtual bool IsEnabled() const { return true; }
    // Once, when it is added with initialisation or later; the key is never logged.
    virtual void Initialise(const std::string & /*key*/, const std::string & /*version*/) {}
    virtual void LogEvent(const AnalyticsEventBuilder & /*event*/, bool /*named*/, int /*group*/) {}
    virtual void SetCustomValue(const std::string & /*key*/, const std::string & /*value*/) {}
    virtual void SetUserID(const std::string & /*userID*/) {}
    // The account's age value, passed on as the do-not-track parameter.
    virtual void SetDoNotTrack(int /*value*/) {}
    // A back end that waits for the server settings starts here.
    virtual void InitDeferred() {}
    // Sends what it holds.
    virtual void Flush() {}
    virtual void OnMemoryWarning() {}
};
