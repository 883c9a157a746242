/*
 * Owns the aircraft queued for adding and deletes them in Clear or the destructor.
 */
#include "Game/Managers/AircraftManager.h"

#include "Game/Objects/Towers/Aircraft.h"

CAircraftManager::~CAircraftManager()
{
    for (CAircraft *aircraft : m_queued)
        delete aircraft;
}

void CAircraftManager::Clear()
{
    ObjectManager::Clear();
    for (CAircraft *aircraft : m_queued)
        delete aircraft;
    // Emptying the list after the deletes keeps the destructor from deleting the same aircraft
    // again.
    m_queued.clear();
}

void CAircraftManager::QueueAdd(CAircraft *aircraft)
{
    m_queued.push_back(aircraft);
}

void SManagedObject<CAircraft *>::Delete(CAircraft *object)
{
    delete object;
}

// Stand-in: aircraft have no step or graphic yet.
void SManagedObject<CAircraft *>::Process(CAircraft *, const GameTime &)
{
}

void SManagedObject<CAircraft *>::Draw(CAircraft *)
{
}
