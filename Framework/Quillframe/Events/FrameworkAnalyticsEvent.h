#pragma once

#include "Events/EventManager.h"

class AnalyticsEventBuilder;

// An analytics event engine code hands the game to send. The event never deletes the record; when
// m_ownsRecord is set, whoever finally sends it does.
class CFrameworkAnalyticsEvent : public IEvent
{
public:
    CFrameworkAnalyticsEvent(AnalyticsEventBuilder *record, bool sendAsNamedEvent, bool ownsRecord)
          : m_record(record), m_sendAsNamedEvent(sendAsNamedEvent), m_ownsRecord(ownsRecord)
    {
    }
    AnalyticsEventBuilder *m_record;
    bool m_sendAsNamedEvent;
    bool m_ownsRecord;
};
