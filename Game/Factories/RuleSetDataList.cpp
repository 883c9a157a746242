/*
 * Gives the class's virtual destructor its single definition, with default behaviour.
 */
#include "Game/Factories/RuleSetDataList.h"

CRuleSetDataList::~CRuleSetDataList() = default;
