/*
 * Gives the factory's virtual destructor its one out-of-line definition.
 */
#include "Game/Factories/LabFactory.h"

CLabFactory::~CLabFactory() = default;
