#pragma once

// The record lives with the game's records below the profile, so that the clan records can hold it.
#include "Game/Definitions/Data/BadgeWinData.h"
