/*
 * Makes a watch request the kind of event that needs an observer.
 */
#include "Game/Events/GameEvents.h"

bool CWatchMatchEvent::RequiresObserver() const
{
    return true;
}
