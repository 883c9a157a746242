#pragma once

#include "Game/Screens/Phone/Game/ZorbSpawningScreen_Phone.h"

// Stand-in: the wide-phone sending panel uses the phone's layout until its own is built.
class CZorbSpawningScreen_Widescreen : public CZorbSpawningScreen_Phone
{
public:
    using CZorbSpawningScreen_Phone::CZorbSpawningScreen_Phone;
};
