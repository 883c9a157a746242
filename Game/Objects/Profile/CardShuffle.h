#pragma once

#include "Game/Objects/Profile/GameProfile.h"

#include <random>

// The one generator every card shuffle of the process draws from, in call order: default-seeded and never
// reseeded by the game. A hand is never re-simulated from it elsewhere: the other device, a spectator and a
// replay receive the hand's card names instead.
std::mt19937 &CardShuffleGenerator();

// For each card but the last, swaps it with a card drawn uniformly from itself and the cards after it.
void ShuffleCards(tCardPile::iterator first, tCardPile::iterator last);
void ShuffleCards(tCardPile::iterator first, tCardPile::iterator last, std::mt19937 &generator);
