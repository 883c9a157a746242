#pragma once

#include "Editor/Objects/ToolboxItem.h"

// An item whose selection calls a member function of an object: the toolbox's selection mode decides when
// (every press when momentary, the selecting presses when toggled, on becoming selected when radio). Without
// an object or a function it only changes its look.
template <class T>
class CObjectFunctionCallToolboxItem : public CToolboxItem
{
public:
    using tFunction = void (T::*)();

    using CToolboxItem::CToolboxItem;
    ~CObjectFunctionCallToolboxItem() override = default;

    void Select() override
    {
        CToolboxItem::Select();
        if (m_object != nullptr && m_function != nullptr)
            (m_object->*m_function)();
    }

    // Neither is owned.
    void SetCall(T *object, tFunction function)
    {
        m_object = object;
        m_function = function;
    }
    T *GetObject() const { return m_object; }

private:
    T *m_object = nullptr;
    tFunction m_function = nullptr;
};
