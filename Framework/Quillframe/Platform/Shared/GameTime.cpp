/*
 * Defines the one frame-time instance, which starts with every field zero or false.
 */
#include "Platform/Shared/GameTime.h"

GameTime g_GameTime;
