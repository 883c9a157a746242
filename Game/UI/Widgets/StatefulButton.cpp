/*
 * Combines a pressed bit and a selected bit into a state that picks one of four frames and one
 * optional layer of extra objects. Touch handling and SetSelected only change the flags and
 * m_state; Refresh then turns that state into what is on screen. The layers hang under one holder,
 * added to the button at construction.
 */
#include "Game/UI/Widgets/StatefulButton.h"

CStatefulButton::CStatefulButton(CInput *input, const std::string &name, const CVec2 &position, SSpriteInfo *normal,
                                 SSpriteInfo *pressed, SSpriteInfo *selected, SSpriteInfo *selectedPressed)
    : CSpriteButton(input, name, normal, false, position.x, position.y),
      m_sprites {normal, pressed != nullptr ? pressed : normal, selected != nullptr ? selected : normal,
                 selectedPressed != nullptr ? selectedPressed : (pressed != nullptr ? pressed : normal)},
      m_layerHolder(std::make_unique<CBasePositionableObject>())
{
    m_layerHolder->SetOwnedByTree(false);
    AddChild(m_layerHolder.get());
    Refresh();
}

CStatefulButton::~CStatefulButton() { DeleteLayers(); }

void CStatefulButton::ShowPressed()
{
    m_pressed = true;
    m_state |= eState_Pressed;
    Refresh();
}

void CStatefulButton::ShowReleased()
{
    // A selected button goes on even when it is not pressed, so Process refreshes its frame and
    // layers on each call without touches.
    if (!m_pressed && !m_selected)
        return;
    m_pressed = false;
    m_state &= ~eState_Pressed;
    Refresh();
}

void CStatefulButton::Render(bool withChildren)
{
    if (GetSpriteInfo() != nullptr)
    {
        CSpriteButton::Render(withChildren);
        return;
    }
    if (!m_shown)
        return;
    UpdateWorldMatrix(false);
    if (withChildren)
        RenderChildren();
}

void CStatefulButton::Process(const float &dt)
{
    CSpriteButton::Process(dt);
    if (GetTouchCount() == 0)
        ShowReleased();
}

void CStatefulButton::OnDeleteChildren()
{
    CSpriteButton::OnDeleteChildren();
    DeleteLayers();
}

void CStatefulButton::SetSelected(bool selected)
{
    m_selected = selected;
    if (selected)
        m_state |= eState_Selected;
    else
        m_state &= ~eState_Selected;
    Refresh();
}

CBasePositionableObject *CStatefulButton::GetStateLayer(std::int32_t state)
{
    std::unique_ptr<CBasePositionableObject> &layer = m_layers[state];
    if (!layer)
    {
        layer = std::make_unique<CBasePositionableObject>();
        layer->SetOwnedByTree(false);
        // Attaches the new layer at once if it belongs to the current state.
        Refresh();
    }
    return layer.get();
}

void CStatefulButton::Refresh()
{
    SetSpriteInfo(m_sprites[static_cast<size_t>(m_state & 3)], true);
    // Layers of other states lose their parent but keep their contents for later.
    for (auto &[state, layer] : m_layers)
    {
        if (state == m_state)
            layer->SetParent(m_layerHolder.get());
        else
            layer->SetParent(nullptr);
    }
}

void CStatefulButton::DeleteLayers()
{
    // The contents go first, then clear() destroys the layers themselves, so pointers from
    // GetStateLayer are dead afterwards.
    for (auto &[state, layer] : m_layers)
        layer->DeleteChildren();
    m_layers.clear();
}
