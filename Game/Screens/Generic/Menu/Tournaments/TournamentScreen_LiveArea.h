#pragma once

#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

// The tournament screen's page "TournamentScreen_LiveArea": the live page (the running bracket). For now a panel with its heading
// and the record's summary, which leaves at once when the parent replaces it.
class CTournamentScreen_LiveArea : public CTournamentSubScreen
{
public:
    static constexpr const char *kName = "TournamentScreen_LiveArea";
    static constexpr const char *kHeading = "LIVE BRACKET";

    explicit CTournamentScreen_LiveArea(CGameSystemPointers *bundle);
    ~CTournamentScreen_LiveArea() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void Draw() override;

    void HandleNext() override {}
    void BeginExit(bool animate) override;
    bool HasExited() override { return m_bLeaving; }

private:
    bool m_bLeaving = false;
};
