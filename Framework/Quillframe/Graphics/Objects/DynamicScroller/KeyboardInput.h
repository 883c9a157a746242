#pragma once

// A keyboard shortcut carried by a widget.
struct IKeyboardInput
{
    char m_shortcutKey = 0;
    bool m_hasShortcut = false;
};
