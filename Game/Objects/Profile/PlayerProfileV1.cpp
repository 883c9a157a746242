#include "Game/Objects/Profile/PlayerProfileV1.h"

CPlayerProfileV1::~CPlayerProfileV1() = default;
