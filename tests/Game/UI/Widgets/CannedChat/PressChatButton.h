#pragma once

#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <string>

namespace CannedChatTestSupport
{
// A click of the picker's button of that name, as its buttons report one.
inline void PressChatButton(CCannedChatChoices *picker, const std::string &name)
{
    for (CBaseButton *button : picker->GetButtons())
        if (button != nullptr && button->GetName() == name)
        {
            SButtonCB info;
            info.event = eButtonEvent_Clicked;
            picker->ButtonPressed(button, info);
            return;
        }
    ADD_FAILURE() << "no button " << name;
}
} // namespace CannedChatTestSupport
