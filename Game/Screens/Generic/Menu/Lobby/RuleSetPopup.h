#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <string>

// What "RuleSetInfoScreen" (registered "RuleSetPopup") opens with.
class SRuleSetPopupInfo : public IScreenData
{
public:
    std::string text;
    bool flag = false;
    bool tournamentMatch = false;
    bool cardMatch = false;
};
