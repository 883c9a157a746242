/*
 * Registers the widget shaders and feeds their parameters, either at once through queued commands
 * or later through a state object's start step. Shaders and parameters are addressed by hashes of
 * their names, so a name must be spelled the same wherever it is used.
 */
#include "Game/UI/Widgets/SaturationShader.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Graphics/Render/RenderSystem.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr std::uint32_t kGLFloatType = 0x1406;
constexpr std::uint32_t kGLFloatVec4Type = 0x8B52;
// The shader manager keys parameters by these FNV-1a constants.
constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;
}

void LoadSaturationShader()
{
    // Empty sources: the render thread reads the shader's two files.
    AddShader("saturation_default_alpha", std::string(), std::string());
}

void LoadColourizeShaders()
{
    struct SColourize
    {
        const char *name;
        std::uint8_t colour[4];
    };
    static constexpr SColourize kShaders[] = {{"colourize_single", {128, 2, 167, 255}},
                                              {"colourize_single_temp", {185, 132, 41, 255}}};
    for (const SColourize &shader : kShaders)
    {
        AddShader(shader.name, std::string(), std::string());
        // The command takes over a buffer of its own.
        auto *colour = static_cast<float *>(std::malloc(4 * sizeof(float)));
        if (colour == nullptr)
            continue;
        // Maps bytes to the range 0 to 1: 128 becomes about 0.502 and 255 becomes 1.
        for (int i = 0; i < 4; ++i)
            colour[i] = static_cast<float>(shader.colour[i]) / 255.0f;
        // The id is the hash of the very name given to AddShader above.
        QueueShaderParameter(StringHelper::HashFNV1a(shader.name, kFnvOffsetBasis, kFnvPrime), "gradientColour", colour,
                             4 * sizeof(float), kGLFloatVec4Type);
    }
}

// If the allocation fails, nothing is queued and the shader keeps its previous saturation.
void QueueSaturation(float saturation)
{
    // The command takes over a buffer of its own.
    void *data = std::malloc(sizeof(float));
    if (data == nullptr)
        return;
    std::memcpy(data, &saturation, sizeof(float));
    QueueShaderParameter(g_SaturationDefaultAlphaShaderId, "saturation", data, sizeof(float), kGLFloatType);
}

std::uint32_t SaturationParameterHash()
{
    return StringHelper::HashFNV1a("saturation", kFnvOffsetBasis, kFnvPrime);
}

// The unnamed float argument is ignored. The returned pointer shares the step's value, so the
// caller can still reach it after the state has taken over the step.
std::shared_ptr<float> MakeSetStateStep(CStateObject &state, std::size_t shaderId, std::uint64_t parameterHash,
                                        float, float value)
{
    auto parameter = std::make_unique<CStateObject::SShaderParameter>();
    parameter->shaderId = shaderId;
    parameter->nameHash = parameterHash;
    parameter->size = sizeof(float);
    parameter->type = kGLFloatType;
    auto step = std::make_unique<CStateObject::CSetStateSpecific<float>>(value, std::move(parameter));
    // Must be fetched before the move below, which leaves step empty.
    std::shared_ptr<float> data = step->GetData();
    state.AddStartState(std::move(step));
    return data;
}
