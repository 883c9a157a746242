/*
 * Keeps a delegate's list of buttons and processes them in turn, in step with the delegate entries
 * that each button holds. Handlers run inside that pass, so buttons added or removed meanwhile
 * wait in two pending lists that are applied at its end. Deleted buttons and a deleted delegate
 * are dealt with at once, because their pointers would otherwise be used again.
 */
#include "Graphics/Buttons/ButtonDelegate.h"

#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/DelegateHandle.h"

#include <algorithm>

namespace
{
bool Contains(const std::vector<CBaseButton *> &buttons, CBaseButton *button)
{
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

void EraseAll(std::vector<CBaseButton *> &buttons, CBaseButton *button)
{
    buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
}
}

IButtonDelegate::~IButtonDelegate()
{
    // A copy is walked because RemoveDelegate calls back into RemoveButton, which changes
    // m_buttons.
    const std::vector<CBaseButton *> buttons = m_buttons;
    for (CBaseButton *button : buttons)
        if (button != nullptr)
            button->RemoveDelegate(this);
    for (CDelegateHandle *handle : m_handles)
        handle->Clear();
}

void IButtonDelegate::ProcessButtons(IButtonDelegate *caller)
{
    const std::weak_ptr<char> alive = m_lifeToken;
    m_processing = true;
    // Additions wait, so the indices stay valid; a deleted button leaves a null slot.
    for (size_t i = m_buttons.size(); i-- > 0;)
    {
        if (m_buttons[i] == nullptr)
            continue;
        m_buttons[i]->Process(caller);
        // A handler deleted this delegate, so not even m_processing may be written.
        if (alive.expired())
            return;
    }
    // Cleared before the pending lists are applied, or AddButton and RemoveButton would only queue
    // the buttons again.
    m_processing = false;
    EraseAll(m_buttons, nullptr);

    const std::vector<CBaseButton *> additions = std::move(m_pendingAdditions);
    m_pendingAdditions.clear();
    for (CBaseButton *button : additions)
        AddButton(button);
    const std::vector<CBaseButton *> removals = std::move(m_pendingRemovals);
    m_pendingRemovals.clear();
    for (CBaseButton *button : removals)
        RemoveButton(button);
}

void IButtonDelegate::AddButton(CBaseButton *button)
{
    if (m_processing)
    {
        // An add cancels a waiting removal, so a button taken out and put back during one pass
        // keeps its slot.
        if (Contains(m_pendingRemovals, button))
            EraseAll(m_pendingRemovals, button);
        else if (!Contains(m_pendingAdditions, button))
            m_pendingAdditions.push_back(button);
        return;
    }
    if (!Contains(m_buttons, button))
        m_buttons.push_back(button);
}

void IButtonDelegate::RemoveButton(CBaseButton *button)
{
    // The button keeps its slot until the pass ends and may still be processed in it, though its
    // entry for this delegate is already gone.
    if (m_processing)
    {
        if (Contains(m_pendingAdditions, button))
            EraseAll(m_pendingAdditions, button);
        else if (!Contains(m_pendingRemovals, button))
            m_pendingRemovals.push_back(button);
        return;
    }
    EraseAll(m_buttons, button);
}

// Cannot wait like RemoveButton: the slot would hold a dead pointer that the running pass may
// still reach. Nulling it keeps the other indices in place.
void IButtonDelegate::ForgetDeletedButton(CBaseButton *button)
{
    EraseAll(m_pendingAdditions, button);
    EraseAll(m_pendingRemovals, button);
    if (m_processing)
        std::replace(m_buttons.begin(), m_buttons.end(), button, static_cast<CBaseButton *>(nullptr));
    else
        EraseAll(m_buttons, button);
}

void IButtonDelegate::AddHandle(CDelegateHandle *handle)
{
    m_handles.push_back(handle);
}

void IButtonDelegate::RemoveHandle(CDelegateHandle *handle)
{
    // AddHandle does not look for duplicates, so every entry of the handle is taken out here.
    m_handles.erase(std::remove(m_handles.begin(), m_handles.end(), handle), m_handles.end());
}
