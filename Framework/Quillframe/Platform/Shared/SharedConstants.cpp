/*
 * Defines the name tables, version numbers and vertex layouts that other code shares. Each name
 * table is sized by its enum's count, so a new enum value needs its name at the same position
 * here. Each vertex layout lists interleaved attributes and closes with a kVertexFormatEnd entry.
 */
#include "Platform/Shared/SharedConstants.h"

#include <sstream>

const char *const g_CategoryNames[eCategory_Count] = {
    "global", "alwaysSend", "gameplay", "network", "account", "framework", "assert", "velo",
};

const char *const g_TextureFormatNames[kTextureFormatCount] = {
    "NULL", "RGBA_8888", "RGBA_4444", "RGBA_5551", "RGB_888", "RGB_565", "GA_88", "GA_88_PreMult",
};

const char *const g_EasingNames[kEasingCount] = {
    "linear",        "quad_out",       "quad_in",        "quad_in_out",    "quad_out_in",    "back_in",
    "back_out",      "back_in_out",    "back_out_in",    "bounce_in",      "bounce_out",     "bounce_in_out",
    "bounce_out_in", "elastic_in",     "elastic_out",    "elastic_in_out", "elastic_out_in", "back_and_forth",
};

const std::string g_EmptyString;

namespace
{
constexpr int kGameVersionMajor = 7;
constexpr int kGameVersionMinor = 38;
}

int GetGameVersionMajor()
{
    return kGameVersionMajor;
}

int GetGameVersionMinor()
{
    return kGameVersionMinor;
}

std::string GetGameVersionString()
{
    std::ostringstream text;
    // The minor number is a whole number, not a decimal fraction: 7 and 38 give "7.38".
    text << GetGameVersionMajor() << "." << GetGameVersionMinor();
    return text.str();
}

SPresenceInfo *GetPresenceInfo()
{
    // Never destroyed: screens may still touch it while the process exits.
    static SPresenceInfo *presence = new SPresenceInfo();
    return presence;
}

// The last two numbers are the stride and the byte offset: position fills bytes 0 to 7, colour 8
// to 11 and texture coordinates 12 to 19, 20 in all.
const SVertexElement g_VertexFormatTextured2D[4] = {
    {eVertexAttribute_Position, 2, eComponentType_Float, false, 20, 0},
    {eVertexAttribute_Colour, 4, eComponentType_UnsignedByte, true, 20, 8},
    {eVertexAttribute_TexCoord, 2, eComponentType_Float, false, 20, 12},
    {kVertexFormatEnd, 0, eComponentType_Byte, false, 0, 0},
};

// The third position float moves what follows by 4 bytes, so the stride becomes 24.
const SVertexElement g_VertexFormatTextured3D[4] = {
    {eVertexAttribute_Position, 3, eComponentType_Float, false, 24, 0},
    {eVertexAttribute_Colour, 4, eComponentType_UnsignedByte, true, 24, 12},
    {eVertexAttribute_TexCoord, 2, eComponentType_Float, false, 24, 16},
    {kVertexFormatEnd, 0, eComponentType_Byte, false, 0, 0},
};

// Without texture coordinates, 8 bytes of position and 4 of colour give a stride of 12.
const SVertexElement g_VertexFormatColoured2D[3] = {
    {eVertexAttribute_Position, 2, eComponentType_Float, false, 12, 0},
    {eVertexAttribute_Colour, 4, eComponentType_UnsignedByte, true, 12, 8},
    {kVertexFormatEnd, 0, eComponentType_Byte, false, 0, 0},
};
