/*
 * Turns Zorb spawns on the side into shots during a limited watch. FireAt opens the watch,
 * subscribes and builds the prototypes; each spawn event then runs OnZorbSpawned, which starts
 * clones of them at the Zorb, while Process runs the time down. The watch ends by time or by spawn
 * count, whichever comes first, and both ends unsubscribe before Terminate.
 */
#include "Game/Match/Weapons/WeaponTasks/ZorbSpawnedEventWeaponTask.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"

CZorbSpawnedEventWeaponTask::CZorbSpawnedEventWeaponTask(const CZorbSpawnedEventWeaponTask &other)
      : CWeaponTask(other), CObserver<CZorbSpawnedEvent>(), m_duration(other.m_duration),
        m_targetingFilter(other.m_targetingFilter)
{
}

CZorbSpawnedEventWeaponTask::~CZorbSpawnedEventWeaponTask()
{
    for (CWeaponTask *prototype : m_prototypes)
        delete prototype;
}

CWeaponTask *CZorbSpawnedEventWeaponTask::Clone() const
{
    return new CZorbSpawnedEventWeaponTask(*this);
}

void CZorbSpawnedEventWeaponTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (m_watching || IsTerminated())
        return;
    m_watching = true;
    if (m_pSide != nullptr && m_pSide->eventManager != nullptr)
        CObserver<CZorbSpawnedEvent>::Subscribe(m_pSide->eventManager);
    CreateChildTasks(m_prototypes);
}

void CZorbSpawnedEventWeaponTask::HandleEvent(CZorbSpawnedEvent *event, bool &)
{
    if (!IsTerminated())
        OnZorbSpawned(event->m_zorb);
}

void CZorbSpawnedEventWeaponTask::OnZorbSpawned(CZorb *zorb)
{
    m_currentZorb = zorb;
    if (m_watching)
    {
        // From -1 this runs to -2, -3 and so on, away from the 0 that ends the watch; from 2, the
        // second spawn ends it, after its clones are fired.
        --m_spawnsLeft;
        if (zorb != nullptr && !zorb->IsLeavingPlay() && m_targetingFilter.Passes(*zorb))
        {
            // By index with the count taken first: a fired clone may not change the list, but stays safe if it did.
            const std::size_t count = m_prototypes.size();
            // GetZorbReference hands out the address of m_currentZorb, so it can become null
            // between two clones and is read again each time.
            for (std::size_t i = 0; i < count && m_currentZorb != nullptr; ++i)
            {
                CWeaponTask *clone = m_prototypes[i]->Clone();
                // The clone gets the watch time still left: 3 seconds into a 10 second watch, that
                // is 7.
                clone->SetValue(m_duration);
                StartChildTask(clone, m_currentZorb, m_currentZorb->GetPosition(), CVec2(0.0f, 0.0f));
            }
        }
    }
    m_currentZorb = nullptr;
    if (m_spawnsLeft == 0)
    {
        CObserver<CZorbSpawnedEvent>::Subscribe(nullptr);
        Terminate();
    }
}

void CZorbSpawnedEventWeaponTask::Process(const float &dt)
{
    if (!m_watching || IsTerminated())
        return;
    m_duration -= dt;
    if (m_duration <= 0.0f)
    {
        CObserver<CZorbSpawnedEvent>::Subscribe(nullptr);
        Terminate();
    }
}
