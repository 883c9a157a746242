#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

// The screen data of the play-mode selection ("SelectPlayScreen").
class SSelectPlayScreenData : public IScreenData
{
public:
    SSelectPlayScreenData() = default;
    explicit SSelectPlayScreenData(bool privatePlay) : bPrivate(privatePlay) {}

    bool bPrivate = false;
};
