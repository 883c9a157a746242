/*
 * Gives the class's virtual destructor its single definition, with default behaviour.
 */
#include "Game/Factories/ZorbSetFactory.h"

CZorbSetFactory::~CZorbSetFactory() = default;
