#pragma once

#include "Graphics/Objects/StateObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Asks the render thread to load the shader "saturation_default_alpha" from the shader folder (once at start-up,
// before anything draws with it). Main thread only.
void LoadSaturationShader();

// Queues the "saturation" parameter of the shader "saturation_default_alpha" for the objects drawn next with
// it: 1 draws in full colour, 0 in grey. Main thread only.
void QueueSaturation(float saturation);

// Asks the render thread to load the card shaders "colourize_single" and "colourize_single_temp" (each maps a
// texel's brightness through its "gradientColour") and sets their colours: the locked cards' purple and the
// gold. Loading again is harmless. Main thread only.
void LoadColourizeShaders();

// The "saturation" parameter hash of the shader "saturation_default_alpha" (FNV-1a, 32 bits).
std::uint32_t SaturationParameterHash();

// Appends to the state object's start steps one float parameter step {shader id, parameter hash, 4 bytes}
// holding the value; the caller changes the value later through the returned pointer. The delay is kept for
// callers that pass one; steps run at once.
std::shared_ptr<float> MakeSetStateStep(CStateObject &state, std::size_t shaderId, std::uint64_t parameterHash,
                                        float delay, float value);
