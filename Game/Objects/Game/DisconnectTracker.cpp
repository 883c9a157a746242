/*
 * Defines the virtual destructor out of line, with no members to release.
 */
#include "Game/Objects/Game/DisconnectTracker.h"

CDisconnectTracker::~CDisconnectTracker() = default;
