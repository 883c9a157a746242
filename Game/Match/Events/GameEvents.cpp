/*
 * Keeps a watch request queued until an observer is there for it.
 */
#include "Game/Match/Events/GameEvents.h"

bool CWatchMatchEvent::RequiresObserver() const
{
    return true;
}
