#pragma once

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

// The tournament screen's page "TournamentScreen_BaseSetup": the set-up page (the rules of a new tournament), for now a panel page.
class CTournamentScreen_BaseSetup : public CTournamentPanelPage
{
public:
    static constexpr const char *kName = "TournamentScreen_BaseSetup";
    static constexpr const char *kHeading = "NEW TOURNAMENT";

    explicit CTournamentScreen_BaseSetup(CGameSystemPointers *bundle) : CTournamentPanelPage(kName, kHeading, true, bundle) {}

    // With tournaments or their creation switched off in the settings the page closes itself and builds nothing.
    void Init(IScreenData *data) override;

protected:
    std::string Summary(const Tournament::STournamentData &tournament) const override;
};
