#pragma once

#include "Game/Objects/Profile/GameProfile.h"

#include <random>

// The one generator every card shuffle of the process draws from, in call order: default-seeded and never
// reseeded by the game. No other device re-simulates a hand from it: the opponent, a spectator and a replay
// are sent the hand's card names whenever it changes, and those replace a spectator's own first draw.
std::mt19937 &CardShuffleGenerator();

// For each card but the last, swaps it with a card drawn uniformly from itself and the cards after it.
void ShuffleCards(tCardPile::iterator first, tCardPile::iterator last);
void ShuffleCards(tCardPile::iterator first, tCardPile::iterator last, std::mt19937 &generator);
