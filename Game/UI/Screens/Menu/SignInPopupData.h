#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <string>

class IButtonDelegate;

// The screen data of the sign-in popup ("SignInPopup"): its texts and where its cloud button reports.
class SSignInPopupData : public IScreenData
{
public:
    // Hears the cloud button ("CloudConnect"); may be null.
    IButtonDelegate *pCloudButtonDelegate = nullptr;
    std::string sTitle;
    std::string sText;
    std::string sButtonText;
    bool bShowWeeklyBadges = true;
    bool bCloseOnCloudButton = true;
    // Which screen opened it, for analytics.
    std::string sOrigin;
};
