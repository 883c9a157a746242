#pragma once

#include "Sound/SoundManager.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

class CBaseFileIO;

// The sound sets, one file each in "Assets/JSON/Audio/".
enum eSFXFiles
{
    eSFXFiles_Global = 0, // kept when the others are swapped
    eSFXFiles_Menu = 1,
    eSFXFiles_Game = 2,
};

// The game's short sound effects by id (the position of the name in the table of sound-effect names). Which
// files an effect plays and how often it may repeat come from the sound sets. Outside the simulation: it
// reads the engine's elapsed time and picks variants from a generator of its own. Main thread only.
class C_GameSFXManager
{
public:
    // Seconds since the application started.
    using tClock = std::function<double()>;

    static constexpr const char *kFolder = "Assets/JSON/Audio/";

    // The clock defaults to the engine's elapsed time.
    C_GameSFXManager();
    ~C_GameSFXManager();
    C_GameSFXManager(const C_GameSFXManager &) = delete;
    C_GameSFXManager &operator=(const C_GameSFXManager &) = delete;

    // The game's instance, created disabled and empty on first use.
    static C_GameSFXManager *GetInstance();
    // Id of a name (exact case), or -1.
    static std::int32_t GetSoundIndex(const std::string &name);

    // None is owned. The sound setting is the player profile's; it gives the starting state and is written
    // when the player switches effects on or off (null: none to mirror).
    void Init(CSoundManager *soundManager, CBaseFileIO *fileIO, bool *soundSetting);
    // Switching off stops every loaded variant.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // Silent for -1, when disabled, for an unknown or unloaded id, and before the effect's minimum interval
    // has passed since it last sounded.
    void Play(std::int32_t id);
    // Reads a set's file. False when the file is unreadable or the load stopped early; the entries read by
    // then stay loaded.
    bool PreLoadAll(eSFXFiles set, bool unloadFirst);
    // Loads a set from the text of its file: {"SFX": [[name, minimum interval, [file, ...]], ...]}.
    bool LoadSet(const std::string &text, eSFXFiles set);
    // Releases the sounds of every effect that is not global.
    void UnloadAll();

    void SetClock(tClock clock) { m_clock = std::move(clock); }
    // Told of every Play request with an id other than -1, before it is filtered (tools and tests).
    using tPlayObserver = std::function<void(std::int32_t)>;
    void SetPlayObserver(tPlayObserver observer) { m_playObserver = std::move(observer); }
    void SeedVariants(std::uint32_t seed) { m_variants.seed(seed); }

    std::size_t GetEffectCount() const { return m_effects.size(); }
    bool IsEffectLoaded(std::int32_t id) const;
    bool IsEffectGlobal(std::int32_t id) const;
    // The last set read through to its end.
    bool IsLoaded() const { return m_loaded; }

private:
    friend class CSFXSetReader;

    struct SEffect
    {
        std::vector<CSoundManager::s_Sound *> variants; // the sound manager's records
        std::string name;                               // empty when not loaded
        float minInterval = 0.0f;                       // seconds
        double lastPlay = 0.0;                          // on the clock
        bool global = false;
        bool loaded = false;
    };

    bool m_enabled = false;
    CSoundManager *m_soundManager = nullptr;
    CBaseFileIO *m_fileIO = nullptr;
    bool *m_soundSetting = nullptr;
    std::vector<SEffect> m_effects;
    bool m_loaded = false;
    tClock m_clock;
    tPlayObserver m_playObserver;
    std::minstd_rand m_variants;
};

// Plays an effect on the game's instance; nothing for -1.
void PlayGameSound(std::int32_t id);
