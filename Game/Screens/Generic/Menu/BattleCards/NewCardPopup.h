#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <string>

// What the new-card popup announces: the battle card, by its name in the battle-card list.
struct SNewCardPopupData : public IScreenData
{
    std::string cardName;
};
