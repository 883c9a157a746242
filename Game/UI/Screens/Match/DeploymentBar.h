#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/Match/PlacementScreen.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class CBasePositionableObject;
class CDynamicScroller;
class CFont;
class CLoc;
class CGameSystemPointers;
class CTextureManager;
class CTowerFactory;
class CTowerSelectionButtons;
class CSpriteButton;
class CZorbsBaseScreen;
class CVec2;
struct SSpriteInfo;

// What opens the agents and abilities bar: the screen its placements are added under.
class SAbilitiesSelectionData : public IScreenData
{
public:
    CBaseScreen *parent = nullptr;
};

// The pieces the three forms of the agents and abilities bar share.
namespace DeploymentBar
{
inline constexpr const char *kName = "AbilitiesSelectionScreen";
inline constexpr const char *kSheet = "in_game_hud";
inline constexpr const char *kBox = "tower_thumbs_box";
inline constexpr const char *kRedBox = "tower_thumbs_box_red";
inline constexpr const char *kCross = "tower_unavailable_cross";
inline constexpr const char *kAddAgentIcon = "add_agent_icon";
inline constexpr const char *kEnergyIcon = "energy_icon";
inline constexpr const char *kAgentIconsFile = "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AgentIcons.json";
inline constexpr const char *kLargeFont = "verodizu_24_black_stroke";
inline constexpr const char *kAgentFont = "verodizu_22_black_stroke";
inline constexpr const char *kTabletFont = "verodizu_20_black_stroke";
inline constexpr const char *kInfo = "Info";
inline constexpr const char *kConfirmYes = "ConfirmYes";
inline constexpr const char *kAgentPrevious = "AgentPgLeft";
inline constexpr const char *kAgentNext = "AgentPgRight";
inline constexpr const char *kAbilityPrevious = "AbilityPgLeft";
inline constexpr const char *kAbilityNext = "AbilityPgRight";
inline constexpr const char *kHelpTitle = "DEPLOYMENT BAR";
inline constexpr const char *kHelpText =
    "This is the Agents and Abilities deployment bar. From here you can drag Agents onto the battlefield just "
    "like regular towers.\n\nAbilities are slightly different. Once you unlock an ability it will be added to the "
    "deployment bar and you simply tap the icon to activate it. The ability will then go on a cooldown timer and "
    "you won't be able to activate it again until the timer resets.";
// Their keys in the localisation tables.
inline constexpr const char *kHelpTitleKey = "LOC_DEPLOYMENT_BAR_TITLE";
inline constexpr const char *kHelpTextKey = "LOC_DEPLOYMENT_BAR_HELP";
inline constexpr const char *kAgentsKey = "LOC_DEPLOYMENT_BAR_AGENTS";
inline constexpr const char *kAbilitiesKey = "LOC_DEPLOYMENT_BAR_ABILITIES";
inline constexpr const char *kSpecialAgentsKey = "LOC_DEPLOYMENT_BAR_SPECIAL_AGENTS";
inline constexpr float kPlacementPriority = -1.0f;
inline constexpr std::int32_t kAvailable = 0;
inline constexpr std::int32_t kUnavailable = 2;
inline constexpr std::uint64_t kRaziriFarmer = std::uint64_t{1} << 33;
inline constexpr std::uint64_t kDavoZovere = std::uint64_t{1} << 34;

struct SAgentIconInfo
{
    bool autoPlace = false;
    std::string icon;
};
// Ascending tower type flag: the order of the agent list.
using tAgentIcons = std::map<std::uint64_t, SAgentIconInfo>;
// Weapon type to icon frame.
using tAbilityIcons = std::map<std::int32_t, SSpriteInfo *>;

// "Items": an array of {"Type", "Icon", "AutoPlace"}; an unknown type name is flag 0, a later entry of a type
// replaces an earlier one. An entry without "Type" or "Icon" is dropped with a log line.
tAgentIcons LoadAgentIcons(CBaseFileIO *files, const CTowerFactory *towers);
// The player's one-use count of the type plus the match's.
std::int32_t OwnedAgents(const CGameSystemPointers *side, std::uint64_t type);
// Not locked by the rules, and neither the type's nor the total tower limit reached (DavoZovere counts as
// RaziriFarmer).
bool IsAgentAvailable(const CGameSystemPointers *side, std::uint64_t type);
// One item per owned agent of the table; with addItem a trailing add-agent item (with the cross when
// addItemCross).
void BuildAgentItems(CDynamicScroller &list, CGameSystemPointers *side, const tAgentIcons &icons,
                     CTextureManager *textures, const boost::shared_ptr<CFont> &font, bool priceIcon, bool addItem,
                     bool addItemCross);
// One item per weapon type of the side whose first weapon's slot is usable and that has an icon.
void BuildAbilityItems(CDynamicScroller &list, const CGameSystemPointers *side, const tAbilityIcons &icons,
                       SSpriteInfo *box, SSpriteInfo *cooldown);
// State 0 with the normal box and no cross, or 2 with the red box and the cross.
void RefreshAgentStates(CDynamicScroller &list, const CGameSystemPointers *side, SSpriteInfo *box, SSpriteInfo *red);
void DeleteAllItems(CDynamicScroller &list);
// During a round, an ability item with a ready weapon fires; true when it fired.
bool TapAbility(const CGameSystemPointers *side, CDynamicScroller &list, int index);
// During a round, an auto-place agent opens the placement that buys and places it at once; true when opened.
bool TapAgent(CGameSystemPointers *side, CBaseScreen *parent, CDynamicScroller &list, int index);
// An available agent that is not auto-placed opens the finger placement at touch 0, refusing the rectangles
// (where the display shows them).
bool DragAgent(CGameSystemPointers *side, CBaseScreen *parent, CDynamicScroller &list, int index,
               const std::vector<PlacementScreen::tArea> &blocked);
// Whether a press the bar hears rebuilds its agent list: the answer kConfirmYes.
bool RebuildsAgentsOn(const std::string &press);
// The scroll position one page of k items before or after the item nearest the list's origin.
float PageTarget(const CDynamicScroller &list, int k, bool next);
// Dims a page button at its list's end (k items to a page), remembers the list's position and applies it again.
void ProcessPageButtons(CDynamicScroller &list, CSpriteButton *previous, CSpriteButton *next, int k, float &remembered);
// Both icon tables from their definition files.
void LoadIconTables(CGameSystemPointers *side, CBaseFileIO *files, CTextureManager *textures, tAgentIcons &agents,
                    tAbilityIcons &abilities);
// A page button of the sheet under the list at the offset, turned by the angle, pressed into the bar.
CSpriteButton *AddPageButton(CZorbsBaseScreen &bar, CDynamicScroller &list, const char *name, const char *sprite,
                             float angle, bool next, bool vertical);
// The help popup as the bar's child.
void ShowHelp(CZorbsBaseScreen &bar);
// The current language's text of the key, or the English text when the tables have none.
std::string LocalText(const CLoc *loc, const char *key, const char *english);
// The list's top-left corner on screen.
CVec2 TopLeft(const CDynamicScroller &list);
// The lists' items drawn inside the screen rectangle only.
void RenderClipped(std::initializer_list<CDynamicScroller *> lists, float left, float top, float width, float height);
// Each object with its children; null ones are skipped.
void RenderEach(std::initializer_list<CBasePositionableObject *> objects);
// A tap the bar hands to the board, through the local player's controller of the match under it (null when
// there is none): the collectables near where it began are claimed, or else the tap goes to the towers and
// aircraft, both at the side's next step. True when collectables were claimed.
bool HandTapToBoard(CBaseScreen *match, const CGameSystemPointers *side, const CVec2 &start, const CVec2 &end);
inline constexpr float kCollectRadius = 50.0f;
} // namespace DeploymentBar
