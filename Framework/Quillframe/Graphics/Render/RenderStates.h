#pragma once

#include <cstdint>

// The API-neutral values of the render commands (render state, buffers and
// pixel transfers); the render layer maps them to the graphics API.

// The state of render command 7; its value is described per state.
enum eRenderState : uint32_t
{
    eRenderState_DepthTest = 1,           // on when not 0
    eRenderState_DepthFunction = 2,       // eComparisonFunction
    eRenderState_CullFace = 3,            // on when not 0
    eRenderState_CullFaceMode = 4,        // eCullFaceMode
    eRenderState_Blend = 5,               // on when not 0
    eRenderState_BlendFunction = 6,       // source eBlendFunc << 16 | destination eBlendFunc (bits 0-7)
    eRenderState_BlendEquation = 7,       // eBlendEquation
    eRenderState_ColourMask = 8,          // red in bits 24-31, green 16-23, blue 8-15, alpha 0-7
    eRenderState_DepthWrite = 9,          // on when not 0
    eRenderState_PolygonOffsetFill = 10,  // on when not 0
    eRenderState_PolygonOffsetFactor = 11, // the bits of a float
    eRenderState_PolygonOffsetUnits = 12, // the bits of a float
    eRenderState_Clear = 14,              // eClearBits
    eRenderState_StencilTest = 15,        // on when not 0
    eRenderState_StencilFunction = 16,    // eComparisonFunction << 16 | reference (bits 0-7)
    eRenderState_StencilWriteMask = 17,
    eRenderState_StencilOperation = 18,   // eStencilOperation on pass
};

enum eComparisonFunction : uint32_t
{
    eComparison_Never = 0,
    eComparison_Less,
    eComparison_Equal,
    eComparison_LessEqual,
    eComparison_Greater,
    eComparison_NotEqual,
    eComparison_GreaterEqual,
    eComparison_Always,
    eComparison_Count,
};

enum eStencilOperation : uint32_t
{
    eStencilOperation_Keep = 0,
    eStencilOperation_Zero,
    eStencilOperation_Replace,
    eStencilOperation_Increment,
    eStencilOperation_IncrementWrap,
    eStencilOperation_Decrement,
    eStencilOperation_DecrementWrap,
    eStencilOperation_Invert,
    eStencilOperation_Count,
};

enum eClearBits : uint32_t
{
    eClear_Depth = 1,
    eClear_Stencil = 2,
    eClear_Colour = 4,
};

// One bit each.
enum eBlendFunc : uint32_t
{
    eBlendFunc_Zero = 1,
    eBlendFunc_One = 2,
    eBlendFunc_SrcColour = 4,
    eBlendFunc_OneMinusSrcColour = 8,
    eBlendFunc_DstColour = 16,
    eBlendFunc_OneMinusDstColour = 32,
    eBlendFunc_SrcAlpha = 64,
    eBlendFunc_OneMinusSrcAlpha = 128,
    eBlendFunc_DstAlpha = 256,
    eBlendFunc_OneMinusDstAlpha = 512,
    eBlendFunc_SrcAlphaSaturate = 1024,
    eBlendFunc_ConstantColour = 2048,
    eBlendFunc_OneMinusConstantColour = 4096,
    eBlendFunc_ConstantAlpha = 8192,
    eBlendFunc_OneMinusConstantAlpha = 16384,
};

enum eBlendEquation : uint32_t
{
    eBlendEquation_Add = 0,
    eBlendEquation_Subtract = 1,
    eBlendEquation_ReverseSubtract = 2,
};

enum eCullFaceMode : uint32_t
{
    eCullFaceMode_Front = 1,
    eCullFaceMode_Back = 2,
    eCullFaceMode_FrontAndBack = 3,
};

enum eBufferTarget : uint32_t
{
    eBufferTarget_Array = 0,
    eBufferTarget_ElementArray = 1,
};

enum eDataUsage : uint32_t
{
    eDataUsage_Stream = 0,
    eDataUsage_Static = 3,
    eDataUsage_Dynamic = 6,
};

enum ePixelDataFormat : uint32_t
{
    ePixelDataFormat_Alpha = 0,
    ePixelDataFormat_RGB,
    ePixelDataFormat_RGBA,
    ePixelDataFormat_Luminance,
    ePixelDataFormat_LuminanceAlpha,
};

enum ePixelDataType : uint32_t
{
    ePixelDataType_UnsignedByte = 0,
    ePixelDataType_UnsignedShort565,
    ePixelDataType_UnsignedShort4444,
    ePixelDataType_UnsignedShort5551,
};
