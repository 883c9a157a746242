#pragma once

#include "Graphics/Management/TextureLoader.h"
#include "Sound/AudioListener.h"

#include <cstdint>
#include <list>
#include <memory>

// A byte total split for display.
struct SMemoryFigure
{
    uint32_t total = 0;     // bytes
    uint32_t megabytes = 0; // whole MiB
    uint32_t kilobytes = 0; // KiB within the MiB
    uint32_t bytes = 0;     // bytes within the KiB

    void Add(uint32_t amount);
    // Never goes below zero.
    void Subtract(uint32_t amount);
};

// Receives the memory figures.
class IMemoryTrackerListener
{
public:
    virtual ~IMemoryTrackerListener() = default;
    virtual void MemoryReport(const SMemoryFigure &ram, const SMemoryFigure &texture) = 0;
};

// Running totals of texture and audio memory, fed by the texture loader's and
// the sound code's events. Main thread only.
class CMemoryTracker : public ITextureLoaderListener, public IAudioListener
{
public:
    CMemoryTracker();
    // Owns the output and registers it as the first listener.
    explicit CMemoryTracker(std::unique_ptr<IMemoryTrackerListener> output);
    ~CMemoryTracker() override;

    // Listeners are not owned.
    void AddListener(IMemoryTrackerListener *listener);
    // Hands the RAM and texture figures to every listener.
    void NotifyListeners() const;

    // Event 0 adds the texture's memory size, event 2 subtracts it.
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override;
    void SoundMemoryEvent(int event, uint32_t bytes) override;
    void MusicMemoryEvent(int event, uint32_t bytes) override;

    const SMemoryFigure &GetRam() const { return m_ram; }
    const SMemoryFigure &GetTextures() const { return m_textures; }
    const SMemoryFigure &GetSounds() const { return m_sounds; }
    const SMemoryFigure &GetMusic() const { return m_music; }

private:
    std::unique_ptr<IMemoryTrackerListener> m_output;
    std::list<IMemoryTrackerListener *> m_listeners;
    SMemoryFigure m_ram;
    SMemoryFigure m_textures;
    SMemoryFigure m_sounds;
    SMemoryFigure m_music;
};
