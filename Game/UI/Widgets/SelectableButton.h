#pragma once

#include "Game/UI/Widgets/SpriteChangeButton.h"

// A sprite-change button with a fourth frame for a selected state. Selection does not change the press
// looks: a release shows the normal frame, and the owner selects the button again to show the selected one.
class CSelectableButton : public CSpriteChangeButton
{
public:
    // A null selected frame becomes the normal one.
    CSelectableButton(CInput *input, const std::string &name, SSpriteInfo *normal, SSpriteInfo *pressed,
                      SSpriteInfo *disabled, SSpriteInfo *selected, const std::string &clickSound, bool scaleOnPress,
                      float x, float y);
    ~CSelectableButton() override;

    // When updateSprite: the selected frame, or when deselected the disabled frame of a disabled button,
    // else the normal one.
    void SetSelected(bool selected, bool updateSprite);

    bool IsSelected() const { return m_selected; }
    SSpriteInfo *GetSelectedSprite() const { return m_selectedSprite; }

private:
    bool m_selected = false;
    SSpriteInfo *m_selectedSprite;
};
