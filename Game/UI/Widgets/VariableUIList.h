#pragma once

#include "Graphics/Objects/UIList/UIList.h"

#include <vector>

// A list whose items may have different heights: it stacks them vertically, in whole units, and sizes its
// content and scroll range from the stack it lays out. Fill order 0 counts it as a horizontal list for its content
// size, any other as a vertical one. Main thread only.
class CVariableUIList : public CUIList
{
public:
    CVariableUIList(IBasePointers *pointers, float x, float y, float width, float height);
    ~CVariableUIList() override;

    CVec2 GetContentSize() override;
    void Relayout() override;

    // Wraps the object in a new item of that size and adds it.
    CUIListItem *AddObject(CBasePositionableObject *object, float width, float height);
    // (0, 0) outside the items.
    CVec2 GetItemSize(int index) const;

    float m_horizontalSpacing = 0.0f;
    float m_verticalSpacing = 0.0f;

private:
    // Stacks the items from the top in whole units, each followed by the spacing: their centres (when asked)
    // and the height stacked.
    float Stack(std::vector<float> *centres) const;
};
