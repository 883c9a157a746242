/*
 * Keeps two maps under the same keys, seconds left and application counts, whose entries are added
 * and erased together. RecordApplication fills them, Update ages them and GetCount reads them. The
 * tracker's own time is never shorter than a window still running, so it does not finish ahead of
 * one.
 */
#include "Game/Match/StatusEffects/DiminishingReturnsStatusEffect.h"

#include <algorithm>

CDiminishingReturnsStatusEffect::CDiminishingReturnsStatusEffect(float window) : CStatusEffect(kPersistCount)
{
    m_duration = window;
    m_timeRemaining = window;
}

std::int32_t CDiminishingReturnsStatusEffect::KeyOf(std::uint64_t type)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(type));
}

CStatusEffect *CDiminishingReturnsStatusEffect::Clone() const
{
    auto *copy = new CDiminishingReturnsStatusEffect(m_duration);
    copy->CopyPersistCounts(*this);
    copy->m_timeRemaining = m_timeRemaining;
    copy->m_windows = m_windows;
    copy->m_counts = m_counts;
    return copy;
}

void CDiminishingReturnsStatusEffect::Update(const float &dt)
{
    for (auto window = m_windows.begin(); window != m_windows.end();)
    {
        window->second -= dt;
        // A window at exactly 0 lives on until the next step that takes time off it.
        if (window->second < 0.0f)
        {
            // The count goes first, while the iterator still holds the key; erasing the window
            // then yields the next entry, so only the other branch advances.
            m_counts.erase(window->first);
            window = m_windows.erase(window);
        }
        else
        {
            ++window;
        }
    }
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
}

std::int32_t CDiminishingReturnsStatusEffect::GetCount(std::uint64_t type) const
{
    const auto found = m_counts.find(KeyOf(type));
    return found != m_counts.end() ? found->second : 0;
}

void CDiminishingReturnsStatusEffect::RecordApplication(std::uint64_t type, float window)
{
    const std::int32_t key = KeyOf(type);
    // An existing entry is left untouched by emplace and then takes the longer time: with 3 s
    // left, a window of 5 s gives 5 s and one of 2 s leaves 3 s.
    const auto [entry, added] = m_windows.emplace(key, window);
    if (!added)
        entry->second = std::max(entry->second, window);
    // A new key starts from 0, so the first application makes it 1.
    ++m_counts[key];
    m_timeRemaining = std::max(m_timeRemaining, window);
    m_duration = std::max(m_duration, window);
}
