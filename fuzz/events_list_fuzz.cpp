// The special-events list from the server settings on arbitrary JSON, and the events panel built from it: no
// entry may stop the load, the same list again changes nothing, the records stay in start order, and the panel
// keeps only plain image names.

#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "VeLOHelpers/QXEventsPanelManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    json_spirit::mValue value;
    if (!json_spirit::read(std::string(reinterpret_cast<const char *>(data), size), value))
        return 0;
    CSpecialEvents events;
    events.LoadSpecialEventList(value);
    if (!events.LoadSpecialEventList(value).empty())
        std::abort();
    std::int64_t previous = 0;
    for (const CSpecialEvents::SpecialEvent *event : events.GetEventsWithIcon(0))
    {
        if (event->start < previous || event->start < 0 || event->end < 0 || event->icon.empty())
            std::abort();
        previous = event->start;
    }
    QXEventsPanelManager panel(nullptr);
    panel.SetClock([] { return static_cast<uint64_t>(1000); });
    panel.SetImageURLFilter([](const std::string &url) { return url.rfind("https://", 0) == 0; });
    panel.RefreshFromSpecialEvents(&events);
    for (const SEventsPanelEntry &entry : panel.GetActivePanels(UINT64_MAX))
    {
        if (!QXEventsPanelManager::IsPlainImageFileName(entry.imageFile))
            std::abort();
    }
    return 0;
}
