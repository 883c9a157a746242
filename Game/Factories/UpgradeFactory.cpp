/*
 * Gives the class's virtual destructor its single definition, with default behaviour.
 */
#include "Game/Factories/UpgradeFactory.h"

CUpgradeFactory::~CUpgradeFactory() = default;
