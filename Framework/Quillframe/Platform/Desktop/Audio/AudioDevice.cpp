#include "Platform/Desktop/Audio/AudioDevice.h"

#include "Platform/Shared/DebugStream.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

std::mutex CAudioDevice::s_mutex;
std::weak_ptr<CAudioDevice> CAudioDevice::s_shared;
int CAudioDevice::s_loopbackFrequency = 0;

std::shared_ptr<CAudioDevice> CAudioDevice::Acquire()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (std::shared_ptr<CAudioDevice> shared = s_shared.lock())
        return shared;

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
        QX_PRINT("Audio: no output device, sound and music are off");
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
