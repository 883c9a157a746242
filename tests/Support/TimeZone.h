#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Pins the process's time zone (a POSIX TZ text: "UTC-1" is one hour east of UTC) while it lives, and puts the
// one before it back.
class CTestTimeZone
{
public:
    explicit CTestTimeZone(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            m_saved = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CTestTimeZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    CTestTimeZone(const CTestTimeZone &) = delete;
    CTestTimeZone &operator=(const CTestTimeZone &) = delete;

private:
    std::optional<std::string> m_saved;
};
