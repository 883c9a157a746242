/*
 * Gives CBankData its virtual destructor, defined here rather than inline.
 */
#include "Game/Data/BankData.h"

CBankData::~CBankData() = default;
