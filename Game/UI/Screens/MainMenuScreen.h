#pragma once

// The main menu lives with the other menu screens; this name is kept for existing includes.
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
