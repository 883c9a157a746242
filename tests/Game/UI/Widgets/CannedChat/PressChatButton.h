#pragma once

#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Support/UI/PressButton.h"

#include <string>

namespace CannedChatTestSupport
{
// A click of the picker's button of that name, as its buttons report one.
inline void PressChatButton(CCannedChatChoices *picker, const std::string &name)
{
    TestButtons::PressButton(picker, name);
}
} // namespace CannedChatTestSupport
