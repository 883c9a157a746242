// Feeds arbitrary text as a sound set: reading never lets an exception escape or touches memory it should
// not, every effect a load marks loaded has an id of the name table, and playing every id afterwards is safe.
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Match/Managers/SoundEffectNames.h"
#include "Support/SilentAudio.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives every file a record, except names that end in "x", which fail as a missing file would.
class CFuzzSoundManager : public CSilentSoundManager
{
public:
    CFuzzSoundManager() : CSilentSoundManager(nullptr) {}
    s_Sound *LoadSound(const std::string &, const std::string &file) override
    {
        if (!file.empty() && file.back() == 'x')
            return nullptr;
        m_records.push_back(std::make_unique<s_Sound>());
        return m_records.back().get();
    }

private:
    std::vector<std::unique_ptr<s_Sound>> m_records;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    CFuzzSoundManager sounds;
    bool setting = true;
    C_GameSFXManager manager;
    manager.Init(&sounds, nullptr, &setting);
    manager.SetClock([] { return 1000.0; });
    manager.LoadSet(text, eSFXFiles_Global);
    manager.LoadSet(text, eSFXFiles_Game);
    if (manager.GetEffectCount() > kSoundEffectCount)
        std::abort();
    for (std::int32_t id = -1; id <= static_cast<std::int32_t>(kSoundEffectCount); ++id)
        manager.Play(id);
    manager.UnloadAll();
    manager.SetEnabled(false);
    return 0;
}
