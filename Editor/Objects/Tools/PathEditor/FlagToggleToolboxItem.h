#pragma once

#include "Editor/Objects/ToolboxItem.h"

// A switch for one bit of a flag word it does not own: selecting sets the bit, deselecting clears it; without a
// target it only changes its look.
template <class T, T Bit>
class CFlagToggleToolboxItem : public CToolboxItem
{
public:
    using CToolboxItem::CToolboxItem;
    ~CFlagToggleToolboxItem() override = default;

    void Select() override
    {
        CToolboxItem::Select();
        if (m_target != nullptr)
            *m_target |= Bit;
    }
    void Deselect() override
    {
        CToolboxItem::Deselect();
        if (m_target != nullptr)
            *m_target &= static_cast<T>(~Bit);
    }

    void SetTarget(T *target) { m_target = target; }
    T *GetTarget() const { return m_target; }

private:
    T *m_target = nullptr;
};
