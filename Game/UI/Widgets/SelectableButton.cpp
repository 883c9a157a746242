/*
 * Builds a sprite-change button that also carries a selected frame, and swaps the shown frame when
 * its owner changes the selection.
 */
#include "Game/UI/Widgets/SelectableButton.h"

CSelectableButton::CSelectableButton(CInput *input, const std::string &name, SSpriteInfo *normal,
                                     SSpriteInfo *pressed, SSpriteInfo *disabled, SSpriteInfo *selected,
                                     const std::string &clickSound, bool scaleOnPress, float x, float y)
    : CSpriteChangeButton(input, name, normal, pressed, disabled, clickSound, scaleOnPress, x, y),
      m_selectedSprite(selected != nullptr ? selected : normal)
{
}

CSelectableButton::~CSelectableButton() = default;

void CSelectableButton::SetSelected(bool selected, bool updateSprite)
{
    m_selected = selected;
    if (!updateSprite)
        return;
    // Selection is tested before the disabled state, so a selected button shows its selected frame
    // even while disabled. A disabled button without a disabled frame falls through to the normal
    // one.
    if (selected)
        ShowFrame(m_selectedSprite);
    else if (IsDisabled() && m_disabledSprite != nullptr)
        ShowFrame(m_disabledSprite);
    else
        ShowFrame(m_normalSprite);
}
