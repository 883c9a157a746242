/*
 * Defines the virtual destructor out of line; the system pointers are not deleted.
 */
#include "Game/Objects/Game/DisconnectHelper.h"

CDisconnectHelper::~CDisconnectHelper() = default;
