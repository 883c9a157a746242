#pragma once

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

// The tournament screen's page "TournamentScreen_StagingArea": the staging page (players gathering before the start), for now a panel page.
class CTournamentScreen_StagingArea : public CTournamentPanelPage
{
public:
    static constexpr const char *kName = "TournamentScreen_StagingArea";
    static constexpr const char *kHeading = "STAGING AREA";

    explicit CTournamentScreen_StagingArea(CGameSystemPointers *bundle) : CTournamentPanelPage(kName, kHeading, true, bundle) {}

protected:
    std::string Summary(const Tournament::STournamentData &tournament) const override;
};
