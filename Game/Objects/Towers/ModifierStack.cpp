/*
 * Answers subtask questions by walking the modifiers in the order they were added, so a later
 * modifier overrides an earlier one.
 */
#include "Game/Objects/Towers/ModifierStack.h"

#include <algorithm>

bool CModifierStack::HasSubtaskOverrides() const
{
    return std::any_of(m_modifiers.begin(), m_modifiers.end(), [](const CTowerStatModifier &modifier)
                       { return !modifier.m_enabledSubtasks.empty() || !modifier.m_disabledSubtasks.empty(); });
}

bool CModifierStack::IsSubtaskEnabled(const CTowerStatModifier::SSubtask &subtask, bool startingAnswer) const
{
    bool enabled = startingAnswer;
    for (const CTowerStatModifier &modifier : m_modifiers)
    {
        const auto lists = [&](const std::vector<CTowerStatModifier::SSubtask> &list)
        { return std::find(list.begin(), list.end(), subtask) != list.end(); };
        // The enabled list is tested first, so a subtask in both lists of one modifier counts as
        // enabled; one in neither list leaves the answer unchanged.
        if (lists(modifier.m_enabledSubtasks))
            enabled = true;
        else if (lists(modifier.m_disabledSubtasks))
            enabled = false;
    }
    return enabled;
}
