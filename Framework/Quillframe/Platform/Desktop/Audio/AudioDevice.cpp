#include "Platform/Desktop/Audio/AudioDevice.h"

#include "Platform/Shared/DebugStream.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <cstdlib>

namespace
{
// The library's error handler type (snd_lib_error_handler_t).
using tAlsaErrorHandler = void (*)(const char *file, int line, const char *function, int error, const char *format,
                                   ...);

void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// Without a sound card, OpenAL probing ALSA prints a screenful of configuration errors and a line of its own
// for every open; the missing device is reported once by Acquire instead. Before the first device is opened.
void QuietenDeviceProbing()
{
    // OpenAL reads its log level on first use; a level the user set is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL loads this same library; the handle is never closed so that the handler stays in place.
    void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    using tSetHandler = int (*)(tAlsaErrorHandler);
    if (auto setHandler = reinterpret_cast<tSetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(IgnoreAlsaError);
}
}

std::mutex CAudioDevice::s_mutex;
std::weak_ptr<CAudioDevice> CAudioDevice::s_shared;
int CAudioDevice::s_loopbackFrequency = 0;
bool CAudioDevice::s_probingQuietened = false;
bool CAudioDevice::s_reportedNoDevice = false;

std::shared_ptr<CAudioDevice> CAudioDevice::Acquire()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (std::shared_ptr<CAudioDevice> shared = s_shared.lock())
        return shared;

    if (!s_probingQuietened)
    {
        QuietenDeviceProbing();
        s_probingQuietened = true;
    }
    ALCdevice *device = nullptr;
    const bool loopback = s_loopbackFrequency > 0;
    if (loopback)
    {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE)
        {
            QX_PRINT("Audio: loopback devices are not supported");
            return nullptr;
        }
        device = alcLoopbackOpenDeviceSOFT(nullptr);
    }
    else
    {
        device = alcOpenDevice(nullptr);
    }
    if (device == nullptr)
    {
        // The sound and the music manager both ask: say it once.
        if (!s_reportedNoDevice)
            QX_PRINT("Audio: no output device, sound and music are off");
        s_reportedNoDevice = true;
        return nullptr;
    }

    const ALCint loopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_SHORT_SOFT, ALC_FREQUENCY, s_loopbackFrequency, 0};
    ALCcontext *context = alcCreateContext(device, loopback ? loopbackAttributes : nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        QX_PRINT("Audio: unable to create a context (0x%X), sound and music are off", alcGetError(device));
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }

    std::shared_ptr<CAudioDevice> shared(new CAudioDevice());
    shared->m_device = device;
    shared->m_context = context;
    shared->m_loopback = loopback;
    s_shared = shared;
    return shared;
}

void CAudioDevice::SetLoopbackFrequency(int frequency)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_loopbackFrequency = frequency;
}

CAudioDevice::~CAudioDevice()
{
    auto *context = static_cast<ALCcontext *>(m_context);
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice *>(m_device));
}

bool CAudioDevice::RenderSamples(int16_t *out, int frames)
{
    if (!m_loopback || out == nullptr || frames <= 0)
        return false;
    alcRenderSamplesSOFT(static_cast<ALCdevice *>(m_device), out, frames);
    return true;
}

void CAudioDevice::Suspend()
{
    auto *context = static_cast<ALCcontext *>(m_context);
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcSuspendContext(context);
    if (!m_loopback && alcIsExtensionPresent(static_cast<ALCdevice *>(m_device), "ALC_SOFT_pause_device"))
        alcDevicePauseSOFT(static_cast<ALCdevice *>(m_device));
}

void CAudioDevice::Resume()
{
    auto *context = static_cast<ALCcontext *>(m_context);
    if (!m_loopback && alcIsExtensionPresent(static_cast<ALCdevice *>(m_device), "ALC_SOFT_pause_device"))
        alcDeviceResumeSOFT(static_cast<ALCdevice *>(m_device));
    alcMakeContextCurrent(context);
    alcProcessContext(context);
}
