/*
 * Keeps byte totals from texture, sound and music events, splitting them again after each change
 * so that listeners get figures ready for display. NotifyListeners passes on the RAM and texture
 * figures only.
 */
#include "Utilities/Misc/MemoryTracker.h"

#include "Graphics/Management/Texture.h"

#include <utility>

namespace
{
constexpr uint32_t kKilobyte = 1024;

// Integer split: a float total loses its low bits above 16 MiB.
void Split(SMemoryFigure &figure)
{
    // For 1050627 bytes this gives 1 MiB, 2 KiB and 3 bytes.
    figure.megabytes = figure.total / (kKilobyte * kKilobyte);
    figure.kilobytes = (figure.total / kKilobyte) % kKilobyte;
    figure.bytes = figure.total % kKilobyte;
}

void Apply(SMemoryFigure &figure, int event, uint32_t bytes)
{
    if (event == 0)
        figure.Add(bytes);
    else if (event == 1)
        figure.Subtract(bytes);
    else
        Split(figure);
}
}

void SMemoryFigure::Add(uint32_t amount)
{
    total += amount;
    Split(*this);
}

void SMemoryFigure::Subtract(uint32_t amount)
{
    // Compared first because an unsigned difference would wrap to a huge total.
    total = amount > total ? 0 : total - amount;
    Split(*this);
}

CMemoryTracker::CMemoryTracker() = default;

CMemoryTracker::CMemoryTracker(std::unique_ptr<IMemoryTrackerListener> output)
    : m_output(std::move(output))
{
    // The list holds a plain pointer to the output, while m_output keeps it alive as long as the
    // tracker.
    if (m_output)
        AddListener(m_output.get());
}

CMemoryTracker::~CMemoryTracker() = default;

void CMemoryTracker::AddListener(IMemoryTrackerListener *listener)
{
    m_listeners.push_back(listener);
}

void CMemoryTracker::NotifyListeners() const
{
    for (IMemoryTrackerListener *listener : m_listeners)
        listener->MemoryReport(m_ram, m_textures);
}

void CMemoryTracker::TextureEvent(eTextureLoaderEvent event, CTexture *texture)
{
    const uint32_t size = texture ? texture->m_memorySize : 0;
    if (event == eTextureLoaderEvent_Loaded)
        m_textures.Add(size);
    else if (event == eTextureLoaderEvent_Unloaded)
        m_textures.Subtract(size);
    else
        Split(m_textures);
}

void CMemoryTracker::SoundMemoryEvent(int event, uint32_t bytes)
{
    Apply(m_sounds, event, bytes);
}

void CMemoryTracker::MusicMemoryEvent(int event, uint32_t bytes)
{
    Apply(m_music, event, bytes);
}
