#pragma once

#include "Game/Screens/Phone/Game/IncomeBoostScreen_Phone.h"

// The wide-phone income boost panel uses the phone's layout until its own is built.
class CIncomeBoostScreen_Widescreen : public CIncomeBoostScreen_Phone
{
public:
    using CIncomeBoostScreen_Phone::CIncomeBoostScreen_Phone;
};
