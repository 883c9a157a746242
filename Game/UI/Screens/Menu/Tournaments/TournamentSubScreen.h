#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/UIList/UIListItem.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class CCompoundSprite;
class CInput;
class CNineSlice;
class CTextObject;
class CTextureManager;
class CTournamentOpenManager;
class CTournamentScreen;
class CUIList;
class IButtonDelegate;
struct SCompoundSprite;
struct SSpriteInfo;

namespace Tournament
{
struct STournamentData;
}

// What the tournament screen hands every page it adds: itself and its own record, which it overwrites in place
// when results arrive (a page re-reads it on every update).
class STournamentSubScreenData : public IScreenData
{
public:
    STournamentSubScreenData() = default;
    STournamentSubScreenData(CTournamentScreen *parentIn, Tournament::STournamentData *tournamentIn, bool animate = true)
        : parent(parentIn), tournament(tournamentIn), animateExit(animate)
    {
    }
    ~STournamentSubScreenData() override = default;

    CTournamentScreen *parent = nullptr;
    Tournament::STournamentData *tournament = nullptr;
    // With a page change: whether the page being replaced leaves with its exit animation.
    bool animateExit = true;
};

// The base of the tournament screen's pages (set-up, staging, live): the hand-over from the parent, the hooks the
// parent drives back, forward and page changes through, the themed panel and the restricted-tower helpers. A
// page is only ever added by the parent with an STournamentSubScreenData; without it the page closes itself.
class CTournamentSubScreen : public CZorbsBaseScreen
{
public:
    // Restricting more than this many towers locks every other one.
    static constexpr std::size_t kMaxRestrictedTowers = 21;

    CTournamentSubScreen(const std::string &name, CGameSystemPointers *bundle);
    ~CTournamentSubScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;

    // True when the page consumed a back press itself.
    virtual bool HandleBack() { return false; }
    // The parent's forward button for this page.
    virtual void HandleNext() {}
    // Start leaving (with the exit animation when animate).
    virtual void BeginExit(bool animate) { (void)animate; }
    // True once leaving has ended; the parent then closes the page.
    virtual bool HasExited() { return false; }
    // Whether back and forward presses are taken now.
    virtual bool CanNavigate() const { return true; }

    // The page's background panel: "lobby_screen" "notes_" pieces, or the season's "panel_" pieces on its theme
    // sheet for a tournament of the current open. The caller owns it; null without the sprites.
    CNineSlice *CreatePanel(CTextureManager *textures) const;
    // The two background halves of a page panel of that size: the silhouette (mirrored on the right) or the
    // season's two panel pieces, scaled to the panel's width.
    void AddPanelBackground(CBasePositionableObject *panel, float width, float height) const;
    // The restricted-tower grid at (0, y): 8 towers a row, a gap before the last six, the mask's towers marked.
    CUIList *MakeRestrictedTowerGrid(float y, std::uint64_t restrictedMask) const;
    // The sheet and piece prefix CreatePanel uses.
    std::string GetPanelSheet() const;
    std::string GetPanelPrefix() const;

    // Marks the items whose tower is in the mask restricted (never clears the mark); with updateLocks the others
    // lock once the mask with their own tower would hold more than kMaxRestrictedTowers towers.
    static void ApplyRestrictedTowers(CUIList *list, std::uint64_t mask, bool updateLocks);
    static std::set<std::uint64_t> MaskToTowerSet(std::uint64_t mask);
    static std::uint64_t TowerSetToMask(const std::set<std::uint64_t> &towers);

    // False after bad screen data: the page closed itself and shows nothing.
    bool IsUsable() const { return m_pParent != nullptr && m_pTournament != nullptr; }
    CTournamentScreen *GetParentScreen() const { return m_pParent; }
    const Tournament::STournamentData *GetTournament() const { return m_pTournament; }
    const std::string &GetReturnScreen() const { return m_returnScreen; }
    const std::string &GetThemeSheet() const { return m_themeSheet; }
    const std::string &GetThemeLayoutFolder() const { return m_themeLayoutFolder; }

    static constexpr const char *kHeadingFont = "verodizu_30_yellow_grey_stroke";
    static constexpr const char *kInfoFont = "verodizu_22_black_stroke";

protected:
    CTournamentScreen *m_pParent = nullptr;
    Tournament::STournamentData *m_pTournament = nullptr;
    std::shared_ptr<CTournamentOpenManager> m_openManager;
    std::string m_returnScreen;
    std::string m_themeSheet;
    std::string m_themeLayoutFolder;
};

// One tower of a restricted-tower list: its image as a button "Tower_<name>" over a background, greyed through
// the saturation shader while restricted or locked, and an overlay shown while restricted.
class CRestrictTowerListItem : public CUIListItem
{
public:
    CRestrictTowerListItem(std::uint64_t towerFlag, const std::string &towerName, SSpriteInfo *background,
                           SSpriteInfo *towerImage, SCompoundSprite *overlay, CInput *input, IButtonDelegate *delegate,
                           float width, float height);
    ~CRestrictTowerListItem() override;

    void Render(bool withChildren) override;

    void SetRestricted(bool restricted);
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsRestricted() const { return m_restricted; }
    bool IsLocked() const { return m_locked; }
    std::uint64_t GetTowerFlag() const { return m_towerFlag; }
    // The saturation the item draws with: 0 restricted or locked, else 1.
    float GetSaturation() const { return m_restricted || m_locked ? 0.0f : 1.0f; }
    CCompoundSprite *GetOverlay() const { return m_overlay; }

private:
    CCompoundSprite *m_overlay = nullptr;
    bool m_restricted = false;
    bool m_locked = false;
    std::uint64_t m_towerFlag = 0;
};
