/*
 * Gives the class's virtual destructor its single definition, with default behaviour.
 */
#include "Game/Factories/ProjectileSkinDataList.h"

CProjectileSkinDataList::~CProjectileSkinDataList() = default;
