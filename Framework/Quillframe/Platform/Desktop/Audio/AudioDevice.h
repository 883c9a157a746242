#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

// The process's OpenAL device and context, shared by the sound and the music manager: the first to ask opens
// it, the last to let go closes it. When no device can be opened Acquire answers null, says so once, and the
// game runs muted. Tests can ask for a loopback device instead, whose mix they render themselves.
class CAudioDevice
{
public:
    ~CAudioDevice();
    CAudioDevice(const CAudioDevice &) = delete;
    CAudioDevice &operator=(const CAudioDevice &) = delete;

    // The open device, or a newly opened one made current; null when none can be opened. Any thread.
    static std::shared_ptr<CAudioDevice> Acquire();
    // Devices opened after this call are loopback devices mixing 16-bit stereo at frequency (0: the system's
    // default output again). Main thread, before Acquire.
    static void SetLoopbackFrequency(int frequency);

    // Loopback devices only: mixes frames of interleaved 16-bit stereo into out. False for other devices.
    bool RenderSamples(int16_t *out, int frames);
    bool IsLoopback() const { return m_loopback; }
    // Detaches and suspends the context; the device stops mixing.
    void Suspend();
    // Makes the context current again and lets it process.
    void Resume();

private:
    CAudioDevice() = default;

    // ALCdevice and ALCcontext; kept opaque so the OpenAL headers stay in the .cpp.
    void *m_device = nullptr;
    void *m_context = nullptr;
    bool m_loopback = false;

    static std::mutex s_mutex;
    static std::weak_ptr<CAudioDevice> s_shared;
    static int s_loopbackFrequency;
    static bool s_probingQuietened;
    static bool s_reportedNoDevice;
};
