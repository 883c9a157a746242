#include "Networking/Services/SpecialEvents.h"

namespace
{
CSpecialEvents *s_instance = nullptr;
}

CSpecialEvents::SpecialEvent::~SpecialEvent() = default;

CSpecialEvents::CSpecialEvents()
{
    s_instance = this;
}

CSpecialEvents::~CSpecialEvents()
{
    if (s_instance == this)
        s_instance = nullptr;
}

CSpecialEvents *CSpecialEvents::Instance()
{
    return s_instance;
}

void CSpecialEvents::AddEvent(std::unique_ptr<SpecialEvent> event)
{
    if (event != nullptr)
        m_events.push_back(std::move(event));
}

std::vector<CSpecialEvents::SpecialEvent *> CSpecialEvents::GetEventsOfType(const std::string &type) const
{
    std::vector<SpecialEvent *> found;
    for (const std::unique_ptr<SpecialEvent> &event : m_events)
    {
        if (event->type == type)
            found.push_back(event.get());
    }
    return found;
}
