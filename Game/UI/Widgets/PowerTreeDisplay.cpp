/*
 * Draws a tree of powers, a root button at the left and one row of buttons per tier, and turns
 * taps on it into power events. Rebuild discards the container's children and makes lines, buttons
 * and arrows afresh from m_info, the spacing and the current size, filling m_nodes with the parts
 * of each power. Each frame Process runs the buttons, ButtonPressed queues the names of those
 * clicked, and HandleTap then reads the power back out of each name. Selection changes touch the
 * nodes alone, while Rebuild takes the selection from m_info again.
 */
#include "Game/UI/Widgets/PowerTreeDisplay.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
constexpr const char *kTreeSharedSheet = "shared_sheet";
constexpr const char *kTreeLobbySheet = "lobby_screen";
constexpr const char *kGreyedSuffix = "_greyed";
constexpr CRGBA kTreeLineColour(255, 190, 0, 255);
} // namespace

CPowerTreeDisplay::CPowerTreeDisplay(const std::string &name, bool toggle, CInput *input, CTextureManager *textures,
                                     CPowerFactory *powers, CEventManager *events)
    : m_name(name), m_toggle(toggle), m_input(input), m_textures(textures), m_powers(powers), m_events(events)
{
    m_container = new CBasePositionableObject();
    m_container->SetParent(this);
    Rebuild();
}

CPowerTreeDisplay::~CPowerTreeDisplay() = default;

// Node size and positions are computed from the widget's size, so a resize remakes the whole tree.
// Pointers obtained earlier from GetNodeButton or GetNodeIcon must not be used after it.
void CPowerTreeDisplay::SetSize(float width, float height)
{
    CBasePositionableObject::SetSize(width, height);
    Rebuild();
}

void CPowerTreeDisplay::SetWidth(float width)
{
    CBasePositionableObject::SetWidth(width);
    Rebuild();
}

void CPowerTreeDisplay::SetHeight(float height)
{
    CBasePositionableObject::SetHeight(height);
    Rebuild();
}

void CPowerTreeDisplay::Rebuild()
{
    m_container->DeleteChildren();
    // The map holds raw pointers to buttons parented to the container, so it is emptied together
    // with the children.
    m_nodes.clear();
    const CVec2 size = GetScaledSize();
    m_container->SetSize(size.x, size.y);
    if (m_container->GetParent() != this)
        m_container->SetParent(this);
    m_usedWidth = 0.0f;
    m_nodeSize = 0.0f;
    if (!m_info.shown)
        return;

    const size_t rows = m_info.tiers.size();
    size_t longest = 0;
    for (const std::vector<std::uint32_t> &tier : m_info.tiers)
        longest = std::max(longest, tier.size());
    // One column more than the longest tier, for the root. Tiers of 3 and 2 powers give 4 columns.
    const float columns = static_cast<float>(longest + 1);
    m_usedWidth = GetWidth();
    // Caps the width so that square cells, one per row, fit the height. With the vertical margin
    // at its default, height 200, 2 rows and 4 columns allow 200 / 2 * 4 = 400, even if the widget
    // is 600 wide.
    if (rows > 0)
        m_usedWidth = std::min(m_usedWidth, std::max(0.0f, GetHeight() + 2.0f * (kVerticalMargin - m_spacing.verticalMargin)) /
                                                   static_cast<float>(rows) * columns);
    // What the gaps and side margins leave is shared by the columns: width 400, 4 columns, gap 10
    // and side margin 20 give (400 - (40 + 40)) / 4 = 80.
    m_nodeSize = (m_usedWidth - (columns * m_spacing.columnGap + 2.0f * m_spacing.sideMargin)) / columns;

    // Coordinates are relative to the container's centre. In the same example the root's centre is
    // 20 + 40 - 200 = -140.
    const float x0 = m_spacing.sideMargin + m_nodeSize / 2.0f - m_usedWidth / 2.0f;
    const float rowStep = m_spacing.rowGap + m_nodeSize;
    // Rows are spread evenly about y = 0, level with the root: 2 rows at a step of 90 lie at -45
    // and 45. It must not be called without rows, as the unsigned rows - 1 would wrap.
    const auto rowY = [&](size_t row) {
        return rowStep * (static_cast<float>(row) - static_cast<float>(rows - 1) / 2.0f);
    };
    // The side margin counts a second time here, making room for the trunk between the root and
    // the first column. The example gives centres at -30, 60 and 150.
    const auto columnX = [&](size_t column) {
        return x0 + m_spacing.columnGap + m_spacing.sideMargin + m_nodeSize + static_cast<float>(column) * (m_spacing.columnGap + m_nodeSize);
    };

    // Lines first, so that the nodes cover them.
    AddLine(x0, 0.0f, m_nodeSize / 2.0f + m_spacing.sideMargin, kLineThickness);
    // Where the line from the root's centre ends, -80 in the example.
    const float trunkX = x0 + m_nodeSize / 2.0f + m_spacing.sideMargin;
    if (rows > 0)
    {
        // The quad is placed by its centre, so half the thickness puts its left edge on trunkX. It
        // reaches from the first row to the last and has no height with a single row.
        auto *trunk = new CColouredQuad(trunkX + kLineThickness / 2.0f, 0.0f, kLineThickness,
                                        rowStep * static_cast<float>(rows - 1));
        trunk->SetColour(kTreeLineColour, CColouredQuad::kAllCorners);
        trunk->SetParent(m_container);
    }
    for (size_t row = 0; row < rows; ++row)
    {
        // An empty tier gets no line but still takes up its row; size() - 1 would wrap for it.
        if (m_info.tiers[row].empty())
            continue;
        const float lastX = columnX(m_info.tiers[row].size() - 1);
        // Starts one unit left of the trunk to overlap it, and ends at the centre of the last
        // node, which covers the end.
        AddLine(trunkX - 1.0f, rowY(row), lastX - (trunkX - 1.0f), kLineThickness);
    }

    MakeNode(m_info.root, x0, 0.0f);
    for (size_t row = 0; row < rows; ++row)
    {
        for (size_t column = 0; column < m_info.tiers[row].size(); ++column)
        {
            const float x = columnX(column);
            const float y = rowY(row);
            const std::uint32_t power = m_info.tiers[row][column];
            MakeNode(power, x, y);
            SSpriteInfo *arrowFrame =
                m_textures != nullptr ? m_textures->GetSpriteInfoPtr(kTreeSharedSheet, "small_yellow_arrow") : nullptr;
            // Halfway between this node and its left neighbour: for x = 60 with gap 10 and size
            // 80, at 15. The arrow takes the button's scale, so it shrinks and grows with the
            // nodes.
            auto *arrow = new CSprite(arrowFrame, false, x - (m_spacing.columnGap + m_nodeSize) / 2.0f, y);
            auto found = m_nodes.find(power);
            if (found != m_nodes.end() && found->second.button != nullptr)
                arrow->SetScale(found->second.button->GetScale());
            arrow->SetParent(m_container);
        }
    }
}

void CPowerTreeDisplay::AddLine(float left, float y, float length, float thickness)
{
    auto *line = new CColouredQuad(left + length / 2.0f, y, length, thickness);
    line->SetColour(kTreeLineColour, CColouredQuad::kAllCorners);
    line->SetParent(m_container);
}

bool CPowerTreeDisplay::IsListed(const std::vector<std::uint64_t> &list, std::uint64_t power) const
{
    return std::find(list.begin(), list.end(), power) != list.end();
}

void CPowerTreeDisplay::MakeNode(std::uint32_t power, float x, float y)
{
    const SPowerInfo *info = m_powers != nullptr ? m_powers->GetInfoForType(power) : nullptr;
    const bool selected = m_info.hasSelection && m_info.selected == power;
    const bool disabled = IsListed(m_info.disabled, power);
    const bool unlocked = IsListed(m_info.unlocked, power);
    const bool affordable = IsListed(m_info.affordable, power);
    const bool unlockable = IsListed(m_info.unlockable, power);

    // The first match wins: disabled beats unlocked, and affordability matters only for an
    // unlockable power, green if affordable and red if not. One that is affordable but not
    // unlockable stays grey.
    const char *background = "round_button_grey";
    if (disabled)
        background = "round_button_grey";
    else if (unlocked)
        background = "round_button";
    else if (affordable && unlockable)
        background = "round_button_green";
    else if (unlockable)
        background = "round_button_red";
    const auto frame = [&](const char *sheet, const std::string &name) -> SSpriteInfo * {
        return m_textures != nullptr ? m_textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    };

    SNode made;
    made.selected = selected;
    // HandleTap parses the power from this name, so the "_power_" part and the decimal number must
    // stay in step with it.
    const std::string name = StringHelper::Format("%s_power_%llu", m_name.c_str(), static_cast<unsigned long long>(power));
    made.button = new CSpriteButton(m_input, name, frame(kTreeSharedSheet, background), true, x, y);
    made.button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    const float width = made.button->GetWidth();
    const float height = made.button->GetHeight();
    // Scales the frame to the node size on both axes; a frame without width or height keeps scale
    // 1 rather than dividing by zero.
    made.button->SetScale(width > 0.0f ? m_nodeSize / width : 1.0f, height > 0.0f ? m_nodeSize / height : 1.0f);
    made.button->SetParent(m_container);

    // Made for unselected nodes too, so that SelectPower and DeselectPower only have to show or
    // hide it.
    made.marker = new CSprite(frame(kTreeLobbySheet, "yellow_button_flash"), false, -1.0f, -1.0f);
    made.marker->SetShown(selected);
    made.marker->SetParent(made.button);
    // A power the factory holds no definition for shows the sprite of its name, where the sheet has one.
    std::string icon = info != nullptr ? info->icon : std::string();
    if (info == nullptr && m_powers != nullptr && m_textures != nullptr)
    {
        const std::string named = m_powers->FlagToString(FlagNames::kPowerTable_PowerName, power);
        if (m_textures->HasSprite(kTreeSharedSheet, named))
            icon = named;
    }
    if (!icon.empty())
    {
        // The greyed sprite is used only if the sheet has one; otherwise a locked or disabled
        // power keeps its normal icon.
        if ((!unlocked || disabled) && m_textures != nullptr && m_textures->HasSprite(kTreeSharedSheet, icon + kGreyedSuffix))
            icon += kGreyedSuffix;
        made.icon = new CSprite(frame(kTreeSharedSheet, icon));
        made.icon->SetParent(made.button);
    }
    if (disabled)
    {
        auto *mark = new CSprite(frame(kTreeSharedSheet, "no_powers"), false, -1.0f, -1.0f);
        mark->SetParent(made.button);
    }
    made.shine = new CSprite(frame(kTreeLobbySheet, "button_tab_shine"), false, -1.0f, -1.0f);
    made.shine->SetParent(made.button);
    m_nodes[power] = made;
}

void CPowerTreeDisplay::Render(bool withChildren)
{
    CBasePositionableObject::Render(withChildren);
}

void CPowerTreeDisplay::Process(const float &dt)
{
    m_container->ProcessAll(dt);
    ProcessButtons(this);
    // The queue is taken over before any tap is handled, and it holds names rather than button
    // pointers, so a tap stays valid even if a Rebuild has replaced the buttons.
    const std::vector<std::string> pressed = std::move(m_pressed);
    m_pressed.clear();
    for (const std::string &name : pressed)
        HandleTap(name);
}

void CPowerTreeDisplay::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button != nullptr && info.event == eButtonEvent_Clicked)
        m_pressed.push_back(button->GetName());
}

bool CPowerTreeDisplay::IsChoosable(std::uint64_t power) const
{
    return m_selectionEnabled && m_nodes.count(power) != 0 && IsListed(m_info.unlocked, power) &&
           !IsListed(m_info.disabled, power);
}

void CPowerTreeDisplay::HandleTap(const std::string &buttonName)
{
    const std::string prefix = m_name + "_power_";
    const size_t at = buttonName.find(prefix);
    if (at == std::string::npos)
        return;
    const std::uint64_t power = StringHelper::StringToUInt64(buttonName.substr(at + prefix.size()));
    // Sent for locked and disabled powers too, before any selection change.
    if (m_events != nullptr)
        m_events->SendEvent(new PowerClickedEvent(power));
    const bool choosable = IsChoosable(power);
    bool alreadySelected = false;
    // Collected first, so that no loop over m_nodes is running while the deselections send their
    // events.
    std::vector<std::uint64_t> selected;
    for (const auto &[type, entry] : m_nodes)
        if (entry.selected)
            selected.push_back(type);
    // With 5 selected, a tap on a choosable 7 sends the deselection of 5, then the selection of 7.
    // A tap on 5 itself clears it only in toggle mode, and a tap on a power that cannot be chosen
    // leaves the others selected.
    for (const std::uint64_t type : selected)
    {
        if (type == power)
        {
            alreadySelected = true;
            if (m_toggle)
                DeselectPower(static_cast<std::uint32_t>(type), true);
        }
        else if (choosable)
            DeselectPower(static_cast<std::uint32_t>(type), true);
    }
    if (choosable && !alreadySelected)
        SelectPower(static_cast<std::uint32_t>(power), true);
}

// Marks the node without checking IsChoosable or clearing other selections; HandleTap does both
// beforehand. A power without a node is ignored and sends no event, and post = false changes the
// look silently.
void CPowerTreeDisplay::SelectPower(std::uint32_t power, bool post)
{
    auto found = m_nodes.find(power);
    if (found == m_nodes.end())
        return;
    found->second.selected = true;
    if (found->second.marker != nullptr)
        found->second.marker->SetShown(true);
    if (post && m_events != nullptr)
        m_events->SendEvent(new PowerSelectedEvent(power));
}

void CPowerTreeDisplay::DeselectPower(std::uint32_t power, bool post)
{
    auto found = m_nodes.find(power);
    if (found == m_nodes.end())
        return;
    found->second.selected = false;
    if (found->second.marker != nullptr)
        found->second.marker->SetShown(false);
    if (post && m_events != nullptr)
        m_events->SendEvent(new PowerDeselectedEvent(power));
}

CSpriteButton *CPowerTreeDisplay::GetNodeButton(std::uint64_t power) const
{
    auto found = m_nodes.find(power);
    return found != m_nodes.end() ? found->second.button : nullptr;
}

bool CPowerTreeDisplay::IsNodeSelected(std::uint64_t power) const
{
    auto found = m_nodes.find(power);
    return found != m_nodes.end() && found->second.selected;
}

// Null for a power without a node, and also for a node for which no icon name was found.
CSprite *CPowerTreeDisplay::GetNodeIcon(std::uint64_t power) const
{
    auto found = m_nodes.find(power);
    return found != m_nodes.end() ? found->second.icon : nullptr;
}
