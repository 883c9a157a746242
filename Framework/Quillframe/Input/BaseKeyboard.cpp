/*
 * Keeps one file-wide pointer to the keyboard on show and forwards text events to the client
 * listener. Each On... handler goes through its Relay... counterpart, which drops the event when
 * no client is set.
 */
#include "Input/BaseKeyboard.h"

namespace
{
CBaseKeyboard *g_activeKeyboard = nullptr;
}

CBaseKeyboard::~CBaseKeyboard()
{
    // Keeps GetActive from returning a destroyed keyboard.
    if (g_activeKeyboard == this)
        g_activeKeyboard = nullptr;
}

CBaseKeyboard *CBaseKeyboard::GetActive()
{
    return g_activeKeyboard;
}

void CBaseKeyboard::SetShown(bool shown)
{
    m_shown = shown;
    // The latest shown keyboard takes over; hiding an earlier one afterwards leaves the newer one
    // active, since only the active keyboard clears the pointer.
    if (shown)
        g_activeKeyboard = this;
    else if (g_activeKeyboard == this)
        g_activeKeyboard = nullptr;
}

void CBaseKeyboard::RelayTextInput(const std::string &text, const tSpecialKeyMap &specialKeys)
{
    if (m_client != nullptr)
        m_client->OnTextInput(text, specialKeys);
}

void CBaseKeyboard::RelayDeleteBackward()
{
    if (m_client != nullptr)
        m_client->OnDeleteBackward();
}

void CBaseKeyboard::RelayTextReplaced(const std::string &text)
{
    if (m_client != nullptr)
        m_client->OnTextReplaced(text);
}

void CBaseKeyboard::OnTextInput(const std::string &text, const tSpecialKeyMap &specialKeys)
{
    RelayTextInput(text, specialKeys);
}

void CBaseKeyboard::OnDeleteBackward()
{
    RelayDeleteBackward();
}

void CBaseKeyboard::OnTextReplaced(const std::string &text)
{
    RelayTextReplaced(text);
}
