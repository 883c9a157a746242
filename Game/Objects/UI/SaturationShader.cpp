/*
 * Wraps one float as a shader parameter and puts it in the render queue.
 */
#include "Game/Objects/UI/SaturationShader.h"

#include "Game/Data/GameValues.h"
#include "Graphics/Render/RenderSystem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr std::uint32_t kGLFloatType = 0x1406;
}

void QueueSaturation(float saturation)
{
    // The command takes over a buffer of its own.
    void *data = std::malloc(sizeof(float));
    // Without memory nothing is queued, and the saturation set earlier stays in force.
    if (data == nullptr)
        return;
    std::memcpy(data, &saturation, sizeof(float));
    QueueShaderParameter(g_SaturationDefaultAlphaShaderId, "saturation", data, sizeof(float), kGLFloatType);
}
