#pragma once

#include "Events/EventManager.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CInput;
class CPowerFactory;
class CSprite;
class CSpriteButton;
class CTextureManager;

// One category's power tree: a root power and rows of further powers, with the state lists of the player.
struct SPowerTreeDisplayInfo
{
    std::uint32_t root = 0;
    std::vector<std::vector<std::uint32_t>> tiers;
    bool shown = true;
    bool hasSelection = false;
    std::uint32_t selected = 0;
    std::vector<std::uint64_t> disabled;
    std::vector<std::uint64_t> unlocked;
    std::vector<std::uint64_t> affordable;
    std::vector<std::uint64_t> unlockable;
};

// A tap on a power node, a power chosen and a power no longer chosen.
class PowerClickedEvent : public IEvent
{
public:
    explicit PowerClickedEvent(std::uint64_t power) : m_power(power) {}
    std::uint64_t m_power = 0;
};
class PowerSelectedEvent : public IEvent
{
public:
    explicit PowerSelectedEvent(std::uint64_t power) : m_power(power) {}
    std::uint64_t m_power = 0;
};
class PowerDeselectedEvent : public IEvent
{
public:
    explicit PowerDeselectedEvent(std::uint64_t power) : m_power(power) {}
    std::uint64_t m_power = 0;
};

// Draws one power tree as round buttons joined by lines and arrows, coloured by each power's state, and reports
// taps as events. The nodes are named "<display name>_power_<type>". It keeps the last tree it was given and
// lays it out again whenever its size changes. Main thread only.
class CPowerTreeDisplay : public CBasePositionableObject, public IButtonDelegate
{
public:
    static constexpr float kColumnGap = 12.0f;
    static constexpr float kRowGap = 10.0f;
    static constexpr float kSideMargin = 12.0f;
    static constexpr float kLineThickness = 2.0f;
    static constexpr float kVerticalMargin = 10.0f;

    // The gaps between nodes and the margins kept around the rows.
    struct SSpacing
    {
        float columnGap = kColumnGap;
        float rowGap = kRowGap;
        float sideMargin = kSideMargin;
        float verticalMargin = kVerticalMargin;
    };

    CPowerTreeDisplay(const std::string &name, bool toggle, CInput *input, CTextureManager *textures,
                      CPowerFactory *powers, CEventManager *events);
    ~CPowerTreeDisplay() override;

    void SetTreeInfo(const SPowerTreeDisplayInfo &info) { m_info = info; }
    const SPowerTreeDisplayInfo &GetTreeInfo() const { return m_info; }
    void Rebuild();
    void SelectPower(std::uint32_t power, bool post);
    void DeselectPower(std::uint32_t power, bool post);
    void SetSelectionEnabled(bool enabled) { m_selectionEnabled = enabled; }
    // Takes effect at the next rebuild.
    void SetSpacing(const SSpacing &spacing) { m_spacing = spacing; }
    const SSpacing &GetSpacing() const { return m_spacing; }

    void SetSize(float width, float height) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The node button of a power, or null; whether it shows as selected.
    CSpriteButton *GetNodeButton(std::uint64_t power) const;
    bool IsNodeSelected(std::uint64_t power) const;
    // The icon sprite of a node, or null.
    CSprite *GetNodeIcon(std::uint64_t power) const;
    CBasePositionableObject *GetNodeContainer() const { return m_container; }
    // The width the layout uses and the side of one node, from the last rebuild.
    float GetUsedWidth() const { return m_usedWidth; }
    float GetNodeSize() const { return m_nodeSize; }

private:
    struct SNode
    {
        CSpriteButton *button = nullptr;
        CSprite *marker = nullptr;
        CSprite *icon = nullptr;
        CSprite *shine = nullptr;
        bool selected = false;
    };

    void MakeNode(std::uint32_t power, float x, float y);
    void AddLine(float left, float y, float length, float thickness);
    bool IsListed(const std::vector<std::uint64_t> &list, std::uint64_t power) const;
    bool IsChoosable(std::uint64_t power) const;
    void HandleTap(const std::string &buttonName);

    SPowerTreeDisplayInfo m_info;
    SSpacing m_spacing;
    std::map<std::uint64_t, SNode> m_nodes;
    std::string m_name;
    bool m_selectionEnabled = true;
    bool m_toggle = false;
    // Owns every node, line and arrow; a child of the display.
    CBasePositionableObject *m_container = nullptr;
    CInput *m_input = nullptr;
    CTextureManager *m_textures = nullptr;
    CPowerFactory *m_powers = nullptr;
    CEventManager *m_events = nullptr;
    std::vector<std::string> m_pressed;
    float m_usedWidth = 0.0f;
    float m_nodeSize = 0.0f;
};
