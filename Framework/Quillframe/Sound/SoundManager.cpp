/*
 * Looks a sound up by name; an unknown name adds no entry.
 */
#include "Sound/SoundManager.h"

CSoundManager::s_Sound *CSoundManager::FindSound(const std::string &name) const
{
    auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second;
}
