#include "Game/Factories/ZorbFactory.h"

CZorbFactory::~CZorbFactory() = default;
