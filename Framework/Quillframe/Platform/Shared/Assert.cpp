/*
 * Turns a failed check into a log line and an analytics event, then hands the condition back so
 * that the caller can branch on it. A passing check returns before any text is built.
 */
#include "Platform/Shared/Assert.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
constexpr int kAssertBackEndFlags = 2;
}

bool _QXAssert(bool condition, const char *message, const char *file, const char *function, int line)
{
    if (condition)
        return true;

    // Null texts become empty ones before they serve as "%s" arguments and event values.
    message = message ? message : "";
    file = file ? file : "";
    function = function ? function : "";

    const std::string text = StringHelper::Format("%s in %s %s, line %d", message, file, function, line);
    // The text may hold "%": it is passed as an argument, never as the format.
    CDebugStream::Instance()->Print("Assert", "bool _QXAssert(bool, const char *, const char *, const char *, int)", 41,
                                    "%s", text.c_str());

    // Print already passes its line to the analytics log; this event adds the same facts as
    // separate fields.
    AnalyticsEventBuilder event("QXAssert");
    event.AddAnalyticsString("message", message)
        .AddAnalyticsString("file", file)
        .AddAnalyticsString("function", function)
        .AddAnalyticsInt("line", line);
    QFAnalytics::Instance()->LogEvent(event, true, eCategory_Assert, kAssertBackEndFlags);
    return false;
}
