#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A named shader value that an object drawing from its own buffer objects
// sends with each draw. Kind 0 is two floats; other kinds are sent elsewhere.
struct SObjectShaderParameter
{
    std::string name;
    uint32_t kind = 0;
    const float *values = nullptr; // two floats, owned by the object
    // Multiplied by the object's wrap factor and reduced to its fractional part.
    bool wrap = false;
};

// Implemented by objects of type 8 that carry shader parameters; the render
// manager queues them before it hands out the object's batch.
class IObjectShaderParameters
{
public:
    virtual ~IObjectShaderParameters() = default;
    virtual bool HasShaderParameters() const = 0;
    virtual const std::vector<SObjectShaderParameter> &GetShaderParameters() const = 0;
    virtual float GetWrapFactor() const = 0;
};
