#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/FreshGuildUpdate.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"
#include "Graphics/Objects/UIList/UIListListener_Scroller.h"

#include <array>
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

class CCompoundSprite;
class CGuildSymbolComponentDataList;
class CUIList;
class CUIListController_Scroller;
struct SGuildSymbolComponentInfo;

// The symbol creator's rules without its widgets.
namespace NGuildSymbolCreator
{
constexpr float kItemPitch = 42.6f;

// The strip entry at the middle slot for a scroll offset, within [0, last entry]; 0 for an empty strip.
int StripPosition(float offset, int entries);
// The entry an arrow leads to: the middle one moved by one (direction 0: left, else the number), within the strip.
int ArrowTarget(float offset, int direction, int entries);
// The offset that puts an entry in the middle slot.
float OffsetOf(int position);
// "ArrowButton_<layer>_<direction>": false for any other name or a layer outside 1 to 3.
bool ParseArrow(const std::string &name, int &layer, int &direction);
// Whether a part is offered: unlocked parts, locked ones the player unlocked, and (design layers) the clan's own.
bool IsOffered(const SGuildSymbolComponentInfo &part, const std::vector<std::string> &unlocked,
               const std::string &current, bool keepCurrent);
} // namespace NGuildSymbolCreator

// What the symbol creator opens with: the clan record whose symbol it edits in place and the mode (1: the
// symbol of an existing clan, sent to the clan service on SAVE; 0: a clan being created).
class SGuildSymbolCreatorData : public SGuildInfoSubScreenData
{
public:
    SGuildSymbolCreatorData(NGuild::SGuildInfo *guild, bool *migrated, std::string *migrationCode,
                            CBasePositionableObject *container, CBasePositionableObject *upperPanel, int mode)
        : iMode(mode)
    {
        pGuildInfo = guild;
        pMigrated = migrated;
        pMigrationCode = migrationCode;
        pContainer = container;
        pUpperPanel = upperPanel;
    }
    int iMode = 0;
};

// The clan symbol creator popup: a live preview, the colour grid of layer 0 and a scrolling strip per design
// layer (the middle part chosen) with two arrows each. It edits the record's symbol in place: BACK (or the back
// key) restores it as it was; SAVE keeps it and, for an existing clan, sends the clan update and waits for its
// answer; it is sent over the clan as it is now (a refusal restores the symbol and shows the clan error). Main thread only.
class CGuildSymbolCreatorScreen : public CPopupScreenBase,
                                  public IUIListListener_Click,
                                  public IUIListListener_Scroller
{
public:
    static constexpr const char *kName = "GuildSymbolCreatorScreen";
    static constexpr const char *kSaveButton = "Save";
    static constexpr const char *kBackButton = "Back";
    static constexpr const char *kErrorMessage = "Unable to update the clan symbol.";

    explicit CGuildSymbolCreatorScreen(CGameSystemPointers *bundle);
    ~CGuildSymbolCreatorScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void OnItemClicked(CUIList *list, int index) override;
    void OnScrollOffsetChanged(CUIList *list, float x, float y) override;

    // The part indices a layer's list shows, in order.
    std::vector<int> GetListedParts(int layer) const;
    // The strip entry of a design layer now in the middle slot.
    int GetStripPosition(int layer) const;
    bool IsSaving() const { return m_update.IsBusy(); }
    CUIList *GetLayerList(int layer) const { return m_lists[static_cast<std::size_t>(layer)]; }

private:
    void HandleButton(const std::string &name);
    void Restore();
    void OnSaved(const NGuild::CUpdateGuildResultEvent &result, const NGuild::SGuildInfo &sent);
    void SetLayer(int layer, const SGuildSymbolComponentInfo &part);
    CCompoundSprite *Compound(const std::string &file) const;
    CCompoundSprite *PartCompound(const SGuildSymbolComponentInfo &part, std::size_t sprite) const;
    CGuildSymbolComponentDataList *Catalogue(int layer) const;
    std::vector<std::string> Unlocked() const;

    NGuild::SGuildInfo *m_guild = nullptr;
    std::vector<std::string> m_savedLayers;
    bool m_editing = false;
    // The symbol goes over the clan as it is now, so another officer's motto or badge stays.
    NGuild::CFreshGuildUpdate m_update;
    bool m_closing = false;
    // One holder per layer, its part's picture its only child.
    std::array<CBasePositionableObject *, 4> m_preview {};
    std::array<CUIList *, 4> m_lists {};
    std::array<boost::shared_ptr<CUIListController_Scroller>, 4> m_scrollers;
    CBasePositionableObject *m_colourHighlight = nullptr;
    std::map<int, std::map<int, int>> m_listed;
    std::vector<CBaseButton *> m_buttons;
    CPendingFlashClick m_pending;
};
