#pragma once

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/DelegateHandle.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <string>
#include <vector>

class CInput;
class CStatefulButton;
struct SSpriteInfo;

// A row of stateful buttons of which exactly one is selected, told apart by string ids (the options'
// names). The options are children of the group, which is their delegate: the owner runs the group's
// ProcessButtons every frame with its own buttons and hears every press of an option, forwarded unchanged.
// Main thread only.
class CRadioButtons : public CBasePositionableObject, public IButtonDelegate
{
public:
    // With the fill overlay the fill frame lies over the option frame in the selected looks; without it the
    // fill frame replaces it. The owner may go before the group.
    CRadioButtons(CInput *input, SSpriteInfo *optionSprite, SSpriteInfo *fillSprite, bool fillOverlay,
                  IButtonDelegate *owner);
    ~CRadioButtons() override;

    // Option i moves to spacing x i.
    void SetSpacing(const CVec2 &spacing);
    // Null when an option has that id. The first option added is selected.
    CStatefulButton *AddOption(const std::string &id);
    // False, logged, and nothing selected when no option has the id.
    bool SetSelectedID(const std::string &id);
    // The first selected option's id; empty when none is.
    std::string GetSelectedID() const;

    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    const std::vector<CStatefulButton *> &GetOptions() const { return m_options; }

private:
    CInput *m_input;
    CDelegateHandle m_owner;
    bool m_fillOverlay;
    SSpriteInfo *m_optionSprite;
    SSpriteInfo *m_fillSprite;
    CVec2 m_spacing;
    // Children of the group, deleted with the tree.
    std::vector<CStatefulButton *> m_options;
};
