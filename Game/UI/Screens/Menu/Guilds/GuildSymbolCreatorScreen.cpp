/*
 * Lets the player compose a clan symbol from four layers: a colour picked in a grid and three
 * designs picked by scrolling strips. Every choice is written at once into the caller's clan
 * record and shown in the preview, so Init first copies the layer names for Restore. On a strip
 * the scroll offset is the selection: arrows and drags only move it, and OnScrollOffsetChanged
 * turns the offset into a part. Save either closes and announces the change or, when editing,
 * sends an update and waits for OnSaved; Back restores the copy. Input is ignored while an update
 * runs or the popup closes.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildSymbolCreatorScreen.h"

#include "BaseApplication/AppClass.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cstdlib>

namespace GuildSymbolCreatorParts
{
constexpr const char *kSymbolCreatorFolder = "Assets/JSON/UILayout/Clan Symbol/";
constexpr const char *kSymbolCreatorTitleFont = "verodizu_30_black_stroke";
constexpr const char *kSymbolCreatorButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr float kStripWidth = 127.8f;
constexpr float kStripHeight = 36.0f;
// With strips 36 high this leaves 10 units between neighbouring rows.
constexpr float kRowPitch = 46.0f;
// Half a strip is 63.9 wide, so each arrow is placed 15 units beyond the strip's end.
constexpr float kArrowX = 78.9f;
constexpr float kSwatchPitch = 20.0f;
} // namespace GuildSymbolCreatorParts

namespace SCParts = GuildSymbolCreatorParts;

namespace NGuildSymbolCreator
{
namespace
{
// Limits a position to 0 up to entries - 1: with 5 entries, 7 becomes 4 and -1 becomes 0. An empty
// strip also gives 0, so callers that look the position up must check for emptiness themselves.
int Clamp(int position, int entries)
{
    if (position < 0 || entries <= 0)
        return 0;
    return std::min(position, entries - 1);
}

// The entry nearest the strip's middle slot, not yet limited to the strip. An offset of one pitch
// gives 0, offset 0 gives 1 and minus two pitches gives 3. In between it rounds: minus 1.4 pitches
// gives 2.4, thus entry 2.
int Middle(float offset)
{
    return static_cast<int>(MathHelper::Round(offset / -kItemPitch + 1.0f));
}
} // namespace

int StripPosition(float offset, int entries) { return Clamp(Middle(offset), entries); }

// Direction 0 means one step left; any other value is the number of steps right. The step starts
// from the entry now nearest the middle, so a press during a scroll counts from where the strip
// is, not from where it was heading. At either end the target stays on the last entry reached.
int ArrowTarget(float offset, int direction, int entries)
{
    return Clamp(Middle(offset) + (direction == 0 ? -1 : direction), entries);
}

// The inverse of Middle: entry 0 needs an offset of plus one pitch to stand in the middle slot,
// entry 1 needs 0 and entry 4 minus three pitches.
float OffsetOf(int position) { return (1.0f - static_cast<float>(position)) * kItemPitch; }

// Accepts the prefix, a layer digit from 1 to 3, "_" and one or two digits: "ArrowButton_2_1"
// gives layer 2, direction 1. Any other name returns false with both outputs untouched, which is
// how HandleButton tells arrows from the corner buttons.
bool ParseArrow(const std::string &name, int &layer, int &direction)
{
    static const std::string prefix = "ArrowButton_";
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 3 || name[prefix.size() + 1] != '_')
        return false;
    const char digit = name[prefix.size()];
    if (digit < '1' || digit > '3')
        return false;
    const std::string number = name.substr(prefix.size() + 2);
    // Two digits at most, all checked, so the conversion below can neither fail nor overflow.
    if (number.empty() || number.size() > 2 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    layer = digit - '0';
    direction = std::atoi(number.c_str());
    return true;
}

// A part is offered when it is not locked, when the player has unlocked it, or, with keepCurrent,
// when the symbol already uses it. The strips set keepCurrent so that a locked part in use still
// has a position to open at; the colour grid does not.
bool IsOffered(const SGuildSymbolComponentInfo &part, const std::vector<std::string> &unlocked,
               const std::string &current, bool keepCurrent)
{
    if (!part.locked)
        return true;
    if (std::find(unlocked.begin(), unlocked.end(), part.id) != unlocked.end())
        return true;
    return keepCurrent && part.id == current;
}
} // namespace NGuildSymbolCreator

namespace Creator = NGuildSymbolCreator;

CGuildSymbolCreatorScreen::CGuildSymbolCreatorScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CGuildSymbolCreatorScreen::~CGuildSymbolCreatorScreen() = default;

CGuildSymbolComponentDataList *CGuildSymbolCreatorScreen::Catalogue(int layer) const
{
    return CGuildSymbolComponentDataList::GetLayerCatalogue(layer);
}

// Returns a copy, and an empty one without a profile, in which case only parts that are not locked
// count as available. Init uses one copy for the whole build, while a colour click reads the list
// again.
std::vector<std::string> CGuildSymbolCreatorScreen::Unlocked() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr ? profile->m_social.UnlockedGuildSymbolComponents : std::vector<std::string>();
}

CCompoundSprite *CGuildSymbolCreatorScreen::PartCompound(const SGuildSymbolComponentInfo &part, std::size_t sprite) const
{
    const std::string &name = part.spriteNames[sprite];
    return Compound(name.empty() ? std::string() : name + ".json");
}

// Always returns an object, even without a file name or a texture manager, so callers may scale
// and attach the result without a null check. The caller must attach it to a parent, which then
// owns it.
CCompoundSprite *CGuildSymbolCreatorScreen::Compound(const std::string &file) const
{
    SCompoundSprite *definition = m_pTextureManager != nullptr && !file.empty()
                                      ? m_pTextureManager->LoadCompound(SCParts::kSymbolCreatorFolder, file)
                                      : nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

// The build order matters: the saved names come first, then the preview, which may fill in missing
// layer names, then the strips and the grid, which look for those names. When the data is missing
// the method returns before m_guild is set, and the input handlers do nothing while that pointer
// is null.
void CGuildSymbolCreatorScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    auto *record = dynamic_cast<SGuildSymbolCreatorData *>(data);
    if (record == nullptr || record->pGuildInfo == nullptr || !m_contentRoot)
    {
        QXAssert(false, "CGuildSymbolCreatorScreen - no screen data provided");
        return;
    }
    for (const char *font : {SCParts::kSymbolCreatorTitleFont, SCParts::kSymbolCreatorButtonFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"lobby_screen", "clans_sheet", "shared_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    m_guild = record->pGuildInfo;
    // Mode 1 makes Save send the symbol to the clan service; with any other mode Save leaves the
    // symbol in the record and announces it.
    m_editing = record->iMode == 1;
    auto &layers = m_guild->sCustomData.sSymbol.layers;
    // Copied before the preview loop replaces empty or unknown names, so Back brings back exactly
    // what the record held on opening.
    m_savedLayers.assign(layers.begin(), layers.end());
    const std::vector<std::string> unlocked = Unlocked();

    SCompoundSprite *panelDefinition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Clans/", "clans_popup.json")
                                     : nullptr;
    auto *panel = new CCompoundSprite(CVec2(), panelDefinition, nullptr);
    m_contentRoot->AddChild(panel);
    // The fallback size keeps the layout usable when the panel's definition gives no size.
    const float width = panel->GetScaledWidth() > 0.0f ? panel->GetScaledWidth() : 320.0f;
    const float height = panel->GetScaledHeight() > 0.0f ? panel->GetScaledHeight() : 220.0f;
    if (CNineSlice *recess =
            CreateNineSliceFrame(m_pTextureManager, "lobby_screen", "recess_blue", 0.0f, 20.0f, width * 0.9f, height * 0.7f))
        m_contentRoot->AddChild(recess);
    auto *banner = new CClanTitleBanner(m_pTextureManager, m_pFontManager, SCParts::kSymbolCreatorTitleFont, "CLAN SYMBOL");
    banner->SetY(-height * 0.5f - 5.0f);
    m_contentRoot->AddChild(banner);
    RegisterText("title", banner->GetTitle());
    RegisterText("subtitle", AccountPopupParts::AddText(m_pFontManager, *m_contentRoot, SCParts::kSymbolCreatorTitleFont,
                                                        "Create a Clan Symbol", SPRITE_ALIGNMENT_CENTRE,
                                                        SPRITE_ALIGNMENT_CENTRE, 0.0f, 30.0f - height * 0.5f));

    // The preview: each layer's part, the first of its catalogue for an empty or unknown name.
    auto *preview = new CBasePositionableObject();
    preview->SetPosition(-100.0f, -10.0f);
    m_contentRoot->AddChild(preview);
    for (int layer = 0; layer < 4; ++layer)
    {
        CGuildSymbolComponentDataList *catalogue = Catalogue(layer);
        // A reference into the clan record: assigning the default part's id below changes the
        // record itself. The strips and the grid then find the same part that the preview shows.
        std::string &name = layers[static_cast<std::size_t>(layer)];
        const SGuildSymbolComponentInfo *part =
            catalogue != nullptr && !name.empty() && catalogue->HasInfo(name) ? catalogue->GetInfo(name, false) : nullptr;
        if (part == nullptr && catalogue != nullptr && catalogue->GetCount() > 0)
        {
            part = catalogue->RecordAt(0);
            name = part->id;
        }
        // Each layer gets its own holder, so SetLayer can replace the picture inside it without
        // disturbing the order of the layers in the preview.
        auto *holder = new CBasePositionableObject();
        holder->AddChild(part != nullptr ? PartCompound(*part, SGuildSymbolComponentInfo::kSprite_Dark) : Compound(""));
        preview->AddChild(holder);
        m_preview[static_cast<std::size_t>(layer)] = holder;
    }
    preview->AddChild(Compound("clan_symbol_mask.json"));

    // One strip per design layer.
    auto *design = new CBasePositionableObject();
    // The three rows thus lie at -26, 20 and 66 in the content root.
    design->SetPosition(50.0f, 20.0f - SCParts::kRowPitch);
    m_contentRoot->AddChild(design);
    // The small arrows are drawn on the shared sheet.
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", file) : nullptr;
    };
    for (int layer = 1; layer < 4; ++layer)
    {
        auto *row = new CBasePositionableObject();
        row->SetPosition(0.0f, static_cast<float>(layer - 1) * SCParts::kRowPitch);
        design->AddChild(row);
        auto *background = new CColouredQuad(0.0f, 0.0f, SCParts::kStripWidth, SCParts::kStripHeight);
        background->SetColourRGBA(21, 48, 91, 255, CColouredQuad::kAllCorners);
        row->AddChild(background);
        auto *strip = new CUIList(this, -SCParts::kStripWidth * 0.5f, 0.0f, SCParts::kStripWidth, SCParts::kStripHeight);
        // Aligned to its left edge, the strip runs from -63.9 to 63.9 and so is centred on the
        // row.
        strip->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        strip->m_fillOrder = 1;
        strip->m_rows = 1;
        strip->m_cellWidth = Creator::kItemPitch;
        strip->m_cellHeight = SCParts::kStripHeight;
        strip->SetClipRect(true, 0.0f, 0.0f, SCParts::kStripWidth, SCParts::kStripHeight);
        row->AddChild(strip);
        m_lists[static_cast<std::size_t>(layer)] = strip;
        CGuildSymbolComponentDataList *catalogue = Catalogue(layer);
        const std::string &current = layers[static_cast<std::size_t>(layer)];
        int chosen = 0;
        const std::uint32_t count = catalogue != nullptr ? catalogue->GetCount() : 0;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const SGuildSymbolComponentInfo *part = catalogue->RecordAt(i);
            if (part == nullptr || !Creator::IsOffered(*part, unlocked, current, true))
                continue;
            // Positions count only the offered parts and so have no gaps, while the stored value
            // is the part's catalogue index. If the second of three parts is locked, position 1
            // maps to index 2. That index is later passed to RecordAt, so it must match the part's
            // place in the catalogue.
            const int position = static_cast<int>(m_listed[layer].size());
            m_listed[layer][position] = part->index;
            if (part->id == current)
                chosen = position;
            auto *item = new CUIListItem(Creator::kItemPitch, SCParts::kStripHeight);
            if (layer == 1)
            {
                auto *white = new CColouredQuad(0.0f, 0.0f, 38.6f, SCParts::kStripHeight);
                white->SetColourRGBA(255, 255, 255, 255, CColouredQuad::kAllCorners);
                item->AddChild(white);
            }
            CCompoundSprite *picture = PartCompound(*part, SGuildSymbolComponentInfo::kSprite_Dark);
            picture->SetScale(0.5f, 0.5f);
            item->AddChild(picture);
            strip->AddItem(item);
        }
        auto scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, true, false));
        scroller->m_momentumEnabled = true;
        scroller->m_snapToCells = true;
        // The middle slot reaches every entry and no further.
        scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, Creator::kItemPitch, 0.0f, 40.0f, 0.0f);
        strip->AddController(scroller);
        // The strip is placed on the chosen part before this screen starts to listen, so the first
        // placement is not taken for a choice by the player.
        scroller->SetOffset(Creator::OffsetOf(chosen), 0.0f);
        scroller->AddListener(this);
        m_scrollers[static_cast<std::size_t>(layer)] = scroller;

        row->AddChild(Compound("clans_symbol_design_box.json"));
        for (int direction = 0; direction < 2; ++direction)
        {
            // ParseArrow must be able to read this name back: the right arrow of layer 3 is
            // "ArrowButton_3_1".
            const std::string name = "ArrowButton_" + std::to_string(layer) + "_" + std::to_string(direction);
            auto *arrow = new CSpriteButton(m_pInput, name, sprite(direction == 0 ? "left_arrow_small" : "right_arrow_small"),
                                            true, direction == 0 ? -SCParts::kArrowX : SCParts::kArrowX, 0.0f);
            arrow->AddDelegate({0xF, eButtonEvent_Clicked, this});
            row->AddChild(arrow);
            m_buttons.push_back(arrow);
            AddButton(arrow);
        }
        row->AddChild(Compound("clan_selector_design_highlight.json"));
    }

    // The colour grid of layer 0: four to a row.
    auto *grid = new CUIList(this, -100.0f, 60.0f, 4.0f * SCParts::kSwatchPitch, 3.0f * SCParts::kSwatchPitch);
    grid->m_fillOrder = 0;
    grid->m_columns = 4;
    grid->m_cellWidth = SCParts::kSwatchPitch;
    grid->m_cellHeight = SCParts::kSwatchPitch;
    m_contentRoot->AddChild(grid);
    m_lists[0] = grid;
    if (CGuildSymbolComponentDataList *colours = Catalogue(0))
    {
        for (std::uint32_t i = 0; i < colours->GetCount(); ++i)
        {
            const SGuildSymbolComponentInfo *part = colours->RecordAt(i);
            // Unlike on the strips, a locked colour in use is not listed here. It then has no
            // swatch to highlight, but stays in the record until another colour is picked.
            if (part == nullptr || !Creator::IsOffered(*part, unlocked, layers[0], false))
                continue;
            const int position = static_cast<int>(m_listed[0].size());
            // The same mapping as on the strips: the clicked item's index leads to the catalogue
            // index.
            m_listed[0][position] = part->index;
            auto *item = new CUIListItem(SCParts::kSwatchPitch, SCParts::kSwatchPitch);
            CCompoundSprite *swatch = PartCompound(*part, SGuildSymbolComponentInfo::kSprite_Select);
            swatch->SetScale(0.45f, 0.45f);
            item->AddChild(swatch);
            grid->AddItem(item);
            if (part->id == layers[0])
            {
                // There is one highlight, a child of the chosen swatch's item; OnItemClicked moves
                // it rather than making another.
                m_colourHighlight = Compound("clan_selector_colour_highlight.json");
                m_colourHighlight->SetScale(0.45f, 0.45f);
                item->AddChild(m_colourHighlight);
            }
        }
    }
    auto click = boost::shared_ptr<CUIListController_Click>(new CUIListController_Click(this, false, 0.0f));
    click->AddListener(this);
    grid->AddController(click);

    const SScreenMetrics *metrics = GetScreenMetrics();
    // A 480 by 320 screen is assumed when no metrics are available.
    const float screenW = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 480.0f;
    const float screenH = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    struct SCorner
    {
        const char *name;
        const char *folder;
        const char *file;
        const char *label;
        float side;
    };
    for (const SCorner &corner : {SCorner {kBackButton, "Assets/JSON/UILayout/Main Menu/", "back_button.json", "BACK", -1.0f},
                                  SCorner {kSaveButton, "Assets/JSON/UILayout/Lobby Screen/", "ready_button_active.json",
                                           "SAVE", 1.0f}})
    {
        CFlashingButton *button =
            PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, corner.folder, corner.file, corner.name, this);
        // The side is -1 for the left corner and 1 for the right. On a 480 by 320 screen a button
        // of 60 by 30 goes to x = -205 or 205 and y = 143, which leaves 5 units to the side and 2
        // below.
        button->SetPosition(corner.side * (screenW * 0.5f - button->GetScaledWidth() * 0.5f - 5.0f),
                            screenH * 0.5f - button->GetScaledHeight() * 0.5f - 2.0f);
        m_contentRoot->AddChild(button);
        m_buttons.push_back(button);
        AddButton(button);
        RegisterText(corner.name, AccountPopupParts::AddCaption(m_pFontManager, *button, SCParts::kSymbolCreatorButtonFont,
                                                                corner.label));
    }
}

// The map is walked in rising position, so element i of the result is the catalogue index of the
// entry at position i. A layer without entries gives an empty vector.
std::vector<int> CGuildSymbolCreatorScreen::GetListedParts(int layer) const
{
    std::vector<int> parts;
    const auto found = m_listed.find(layer);
    if (found != m_listed.end())
        for (const auto &[position, index] : found->second)
            parts.push_back(index);
    return parts;
}

// Derived from the scroll offset, so during a scroll it names the entry nearest the middle. The
// result is 0 for the colour layer and after Uninit as well, so 0 alone does not prove that the
// first entry is chosen.
int CGuildSymbolCreatorScreen::GetStripPosition(int layer) const
{
    if (layer < 1 || layer > 3 || !m_scrollers[static_cast<std::size_t>(layer)])
        return 0;
    return Creator::StripPosition(m_scrollers[static_cast<std::size_t>(layer)]->GetOffset().x,
                                  static_cast<int>(GetListedParts(layer).size()));
}

// The single place where a player's pick enters the record and the preview, which keeps the two in
// step. Needs m_guild and a layer from 0 to 3.
void CGuildSymbolCreatorScreen::SetLayer(int layer, const SGuildSymbolComponentInfo &part)
{
    std::string &name = m_guild->sCustomData.sSymbol.layers[static_cast<std::size_t>(layer)];
    // Scrolling reports many offsets that round to the same part; returning here avoids rebuilding
    // the picture for each of them.
    if (name == part.id)
        return;
    name = part.id;
    if (CBasePositionableObject *holder = m_preview[static_cast<std::size_t>(layer)])
    {
        holder->DeleteChildren();
        holder->AddChild(PartCompound(part, SGuildSymbolComponentInfo::kSprite_Dark));
    }
}

// Takes clicks from the colour grid only. They are refused during an update because the symbol
// being sent was copied when Save was pressed, so a later pick would not be part of it.
void CGuildSymbolCreatorScreen::OnItemClicked(CUIList *list, int index)
{
    if (m_guild == nullptr || list != m_lists[0] || m_update.IsBusy() || m_closing)
        return;
    const auto found = m_listed[0].find(index);
    CGuildSymbolComponentDataList *colours = Catalogue(0);
    if (found == m_listed[0].end() || colours == nullptr || found->second < 0 ||
        static_cast<std::uint32_t>(found->second) >= colours->GetCount())
        return;
    const SGuildSymbolComponentInfo &part = *colours->RecordAt(static_cast<std::uint32_t>(found->second));
    // Picking the colour in use changes nothing. The lock is checked again with the profile's
    // present list, since the grid was filled when the popup opened.
    if (part.id == m_guild->sCustomData.sSymbol.layers[0] || !Creator::IsOffered(part, Unlocked(), "", false))
        return;
    SetLayer(0, part);
    if (m_colourHighlight != nullptr && m_colourHighlight->GetParent() != nullptr)
    {
        // Detached from the old swatch first, so the highlight never has two parents.
        m_colourHighlight->GetParent()->RemoveChild(m_colourHighlight);
        if (CUIListItem *item = list->GetItem(index))
            item->AddChild(m_colourHighlight);
    }
}

// Called for drags and arrow scrolls alike, so the preview changes as entries pass the middle
// slot, not only when the strip comes to rest.
void CGuildSymbolCreatorScreen::OnScrollOffsetChanged(CUIList *list, float x, float)
{
    if (m_guild == nullptr)
        return;
    for (int layer = 1; layer < 4; ++layer)
    {
        if (list != m_lists[static_cast<std::size_t>(layer)])
            continue;
        const std::map<int, int> &listed = m_listed[layer];
        CGuildSymbolComponentDataList *catalogue = Catalogue(layer);
        if (listed.empty() || catalogue == nullptr)
            return;
        const int position = Creator::StripPosition(x, static_cast<int>(listed.size()));
        // The lookup cannot miss: the strip is not empty, its positions run without gaps from 0,
        // and StripPosition stays within them.
        const int index = listed.at(position);
        if (index >= 0 && static_cast<std::uint32_t>(index) < catalogue->GetCount())
            SetLayer(layer, *catalogue->RecordAt(static_cast<std::uint32_t>(index)));
        return;
    }
}

// Takes down what Init built while the content root still exists, and leaves the base class for
// last. Texts and buttons are unregistered before their objects are deleted, and the raw pointers
// into the tree are cleared afterwards.
void CGuildSymbolCreatorScreen::Uninit()
{
    // Loops over a copy because UnregisterText removes entries from the map being read.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    // It may still hold a pressed button that is about to be deleted.
    m_pending.Clear();
    for (auto &scroller : m_scrollers)
        scroller.reset();
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
    m_preview.fill(nullptr);
    m_lists.fill(nullptr);
    m_colourHighlight = nullptr;
    CPopupScreenBase::Uninit();
}

void CGuildSymbolCreatorScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CGuildSymbolCreatorScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Lists and held buttons react only while the popup is fully open, with no update running.
    // During a save the strips therefore get no input that could change the symbol.
    if (m_guild == nullptr || m_update.IsBusy() || m_closing || GetPopupState() != ePopup_Open)
        return;
    for (CUIList *list : m_lists)
        if (list != nullptr)
            list->Update(time, true);
    // A corner button's action runs here, once its flash has ended, and not at the press itself.
    if (CFlashingButton *finished = m_pending.TakeFinishedOrProcess(*this))
        HandleButton(finished->GetName());
}

// Always reports the press as handled. During an update it is swallowed, so the popup cannot close
// before the answer decides whether the symbol is kept. Otherwise it acts like the BACK button,
// without waiting for a flash.
bool CGuildSymbolCreatorScreen::HandleBackButton()
{
    if (m_update.IsBusy() || m_closing)
        return true;
    HandleButton(kBackButton);
    return true;
}

void CGuildSymbolCreatorScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // A button held for its flash is acted on later by HandleInput; the others, such as the
    // arrows, act at once.
    if (button == nullptr || PopupParts::HoldUntilFlashed(button, m_pending))
        return;
    HandleButton(button->GetName());
}

// Puts back the layer names in the record only. The preview keeps the rejected symbol, which is
// acceptable because both callers close the popup.
void CGuildSymbolCreatorScreen::Restore()
{
    auto &layers = m_guild->sCustomData.sSymbol.layers;
    for (std::size_t layer = 0; layer < layers.size() && layer < m_savedLayers.size(); ++layer)
        layers[layer] = m_savedLayers[layer];
}

// Every action comes through here: arrows, corner buttons and the back key. The state is checked
// again because ButtonPressed calls this without testing it.
void CGuildSymbolCreatorScreen::HandleButton(const std::string &name)
{
    if (m_guild == nullptr || m_update.IsBusy() || m_closing)
        return;
    int layer = 0;
    int direction = 0;
    if (Creator::ParseArrow(name, layer, direction))
    {
        auto &scroller = m_scrollers[static_cast<std::size_t>(layer)];
        if (!scroller)
            return;
        // With 6 entries and entry 2 in the middle the offset is minus one pitch; the right arrow
        // gives target 3 and an offset of minus two pitches.
        const int target = Creator::ArrowTarget(scroller->GetOffset().x, direction,
                                                static_cast<int>(m_listed[layer].size()));
        // Only the scroll is started. The record changes when the moving strip reports its offset
        // to OnScrollOffsetChanged.
        scroller->ScrollTo(Creator::OffsetOf(target), 0.0f, scroller->m_snapDuration, false);
    }
    else if (name == kSaveButton)
    {
        // Nothing is sent to the service in this case: the record already holds the chosen symbol,
        // and the event tells the other clan screens to read it.
        if (!m_editing)
        {
            m_closing = true;
            SetPopupState(ePopup_Closing);
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoModifiedEvent(m_guild->sGuildID));
            return;
        }
        // The answer decides: a refusal restores the symbol. A refused call answers within the call.
        const NGuild::SGuildSymbol symbol = m_guild->sCustomData.sSymbol;
        // The change is passed as a function that sets only the symbol in the clan data handed to
        // it, so the other fields keep the values found there. OnSaved may already have run when
        // Start returns, so nothing after this call may assume that the update is still open.
        m_update.Start(m_pEventManager, m_pApp != nullptr && m_pApp->GetConnectivity() != 0, m_pFileIO,
                       m_guild->sGuildID, [symbol](NGuild::SGuildInfo &fresh) { fresh.sCustomData.sSymbol = symbol; },
                       [this](const NGuild::CUpdateGuildResultEvent &result, const NGuild::SGuildInfo &sent) {
                           OnSaved(result, sent);
                       });
    }
    else if (name == kBackButton)
    {
        // No event follows, since the record is again as it was on opening.
        Restore();
        m_closing = true;
        SetPopupState(ePopup_Closing);
    }
}

// Ends an edit either way: the popup closes on success and on refusal. The record is settled
// before any event goes out, because observers run within SendEvent and may read it there.
void CGuildSymbolCreatorScreen::OnSaved(const NGuild::CUpdateGuildResultEvent &result, const NGuild::SGuildInfo &sent)
{
    if (m_guild == nullptr)
        return;
    m_closing = true;
    SetPopupState(ePopup_Closing);
    if (m_pEventManager == nullptr)
        return;
    if (result.bSuccess)
    {
        // The record takes what the clan holds now: other officers' motto and badge as well.
        m_guild->sCustomData = sent.sCustomData;
        // The status is taken along with the custom data, so the event's observers see both from
        // the same answer.
        m_guild->eStatus = sent.eStatus;
        m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoModifiedEvent(m_guild->sGuildID));
        return;
    }
    QX_PRINT("Clan symbol not saved (error %d); the symbol is restored", static_cast<int>(result.eError));
    // Must precede the error event, or its observers would still find the refused symbol in the
    // record.
    Restore();
    m_pEventManager->SendEvent(new NGuild::CLocalGuildErrorEvent(kErrorMessage, result.eError, ""));
}
