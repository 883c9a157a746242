#pragma once

#include "Game/Screens/Phone/Game/IncomeBoostScreen_Phone.h"

// The tablet income boost panel uses the phone's layout until its own is built.
class CIncomeBoostScreen_Tablet : public CIncomeBoostScreen_Phone
{
public:
    using CIncomeBoostScreen_Phone::CIncomeBoostScreen_Phone;
};
