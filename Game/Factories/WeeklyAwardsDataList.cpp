/*
 * Gives the class's virtual destructor its single definition, with default behaviour.
 */
#include "Game/Factories/WeeklyAwardsDataList.h"

CWeeklyAwardsDataList::~CWeeklyAwardsDataList() = default;
