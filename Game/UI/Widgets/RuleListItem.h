#pragma once

#include "Graphics/Objects/UIList/UIListItem.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>

class CColouredButton;
class CGameSystemPointers;
class CPoppingObject;
class CSprite;
class IButtonDelegate;
struct SSpriteInfo;

// A list item for one game rule: the rule's icon, an optional box, and a tick that pops in while the rule is
// selected. An invisible button "Rules_<rule name>" covers the item and reports clicks to the delegate, which
// toggles the rule. A locked rule cannot be toggled and its icon is drawn without colour. Main thread only.
class CRuleListItem : public CUIListItem
{
public:
    // Layout 0 stacks the icon above and the box below the centre line; 1 puts the icon left, the box right.
    static constexpr std::int32_t kLayoutStacked = 0;
    static constexpr std::int32_t kLayoutSideBySide = 1;

    // The box may be null (it then counts as 21 x 21). The delegate (not owned) hears the button's clicks.
    CRuleListItem(const CVec2 &size, const std::string &ruleName, SSpriteInfo *icon, SSpriteInfo *tick,
                  SSpriteInfo *box, CGameSystemPointers *pointers, IButtonDelegate *delegate);
    ~CRuleListItem() override;

    // Queues the icon shader's saturation (0 when locked), then draws as an item does.
    void Render(bool withChildren) override;

    // Nothing while locked.
    void ToggleSelected();
    // Ignored while selected.
    void SetLocked(bool locked);
    void SetLayout(std::int32_t mode, const CVec2 &iconOffset);

    bool IsSelected() const { return m_selected; }
    bool IsLocked() const { return m_locked; }
    const std::string &GetRuleName() const { return m_ruleName; }
    CSprite *GetIcon() const { return m_icon; }
    CSprite *GetBox() const { return m_box; }
    CPoppingObject *GetTick() const { return m_tick; }
    CColouredButton *GetButton() const { return m_button; }

private:
    void Layout();

    CSprite *m_icon;
    CVec2 m_iconOffset {0.0f, -11.0f};
    CSprite *m_box = nullptr;
    CPoppingObject *m_tick;
    CColouredButton *m_button = nullptr;
    bool m_selected = false;
    bool m_locked = false;
    std::string m_ruleName;
    std::int32_t m_layoutMode = kLayoutStacked;
};
