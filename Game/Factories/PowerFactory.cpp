#include "Game/Factories/PowerFactory.h"

CPowerFactory::~CPowerFactory() = default;
