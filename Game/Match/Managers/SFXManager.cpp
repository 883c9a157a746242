/*
 * Loads named sound effects from JSON sets into a table indexed by effect id and plays them by
 * that id. Both PreLoadAll, which reads a set file, and LoadSet, which takes text, hand a parsed
 * object to CSFXSetReader, which turns names into ids and fills the table. Init has to supply the
 * sound manager first, since sounds are loaded, played, stopped and unloaded through it. Play then
 * picks one loaded variant, holding each effect to its minimum interval. UnloadAll empties the
 * slots of non-global effects but keeps the table's size, so ids stay valid as indexes.
 */
#include "Game/Match/Managers/SFXManager.h"

#include "Game/Match/Managers/SoundEffectNames.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <string_view>

namespace
{
// PreLoadAll indexes this list with the numeric value of eSFXFiles, so the order here must follow
// that enum.
constexpr const char *kSetFiles[] = {"global.json", "menu_sfx.json", "game_sfx.json"};
constexpr std::size_t kSetCount = sizeof(kSetFiles) / sizeof(kSetFiles[0]);
}

// Reads the "SFX" entries of a set into the manager, in order; a name outside the table stops the load.
class CSFXSetReader
{
public:
    // Each entry is an array of name, minimum interval and list of sound files. Entries are stored
    // as they are read, so those before a failing one stay in the manager although the result is
    // false.
    static bool Read(C_GameSFXManager &manager, const json_spirit::mObject &contents, eSFXFiles set)
    {
        JSON_PropertyReader reader;
        try
        {
            json_spirit::mArray entries;
            reader.properties = &contents;
            reader.Read("SFX", entries);
            reader.Reset();
            for (const json_spirit::mValue &entry : entries)
            {
                if (entry.type() != json_spirit::array_type)
                    throw JSON_IncompatibleTypeException("SFX", "an entry is not an array");
                // The reader only points into entries, which therefore has to outlive the loop.
                reader.propertyArray = &entry.get_array();
                std::string name;
                reader.Read(0, name);
                const std::int32_t id = C_GameSFXManager::GetSoundIndex(name);
                if (id < 0)
                {
                    QXAssert(false, ("NO SFX ENUM FOUND FOR SFX NAME " + name).c_str());
                    return false;
                }
                float interval = 0.0f;
                reader.Read(1, interval);
                json_spirit::mArray files;
                reader.Read(2, files);
                Store(manager, id, name, interval, files, set);
            }
        }
        catch (const JSON_PropertyException &error)
        {
            QX_PRINT("There was a problem pre-loading the SFX: %s", error.what());
            QXAssert(false, error.what());
            return false;
        }
        manager.m_loaded = true;
        return true;
    }

private:
    static void Store(C_GameSFXManager &manager, std::int32_t id, const std::string &name, float interval,
                      const json_spirit::mArray &files, eSFXFiles set)
    {
        // The variants are gathered in a local list, so a bad file name throws before the effect's
        // slot is touched. Without a sound manager the list stays empty and the effect still
        // counts as loaded.
        std::vector<CSoundManager::s_Sound *> variants;
        variants.reserve(files.size());
        for (const json_spirit::mValue &file : files)
        {
            if (file.type() != json_spirit::str_type)
                throw JSON_IncompatibleTypeException(name, "a sound file name is not a string");
            if (manager.m_soundManager != nullptr)
                variants.push_back(manager.m_soundManager->LoadSound(file.get_str(), file.get_str()));
        }
        const auto index = static_cast<std::size_t>(id);
        // Ids can arrive in any order: id 5 with three slots grows the table to six, leaving 3 and
        // 4 as default slots. The reference below is taken after the resize, which may move the
        // slots.
        if (manager.m_effects.size() <= index)
            manager.m_effects.resize(index + 1);
        C_GameSFXManager::SEffect &effect = manager.m_effects[index];
        effect.variants = std::move(variants);
        effect.name = name;
        effect.minInterval = interval;
        effect.lastPlay = 0.0;
        effect.global = set == eSFXFiles_Global;
        effect.loaded = true;
    }
};

C_GameSFXManager::C_GameSFXManager() : m_clock([] { return g_GameTime.total; }) {}

C_GameSFXManager::~C_GameSFXManager() = default;

C_GameSFXManager *C_GameSFXManager::GetInstance()
{
    static C_GameSFXManager instance;
    return &instance;
}

std::int32_t C_GameSFXManager::GetSoundIndex(const std::string &name)
{
    const auto found = std::find_if(std::begin(SoundEffectNames), std::end(SoundEffectNames),
                                    [&](const char *entry) { return name == entry; });
    return found == std::end(SoundEffectNames) ? -1
                                               : static_cast<std::int32_t>(found - std::begin(SoundEffectNames));
}

void C_GameSFXManager::Init(CSoundManager *soundManager, CBaseFileIO *fileIO, bool *soundSetting)
{
    // Loaded effects hold the records of the sound manager that loaded them: another manager (a game made
    // again in the same process) starts with none loaded.
    if (soundManager != m_soundManager)
        for (SEffect &effect : m_effects)
        {
            effect.variants.clear();
            effect.name.clear();
            effect.loaded = false;
        }
    m_soundManager = soundManager;
    m_fileIO = fileIO;
    m_soundSetting = soundSetting;
    // A null setting pointer leaves sound off.
    m_enabled = soundSetting != nullptr && *soundSetting;
}

void C_GameSFXManager::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_soundSetting != nullptr)
        *m_soundSetting = enabled;
    if (enabled || m_soundManager == nullptr)
        return;
    for (const SEffect &effect : m_effects)
    {
        if (!effect.loaded)
            continue;
        // Any of the variants may be the one now sounding, so each is stopped.
        for (const CSoundManager::s_Sound *variant : effect.variants)
        {
            if (variant != nullptr)
                m_soundManager->StopSound(variant->source);
        }
    }
}

bool C_GameSFXManager::IsEffectLoaded(std::int32_t id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < m_effects.size() && m_effects[static_cast<std::size_t>(id)].loaded;
}

bool C_GameSFXManager::IsEffectGlobal(std::int32_t id) const
{
    return IsEffectLoaded(id) && m_effects[static_cast<std::size_t>(id)].global;
}

void C_GameSFXManager::Play(std::int32_t id)
{
    // The observer hears of every non-negative id, even when sound is off, the effect is not
    // loaded or the interval holds it back.
    if (id >= 0 && m_playObserver)
        m_playObserver(id);
    if (id < 0 || !m_enabled || static_cast<std::size_t>(id) >= m_effects.size())
        return;
    SEffect &effect = m_effects[static_cast<std::size_t>(id)];
    if (!effect.loaded)
    {
        QXAssert(false, ("SFX UNINITIALIZED: " + std::string(SoundEffectNames[id])).c_str());
        return;
    }
    const double now = m_clock();
    // With an interval of 0.25 and a last play at 10.0, a call at 10.2 is dropped and one at 10.25
    // plays.
    if (now - effect.lastPlay < static_cast<double>(effect.minInterval))
        return;
    // The empty test comes first because the remainder would otherwise divide by zero. With three
    // variants, a drawn 7 picks index 1.
    const CSoundManager::s_Sound *variant =
        effect.variants.empty() ? nullptr : effect.variants[m_variants() % effect.variants.size()];
    if (variant == nullptr || m_soundManager == nullptr)
    {
        QX_PRINT("Playing SFX that should exist");
        return;
    }
    m_soundManager->PlaySound(variant->source);
    // Set only once a sound has been started, so a refused call does not restart the interval.
    effect.lastPlay = now;
}

bool C_GameSFXManager::PreLoadAll(eSFXFiles set, bool unloadFirst)
{
    // Unloading comes before the set is checked or read, so a false result can leave the
    // non-global effects unloaded.
    if (unloadFirst)
        UnloadAll();
    const auto index = static_cast<std::size_t>(set);
    if (index >= kSetCount)
        return false;
    CJSONWrapper files(m_fileIO);
    return CSFXSetReader::Read(*this, files.ReadObject(std::string(kFolder) + kSetFiles[index], false), set);
}

bool C_GameSFXManager::LoadSet(const std::string &text, eSFXFiles set)
{
    json_spirit::mValue value;
    CJSONWrapper parser(nullptr);
    if (!parser.ParseUnencryptedJSONData(text, value, true) || value.type() != json_spirit::obj_type)
        return false;
    return CSFXSetReader::Read(*this, value.get_obj(), set);
}

void C_GameSFXManager::UnloadAll()
{
    // A sound that a global effect also plays stays loaded, and each record is released once.
    std::vector<const CSoundManager::s_Sound *> kept;
    // All global effects are gathered before anything is unloaded, because one later in the table
    // may share a sound with an earlier non-global effect.
    for (const SEffect &effect : m_effects)
    {
        if (effect.global)
            kept.insert(kept.end(), effect.variants.begin(), effect.variants.end());
    }
    for (SEffect &effect : m_effects)
    {
        if (effect.global)
            continue;
        for (CSoundManager::s_Sound *variant : effect.variants)
        {
            if (variant == nullptr || m_soundManager == nullptr ||
                std::find(kept.begin(), kept.end(), variant) != kept.end())
                continue;
            // Listing the record as kept makes a later effect with the same one skip it, so two
            // effects sharing a sound unload it once.
            kept.push_back(variant);
            m_soundManager->UnloadSound(variant);
        }
        effect.variants.clear();
        effect.name.clear();
        effect.loaded = false;
    }
}

void PlayGameSound(std::int32_t id)
{
    // An id of -1, which GetSoundIndex gives for an unknown name, is dropped before the instance
    // is fetched; Play ignores other negative ids itself.
    if (id != -1)
        C_GameSFXManager::GetInstance()->Play(id);
}
