#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// The lines a service writes for requests refused by one of its limits: the first refusal of a limit is logged
// at once, later ones at most once per kInterval with the number refused since the last line, so that a flood
// of refused requests writes a line a minute instead of a line a request. Any thread.
class CLoopbackRefusalLog
{
public:
    static constexpr std::chrono::seconds kInterval {60};

    // service starts each line ("local storage").
    explicit CLoopbackRefusalLog(std::string service) : m_service(std::move(service)) {}

    // limit names the limit (one of the service's fixed texts); detail says what this request asked.
    void Refused(const std::string &limit, const std::string &detail);

private:
    struct SLimit
    {
        std::chrono::steady_clock::time_point lastLine;
        uint64_t unlogged = 0;
    };
    std::string m_service;
    std::mutex m_mutex;
    std::map<std::string, SLimit> m_limits;
};
