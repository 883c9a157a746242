/*
 * Lets the player pick powers for a match, one category at a time, and announces the result when
 * it is torn down. Init copies the given powers into m_slots, sorts the categories into locked and
 * open ones and builds the widgets. PowerSelectedEvent and PowerDeselectedEvent then change
 * m_slots, and SelectPowerCategory refreshes title, tree and description from it. A choice that
 * finds no room waits as the pending power until a REPLACE button gives it a slot. Uninit sends
 * the slots, completed with defaults where allowed, as PowerLoadoutChanged.
 */
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SelectableButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
constexpr const char *kSelectShared = "shared_sheet";
constexpr const char *kSelectLobby = "lobby_screen";
constexpr const char *kSelectSmallFont = "verodizu_20";
// Categories 2 to 6 inclusive are the ones this popup can show. The titles in CategoryTitle, the
// roots in SelectRootOf and the list in Init cover the same range and have to change together with
// these bounds.
constexpr std::uint32_t kSelectFirstPowerCategory = 2;
constexpr std::uint32_t kSelectLastPowerCategory = 6;
constexpr std::uint32_t kSelectBranchLength = 4;
constexpr std::uint32_t kSelectBranchCount = 3;
// Layout around the content root's origin.
const CVec2 kSelectPanelSize(474.0f, 215.0f);
constexpr float kSelectTitleY = -85.0f;
constexpr float kSelectArrowX = 120.0f;
constexpr float kSelectSlotX = -205.0f;
constexpr float kSelectSlotTop = -45.0f;
constexpr float kSelectSlotGap = 55.0f;
const CVec2 kSelectNameCentre(-115.0f, -55.0f);
const CVec2 kSelectDescriptionCentre(-115.0f, -5.0f);
const CVec2 kSelectDescriptionSize(164.0f, 60.0f);
constexpr float kSelectDescriptionWrap = 159.0f;
const CVec2 kSelectOkCentre(-115.0f, 70.0f);
const CVec2 kSelectTreeCentre(95.0f, 15.0f);
const CVec2 kSelectTreeSize(285.0f, 170.0f);

// The id at the root of a category's tree, from which SelectPowerCategory counts the ids of the
// branches. 0 means that the category has no tree.
std::uint32_t SelectRootOf(std::uint64_t category)
{
    switch (category)
    {
    case 2:
        return 10;
    case 3:
        return 38;
    case 4:
        return 24;
    case 5:
        return 51;
    case 6:
        return 64;
    default:
        return 0;
    }
}

bool SelectListed(const std::vector<std::uint64_t> &list, std::uint64_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}
} // namespace

CPowerSelectPopup::CPowerSelectPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CPowerSelectPopup::~CPowerSelectPopup()
{
    // Init gave both observers the event manager. Uninit leaves these subscriptions alone, so they
    // are dealt with here.
    CObserver<PowerSelectedEvent>::Subscribe(nullptr);
    CObserver<PowerDeselectedEvent>::Subscribe(nullptr);
    // The list is empty after Uninit, so this does work only for a popup destroyed without it.
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
}

SSpriteInfo *CPowerSelectPopup::Frame(const char *sheet, const std::string &sprite) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, sprite) : nullptr;
}

// 0 is the answer for an empty slot, an unknown power and a missing factory alike. It lies outside
// 2 to 6, so it never matches an open category.
std::uint64_t CPowerSelectPopup::CategoryOf(std::uint64_t power) const
{
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    const SPowerInfo *info = powers != nullptr && power != 0 ? powers->GetInfoForType(power) : nullptr;
    return info != nullptr ? info->category : 0;
}

bool CPowerSelectPopup::IsUnlocked(std::uint64_t power) const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile there is nothing to check against, and every power counts as unlocked.
    if (profile == nullptr)
        return true;
    const std::uint64_t category = CategoryOf(power);
    // The unlock list is asked only for categories 2 to 6; a power of any other category counts as
    // unlocked.
    return category < kSelectFirstPowerCategory || category > kSelectLastPowerCategory ||
           SelectListed(profile->m_powerTrees.GetPowersUnlockedForCategory(category), power);
}

std::string CPowerSelectPopup::CategoryTitle(std::uint64_t category)
{
    static constexpr const char *kTitles[] = {"Track Power", "Tower Power", "Zorb Power", "Sabotage Power",
                                              "Eco Power"};
    if (category < kSelectFirstPowerCategory || category > kSelectLastPowerCategory)
        return {};
    // The table starts at category 2, so category 4 reads entry 2 and gives "Zorb Powers". The
    // range check before it keeps the index within the five entries.
    return std::string(kTitles[category - kSelectFirstPowerCategory]) + "s";
}

void CPowerSelectPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    const auto *record = dynamic_cast<const SPowerSelectPopupData *>(data);
    const SPowerSelectPopupData defaults;
    // Null data or data of another type falls back to a default record, so the code below never
    // has to test for a missing one.
    const SPowerSelectPopupData &source = record != nullptr ? *record : defaults;
    for (std::size_t i = 0; i < source.powers.size(); ++i)
    {
        // Powers beyond the number of slots are dropped: the assertion's result also ends the
        // loop, which keeps the index inside m_slots.
        if (!QXAssert(i < kSlotCount, "Not enough slots for selected powers"))
            break;
        SSlot &slot = m_slots[i];
        slot.power = source.powers[i];
        slot.category = CategoryOf(slot.power);
        // A power id of 0 marks an empty slot. Its position is kept, so a later slot does not move
        // up.
        slot.hasPower = slot.power != 0;
        const bool forced = std::find(source.forcedPowers.begin(), source.forcedPowers.end(),
                                      static_cast<std::int32_t>(slot.power)) != source.forcedPowers.end();
        // A forced power locks its whole category, not just its slot, because a loadout holds one
        // power per category and another choice there would push the forced one out.
        if (forced && slot.hasPower)
            m_lockedCategories.push_back(static_cast<std::uint32_t>(slot.category));
    }
    m_bannedPowers = source.bannedPowers;
    // std::set_difference needs both ranges sorted, and the locked categories were collected in
    // slot order. With 5 and 3 locked, the sorted list is 3, 5 and the open categories become 2,
    // 4, 6.
    std::sort(m_lockedCategories.begin(), m_lockedCategories.end());
    const std::vector<std::uint32_t> all = {2, 3, 4, 5, 6};
    std::set_difference(all.begin(), all.end(), m_lockedCategories.begin(), m_lockedCategories.end(),
                        std::back_inserter(m_openCategories));
    // With all five categories locked there is nothing to choose, so the popup starts closing
    // before it requests assets or builds widgets. The widget pointers then stay unset, which is
    // why the methods reached from Uninit work on m_slots alone.
    if (m_openCategories.empty())
    {
        HandleBackButton();
        return;
    }
    m_currentCategory = source.category;
    // A requested category that is locked or outside 2 to 6 is replaced by the first open one.
    // With 2, 4 and 6 open, a request for 3 opens on 2.
    if (std::find(m_openCategories.begin(), m_openCategories.end(), m_currentCategory) == m_openCategories.end())
        m_currentCategory = m_openCategories.front();

    for (const char *sheet : {kSelectShared, kSelectLobby})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kSelectSmallFont);

    m_contentRoot->AddChild(CreateCornerFrame(m_pTextureManager, kSelectLobby, "notes_", 0.0f, 0.0f, kSelectPanelSize.x,
                                              kSelectPanelSize.y));
    // This text and the ones given to the power name and the description are placeholders. The
    // SelectPowerCategory call at the end of Init overwrites them.
    m_title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "Track Powers", SPRITE_ALIGNMENT_CENTRE,
                                   SPRITE_ALIGNMENT_CENTRE);
    m_title->SetPosition(0.0f, kSelectTitleY);
    m_title->SetScale(1.2f, 1.2f);
    m_contentRoot->AddChild(m_title);
    RegisterText("title", m_title);
    // Every button of the popup goes through here, so that it is in the content tree, in the
    // screen's button list and in m_buttons. Uninit and the destructor walk m_buttons to undo the
    // registration; a button added another way would be missed.
    auto addButton = [&](CSpriteChangeButton *button, float x, float y) {
        button->SetPosition(x, y);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_contentRoot->AddChild(button);
        AddButton(button);
        m_buttons.push_back(button);
        return button;
    };
    addButton(new CSpriteChangeButton(m_pInput, "previous_category", Frame(kSelectShared, "arrow_yellow_left"),
                                      PopupParts::kClickSound, true, 0.0f, 0.0f),
              -kSelectArrowX, kSelectTitleY);
    addButton(new CSpriteChangeButton(m_pInput, "next_category", Frame(kSelectShared, "arrow_yellow_right"),
                                      PopupParts::kClickSound, true, 0.0f, 0.0f),
              kSelectArrowX, kSelectTitleY);
    CSpriteChangeButton *ok = addButton(new CSpriteChangeButton(m_pInput, "ok", Frame(kSelectShared, "cotw_button"),
                                                                PopupParts::kClickSound, true, 0.0f, 0.0f),
                                        kSelectOkCentre.x, kSelectOkCentre.y);
    CTextObject *okText = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "OK", SPRITE_ALIGNMENT_CENTRE,
                                               SPRITE_ALIGNMENT_CENTRE);
    okText->SetScale(1.1f, 1.1f);
    ok->AddChild(okText);

    m_powerName = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "POWER NAME", SPRITE_ALIGNMENT_CENTRE,
                                       SPRITE_ALIGNMENT_CENTRE);
    m_powerName->SetPosition(kSelectNameCentre);
    m_powerName->SetScale(0.7f, 0.7f);
    m_contentRoot->AddChild(m_powerName);
    RegisterText("power_name", m_powerName);
    CNineSlice *recess = CreateNineSliceFrame(m_pTextureManager, kSelectLobby, "small_recess_blue",
                                              kSelectDescriptionCentre.x, kSelectDescriptionCentre.y, kSelectDescriptionSize.x,
                                              kSelectDescriptionSize.y);
    m_contentRoot->AddChild(recess);
    m_description = PopupParts::MakeText(m_pFontManager, kSelectSmallFont, "BUDGET BUNDLES", SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE);
    // 159 of the 164 units of the recess, so that wrapped lines stay inside it.
    m_description->SetWrapWidth(true, kSelectDescriptionWrap);
    recess->AddChild(m_description);
    RegisterText("description", m_description);

    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        SSlotWidgets &widgets = m_slotWidgets[i];
        // The slots run down the left side: slot 0 at -45, slot 1 at -45 + 55 = 10.
        const float y = kSelectSlotTop + kSelectSlotGap * static_cast<float>(i);
        // The widget's category mirrors the slot's and has to change with it. PowerDeselectedEvent
        // asserts that the two agree, and a press on the slot button reads this copy.
        widgets.category = m_slots[i].category;
        // An empty slot has category 0, which is not in the open list, so it needs the hasPower
        // test to count as open.
        const bool open = std::find(m_openCategories.begin(), m_openCategories.end(), m_slots[i].category) !=
                              m_openCategories.end() ||
                          !m_slots[i].hasPower;
        SSpriteInfo *face = Frame(kSelectShared, "powers_recess");
        widgets.categoryButton = new CSelectableButton(
            m_pInput, StringHelper::Format("power_category_%u", static_cast<unsigned>(i)), face, face, face,
            Frame(kSelectShared, "powers_recess_glow"), PopupParts::kClickSound, true, 0.0f, 0.0f);
        addButton(widgets.categoryButton, kSelectSlotX, y);
        widgets.categoryButton->SetDisabled(!open);
        widgets.icon = new CSprite(nullptr);
        widgets.icon->SetScale(1.5f, 1.5f);
        widgets.categoryButton->AddChild(widgets.icon);
        // Set before SetSlotIcon, which picks the greyed icon from this flag.
        m_slots[i].locked = !open;
        SetSlotIcon(i);
        if (!open)
            widgets.categoryButton->AddChild(new CSprite(Frame(kSelectLobby, "padlock")));
        // The REPLACE button lies exactly over the slot button, hidden and disabled. Only one of
        // the two may be enabled at a time, or a press would fall on both.
        widgets.replace =
            addButton(new CSpriteChangeButton(m_pInput, StringHelper::Format("replace_category_%u", static_cast<unsigned>(i)),
                                              Frame(kSelectLobby, "powers_replace_button"), PopupParts::kClickSound,
                                              true, 0.0f, 0.0f),
                      kSelectSlotX, y);
        widgets.replace->SetScale(0.98f, 0.98f);
        CTextObject *label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "REPLACE",
                                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        label->SetScale(0.6f, 0.6f);
        widgets.replace->AddChild(label);
        widgets.replace->SetShown(false);
        widgets.replace->SetDisabled(true);
    }

    CNineSlice *treeRecess = CreateNineSliceFrame(m_pTextureManager, kSelectLobby, "small_recess_blue", kSelectTreeCentre.x,
                                                  kSelectTreeCentre.y, kSelectTreeSize.x, kSelectTreeSize.y);
    m_contentRoot->AddChild(treeRecess);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    m_tree = new CPowerTreeDisplay("LobbyPowerTree", false, m_pInput, m_pTextureManager,
                                   m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr, events);
    m_tree->SetSize(kSelectTreeSize.x, kSelectTreeSize.y);
    treeRecess->AddChild(m_tree);

    // Subscribed only after the slots, their widgets and the tree exist, since the handlers use
    // them.
    CObserver<PowerSelectedEvent>::Subscribe(events);
    CObserver<PowerDeselectedEvent>::Subscribe(events);
    const std::uint64_t first = m_currentCategory;
    m_currentCategory = 0; // so the first selection builds the tree
    // Comes last because SelectPowerCategory skips widgets that are still null; called earlier, it
    // would leave them with their placeholder content.
    SelectPowerCategory(first);
}

// Brings a slot's icon in line with m_slots, so it has to be called after each change to a slot's
// power or lock. The icon is hidden for an empty slot or an unknown power.
void CPowerSelectPopup::SetSlotIcon(std::size_t slot)
{
    CSprite *icon = m_slotWidgets[slot].icon;
    if (icon == nullptr)
        return;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    const SSlot &state = m_slots[slot];
    const SPowerInfo *info = powers != nullptr && state.hasPower ? powers->GetInfoForType(state.power) : nullptr;
    icon->SetShown(info != nullptr);
    // A locked slot uses the sprite named after the power's icon with "_greyed" added, so the
    // shared sheet needs both for any power that can be forced.
    if (info != nullptr)
        icon->SetSpriteInfo(Frame(kSelectShared, info->icon + (state.locked ? "_greyed" : "")), true);
}

// Makes a category current and refreshes all that depends on it. It is also called with the
// category already shown, to redraw after a slot has changed.
void CPowerSelectPopup::SelectPowerCategory(std::uint64_t category)
{
    if (std::find(m_lockedCategories.begin(), m_lockedCategories.end(), category) != m_lockedCategories.end())
        return;
    // A pending power belongs to its own category. Moving to another one drops the offer and hides
    // the REPLACE buttons; redrawing the same one keeps it.
    if (category != m_pendingCategory)
        ClearPending();
    // Compared before m_currentCategory is overwritten, as the tree is rebuilt only on a real
    // change.
    const bool changed = category != m_currentCategory;
    m_currentCategory = category;
    if (m_title != nullptr)
        m_title->SetText(CategoryTitle(category));
    for (const SSlotWidgets &widgets : m_slotWidgets)
        if (widgets.categoryButton != nullptr)
            widgets.categoryButton->SetSelected(widgets.category == category, true);
    const std::uint32_t root = SelectRootOf(category);
    QXAssert(root != 0, "BAD");
    SPowerTreeDisplayInfo info;
    info.root = root;
    // Ids follow the root without gaps, branch after branch. For category 2 the root is 10, so the
    // branches are 11 to 14, 15 to 18 and 19 to 22. With root 0 no tiers are made.
    for (std::uint32_t branch = 0; branch < kSelectBranchCount && root != 0; ++branch)
    {
        std::vector<std::uint32_t> tier;
        for (std::uint32_t step = 1; step <= kSelectBranchLength; ++step)
            tier.push_back(root + branch * kSelectBranchLength + step);
        info.tiers.push_back(std::move(tier));
    }
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr && root != 0)
        info.unlocked = profile->m_powerTrees.GetPowersUnlockedForCategory(category);
    info.disabled = m_bannedPowers;
    // The handlers keep at most one power per category; should the popup be opened with two of the
    // same category, the later slot is the one shown as selected.
    for (const SSlot &slot : m_slots)
    {
        if (slot.hasPower && slot.category == category)
        {
            info.hasSelection = true;
            info.selected = static_cast<std::uint32_t>(slot.power);
        }
    }
    if (m_tree != nullptr)
    {
        // The new info is passed on every call, so selection and bans stay current, while the
        // rebuild is kept for a change of category.
        m_tree->SetTreeInfo(info);
        if (changed)
            m_tree->Rebuild();
    }
    UpdateDescription();
}

void CPowerSelectPopup::UpdateDescription()
{
    std::uint64_t power = 0;
    // A power held in a slot takes precedence over the pending one, which is described only while
    // the current category has no slot. With neither, the prompt to select a power stays.
    for (const SSlot &slot : m_slots)
        if (slot.hasPower && slot.category == m_currentCategory)
            power = slot.power;
    if (power == 0)
        power = m_pendingPower;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    const SPowerInfo *info = powers != nullptr && power != 0 ? powers->GetInfoForType(power) : nullptr;
    std::string name = "SELECT POWER";
    std::string text = "Select a power for more information or to replace an existing power";
    if (info != nullptr)
    {
        name = StringHelper::ToUpper(powers->FlagToString(FlagNames::kPowerTable_PowerDisplayName, power));
        text = info->description.empty() ? std::string("Placeholder description....") : info->description;
    }
    if (m_powerName != nullptr)
        m_powerName->SetText(name);
    if (m_description != nullptr)
        m_description->SetText(text);
}

// Forgets the pending power and restores the slot buttons. Their disabled state comes from the
// lock flag, because offering a replacement had disabled them whatever their lock.
void CPowerSelectPopup::ClearPending()
{
    m_pendingCategory = 0;
    m_pendingPower = 0;
    for (SSlotWidgets &widgets : m_slotWidgets)
    {
        if (widgets.replace != nullptr)
        {
            widgets.replace->SetShown(false);
            widgets.replace->SetDisabled(true);
        }
    }
    for (std::size_t i = 0; i < kSlotCount; ++i)
        if (m_slotWidgets[i].categoryButton != nullptr)
            m_slotWidgets[i].categoryButton->SetDisabled(m_slots[i].locked);
}

// Places a chosen power in one of three ways: it takes over the slot that already holds its
// category, else it fills the first empty slot, else it becomes pending. With every slot filled
// and none in category 6, a power of category 6 waits for the player to pick the slot it replaces.
void CPowerSelectPopup::HandleEvent(PowerSelectedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    const std::uint64_t power = event->m_power;
    const std::uint64_t category = CategoryOf(power);
    // Looked up before the empty slot, which keeps the loadout to one power per category: a second
    // choice in the category swaps the power and leaves the empty slot free.
    auto same = std::find_if(m_slots.begin(), m_slots.end(),
                             [&](const SSlot &slot) { return slot.hasPower && slot.category == category; });
    auto empty = std::find_if(m_slots.begin(), m_slots.end(), [](const SSlot &slot) { return !slot.hasPower; });
    if (same != m_slots.end())
    {
        same->power = power;
        SetSlotIcon(static_cast<std::size_t>(same - m_slots.begin()));
    }
    else if (empty != m_slots.end())
    {
        const auto index = static_cast<std::size_t>(empty - m_slots.begin());
        *empty = SSlot {false, true, power, category};
        // The slot button must follow the new category, so that pressing it opens this category
        // and a later deselection finds both copies equal.
        m_slotWidgets[index].category = category;
        SetSlotIcon(index);
    }
    else
    {
        const bool allLocked = std::all_of(m_slots.begin(), m_slots.end(), [](const SSlot &slot) { return slot.locked; });
        for (std::size_t i = 0; i < kSlotCount; ++i)
        {
            if (m_slots[i].locked && !allLocked)
                continue;
            m_slotWidgets[i].replace->SetShown(true);
            m_slotWidgets[i].replace->SetDisabled(false);
            // The slot button gives way to the REPLACE button at the same place until ClearPending
            // turns it back on.
            m_slotWidgets[i].categoryButton->SetDisabled(true);
        }
        m_pendingCategory = category;
        m_pendingPower = power;
    }
    // Redraws with the updated slots. The pending power survives this call only when its category
    // is the current one; otherwise SelectPowerCategory clears it at once.
    SelectPowerCategory(m_currentCategory);
}

void CPowerSelectPopup::HandleEvent(PowerDeselectedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        SSlot &slot = m_slots[i];
        if (!slot.hasPower || slot.power != event->m_power)
            continue;
        if (!QXAssert(slot.category == m_slotWidgets[i].category, "Category mismatch!"))
            continue;
        // The slot becomes empty but keeps its lock flag, and category 0 goes to the widget as
        // well, so that the two stay equal.
        slot = SSlot {slot.locked, false, 0, 0};
        m_slotWidgets[i].category = 0;
        SetSlotIcon(i);
    }
    SelectPowerCategory(m_currentCategory);
}

void CPowerSelectPopup::StepCategory(int direction)
{
    const auto count = static_cast<std::int64_t>(m_openCategories.size());
    if (count == 0)
        return;
    auto at = std::find(m_openCategories.begin(), m_openCategories.end(), m_currentCategory);
    // A current category that is not in the list counts as index 0.
    const std::int64_t index = at != m_openCategories.end() ? at - m_openCategories.begin() : 0;
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second remainder. With five open categories, stepping back from index 0 gives (-1 + 5) % 5 =
    // 4, the last one.
    const std::int64_t next = ((index + direction) % count + count) % count;
    SelectPowerCategory(m_openCategories[static_cast<std::size_t>(next)]);
}

void CPowerSelectPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    // Slot buttons carry their index in their name, so "replace_category_1" gives slot 1. The
    // index is used only when a number was read and lies below kSlotCount. The name formats here
    // and in Init have to match.
    unsigned slot = 0;
    if (name == "ok")
        HandleBackButton();
    else if (name == "next_category")
        StepCategory(1);
    else if (name == "previous_category")
        StepCategory(-1);
    else if (std::sscanf(name.c_str(), "power_category_%u", &slot) == 1 && slot < kSlotCount)
        SelectPowerCategory(m_slotWidgets[slot].category);
    else if (std::sscanf(name.c_str(), "replace_category_%u", &slot) == 1 && slot < kSlotCount && m_pendingPower != 0)
    {
        // The pending power and category are copied before ClearPending sets them to 0. For the
        // same reason the category to show is read back from the slot afterwards.
        m_slots[slot] = SSlot {m_slots[slot].locked, true, m_pendingPower, m_pendingCategory};
        m_slotWidgets[slot].category = m_pendingCategory;
        SetSlotIcon(slot);
        ClearPending();
        SelectPowerCategory(m_slots[slot].category);
    }
}

// Also serves the OK button and the early exit from Init. There is no cancel: the choices made so
// far are what Uninit announces.
bool CPowerSelectPopup::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

// One id per slot, with 0 for a slot that stays empty. It reads m_slots and not the widgets, so it
// also works when Init closed the popup before building them.
std::vector<std::uint32_t> CPowerSelectPopup::ClosingLoadout() const
{
    std::vector<std::uint32_t> ids(kSlotCount, 0);
    // All held powers are entered before any default is tried. Otherwise a default for slot 0
    // could take a category that a later slot already holds.
    for (std::size_t i = 0; i < kSlotCount; ++i)
        if (m_slots[i].hasPower)
            ids[i] = static_cast<std::uint32_t>(m_slots[i].power);
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        if (m_slots[i].hasPower)
            continue;
        const std::uint32_t fallback = kDefaultPowers[i];
        const std::uint64_t category = CategoryOf(fallback);
        // The ids include defaults accepted for earlier slots, so two defaults of the same
        // category cannot both get in.
        const bool taken = std::any_of(ids.begin(), ids.end(), [&](std::uint32_t id) {
            return id != 0 && CategoryOf(id) == category;
        });
        // The default only when it cannot double a category or bring in a power the match or player may not use.
        if (!taken && !SelectListed(m_bannedPowers, fallback) && IsUnlocked(fallback))
            ids[i] = fallback;
    }
    return ids;
}

void CPowerSelectPopup::Uninit()
{
    // The flag limits the announcement to one per popup, even if Uninit runs again.
    if (!m_announced)
    {
        m_announced = true;
        CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
        if (events != nullptr)
            events->SendEvent(new PowerLoadoutChanged(ClosingLoadout()));
    }
    for (const char *name : {"title", "power_name", "description"})
        UnregisterText(name);
    // Buttons leave the screen's list while they still exist, before the base Uninit. The cleared
    // pointers below then make the null checks in the other methods take effect.
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    m_slotWidgets = {};
    m_tree = nullptr;
    m_title = nullptr;
    m_powerName = nullptr;
    m_description = nullptr;
    CPopupScreenBase::Uninit();
}

void CPowerSelectPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CPowerSelectPopup::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Buttons react only while the popup is fully open, so a press during closing cannot change a
    // slot.
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}
