#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Stand-in: the special-events registry without the settings reader; events are added by code. The newest
// registry is the global one while it lives. Main thread only.
class CSpecialEvents
{
public:
    // One time-windowed event; times are server milliseconds.
    struct SpecialEvent
    {
        virtual ~SpecialEvent();

        std::string type;
        std::string id;
        std::int64_t start = 0;
        std::int64_t end = 0;
    };

    CSpecialEvents();
    virtual ~CSpecialEvents();
    CSpecialEvents(const CSpecialEvents &) = delete;
    CSpecialEvents &operator=(const CSpecialEvents &) = delete;

    // The global registry, or null when none lives.
    static CSpecialEvents *Instance();

    void AddEvent(std::unique_ptr<SpecialEvent> event);
    // Every event of the type in the registry's order, whatever its window; the registry keeps them.
    std::vector<SpecialEvent *> GetEventsOfType(const std::string &type) const;

private:
    std::vector<std::unique_ptr<SpecialEvent>> m_events;
};
