#pragma once

#include "Game/UI/Screens/Menu/MenuHubPage.h"

#include <memory>
#include <string>
#include <vector>

// The main menu's hub of powers, towers and Zorbs: "TOWERS" (the tower shop), "POWERS" (power management, with
// the count of new items) and "ZORBS & DECALS" (the decal shop) slide in from both sides, Back in the
// bottom-left corner and the store in the bottom-right one; the menu's daily-spin and clans groups slide with
// them. A row whose layout is missing is left out and the next row takes its side and place. A press slides
// everything out, then the chosen screen opens under the menu, or the menu comes back, and the hub closes. The
// menu and the screens that come back to it call it "PowersTowersZorbsMenu". Main thread only.
class CPowersTowersZorbsMenuScreen : public CMenuHubPage
{
public:
    static constexpr const char *kName = "PowersTowersZorbsMenuScreen";
    static constexpr const char *kMenuName = "PowersTowersZorbsMenu";

    explicit CPowersTowersZorbsMenuScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // "StoreScreen" (its data an SStoreScreenData), "Towers", "Zorbs" and "Powers", only while idle.
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

    // One hub button: its slide's transition, the object the slide moves (the button itself) and its name.
    struct SHubButton
    {
        TRANS_ID slide = -1;
        CBasePositionableObject *container = nullptr;
        std::string name;
    };

    // The hub buttons built, in their order on the page.
    const std::vector<SHubButton> &GetHubButtons() const { return m_hubButtons; }

private:
    void ActOnTarget() override;
    void ActOnPress(CFlashingButton *button) override;

    std::vector<SHubButton> m_hubButtons;
};
