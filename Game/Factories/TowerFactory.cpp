#include "Game/Factories/TowerFactory.h"

CTowerFactory::~CTowerFactory() = default;

void CTowerFactory::StopWarmUp()
{
}
