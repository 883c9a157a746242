#include "BaseApplication/GameTime.h"

GameTime g_GameTime;
