/*
 * Gives the list's virtual destructor its one out-of-line definition.
 */
#include "Game/Factories/BattleCardDataList.h"

CBattleCardDataList::~CBattleCardDataList() = default;
