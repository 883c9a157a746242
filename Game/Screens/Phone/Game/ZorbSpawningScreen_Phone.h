#pragma once

#include "Game/Screens/Generic/Game/ZorbSpawningScreen.h"

#include <string>
#include <vector>

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

// The phone's sending panel (the wide-phone and tablet panels use it for now): one scrolling row of
// "ZorbSet" buttons along the bottom of the local board, from the list "ZorbSets.json", with the "Camo" and
// "Regen" toggles above its right end.
class CZorbSpawningScreen_Phone : public CZorbSpawningScreen
{
public:
    static constexpr const char *kSetListFolder = "Assets/JSON/ScreenDefinitions/ZorbSpawningScreen/";
    static constexpr const char *kSetListFile = "ZorbSets.json";
    static constexpr float kButtonStep = 56.0f;
    static constexpr float kRowHeight = 64.0f;

    explicit CZorbSpawningScreen_Phone(CGameSystemPointers *bundle);

    // The set names of the list's "Sets" array; a name that is not made of letters, digits and '_' is
    // dropped with a log line, as it becomes part of a file name.
    static std::vector<std::string> ReadSetList(const json_spirit::mObject &list);

protected:
    CDynamicScroller *CreateSendButtons() override;
    void LayoutPanel(const std::array<float, 4> &area) override;

private:
    std::array<float, 4> m_area {};
};
