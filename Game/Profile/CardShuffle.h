#pragma once

#include "Game/Profile/GameProfile.h"

#include <random>

// For each card but the last, swaps it with a card drawn uniformly from itself and the cards after it. Each
// side's profile owns the generator of its shuffles. No other device re-simulates a hand from it: the
// opponent, a spectator and a replay are sent the hand's card names whenever it changes, and those replace a
// spectator's own first draw.
void ShuffleCards(tCardPile::iterator first, tCardPile::iterator last, std::mt19937 &generator);
