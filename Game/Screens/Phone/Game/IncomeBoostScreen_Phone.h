#pragma once

#include "Events/Observer.h"
#include "Game/Events/GameEvents.h"
#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <vector>

// One button of the panel's definition file.
struct SIncomeBoostDefinition
{
    std::uint32_t boost = 0;
    std::uint32_t cost = 0;
    float cooldown = 0.0f;
};

// The phone's income boost panel (the wide-phone and tablet panels derive from it for now): a dark strip along the
// local board's outer edge with the title and one "Income" button per entry of "IncomeBoostButtons.json"
// from the top down, the floating texts beside them. It closes on Back and when the match is won, lost or
// disconnected.
class CIncomeBoostScreen_Phone : public CIncomeBoostScreen,
                                 public CObserver<CWonGameEvent>,
                                 public CObserver<CLostGameEvent>,
                                 public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr const char *kDefinitionFile = "Assets/JSON/ScreenDefinitions/IncomeBoostButtons.json";
    static constexpr const char *kTitle = "Income\nBoost";
    static constexpr std::size_t kMaxButtons = 8;
    static constexpr std::uint32_t kMaxValue = 1000000;
    static constexpr float kButtonStep = 58.0f;

    explicit CIncomeBoostScreen_Phone(CGameSystemPointers *bundle);
    ~CIncomeBoostScreen_Phone() override;

    // The entries of "Buttons"; one that is not an object of whole "Boost" and "Cost" from 1 to 1000000 and
    // a "Cooldown" of 0 or more seconds is dropped with a log line, as is every entry past the eighth.
    static std::vector<SIncomeBoostDefinition> ReadDefinitions(const json_spirit::mObject &file);

    void Init(IScreenData *data) override;
    void Uninit() override;
    bool HandleBackButton() override;
    void CreateLayout(const std::array<float, 4> &bounds) override;

    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;

private:
    void CloseAndReset();
};
