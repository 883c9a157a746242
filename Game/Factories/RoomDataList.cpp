/*
 * Gives the class's virtual destructor its single definition, with default behaviour.
 */
#include "Game/Factories/RoomDataList.h"

CRoomDataList::~CRoomDataList() = default;
