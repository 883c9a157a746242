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
// The shader manager keys parameters by these FNV-1a constants.
constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;
}

void LoadSaturationShader()
{
    // Empty sources: the render thread reads the shader's two files.
    AddShader("saturation_default_alpha", std::string(), std::string());
}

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

std::shared_ptr<float> MakeSetStateStep(CStateObject &state, std::size_t shaderId, std::uint64_t parameterHash,
                                        float, float value)
{
    auto parameter = std::make_unique<CStateObject::SShaderParameter>();
    parameter->shaderId = shaderId;
    parameter->nameHash = parameterHash;
    parameter->size = sizeof(float);
    parameter->type = kGLFloatType;
    auto step = std::make_unique<CStateObject::CSetStateSpecific<float>>(value, std::move(parameter));
    std::shared_ptr<float> data = step->GetData();
    state.AddStartState(std::move(step));
    return data;
}
