#pragma once

#include <cstdint>
#include <string>

// Log channel and analytics group names, indexed by category number.
enum eCategory
{
    eCategory_Global = 0,
    eCategory_AlwaysSend = 1,
    eCategory_Gameplay = 2,
    eCategory_Network = 3,
    eCategory_Account = 4,
    eCategory_Framework = 5,
    eCategory_Assert = 6,
    eCategory_Velo = 7,
    eCategory_Count = 8,
};

extern const char *const g_CategoryNames[eCategory_Count];

// Names of the texture formats, indexed by texture format number
// (0 "NULL", 1 "RGBA_8888" ... 7 "GA_88_PreMult").
constexpr int kTextureFormatCount = 8;
extern const char *const g_TextureFormatNames[kTextureFormatCount];

// Names of the easing curves, indexed by TRANSITION_TYPE (0 "linear" ... 17 "back_and_forth").
constexpr int kEasingCount = 18;
extern const char *const g_EasingNames[kEasingCount];

// Returned by reference where a function has no text to give.
extern const std::string g_EmptyString;

// The compatibility version carried by matchmaking keys and replays.
int GetGameVersionMajor();
int GetGameVersionMinor();
// "major.minor", e.g. "7.38".
std::string GetGameVersionString();

// The player's presence as shown to others. The engine only keeps the record;
// the game's menu, lobby and match screens assign whole records to it.
struct SPresenceInfo
{
    bool instance = false;
    int64_t startTimestamp = 0;
    int64_t endTimestamp = -1;
    std::string state;
    std::string details;
    std::string largeImageKey;
    std::string largeImageText;
    std::string smallImageKey;
    std::string smallImageText;
    int32_t partySize = 1;
    int32_t partyMax = 1;
};

// The process-wide presence record: created on first use, never destroyed.
// Main thread only.
SPresenceInfo *GetPresenceInfo();

// Type of one vertex component: GL_BYTE + value.
enum eComponentType : uint32_t
{
    eComponentType_Byte = 0,
    eComponentType_UnsignedByte = 1,
    eComponentType_Short = 2,
    eComponentType_UnsignedShort = 3,
    eComponentType_Int = 4,
    eComponentType_UnsignedInt = 5,
    eComponentType_Float = 6,
};

// Vertex attribute locations the shaders bind their inputs to.
enum eVertexAttribute : uint32_t
{
    eVertexAttribute_Position = 0,
    eVertexAttribute_Colour = 1,
    eVertexAttribute_TexCoord = 3,
};

// One attribute of a vertex format. A format is an array of these ended by an
// element whose attribute index is kVertexFormatEnd.
struct SVertexElement
{
    uint32_t attributeIndex;
    uint32_t components;
    eComponentType componentType;
    bool normalised;
    uint32_t stride;
    uint32_t offset;
};

constexpr uint32_t kVertexFormatEnd = 0xFFFFFFFFu; // -1

// x, y floats; RGBA bytes at 8; u, v floats at 12: 20 bytes.
extern const SVertexElement g_VertexFormatTextured2D[4];
// x, y, z floats; RGBA bytes at 12; u, v floats at 16: 24 bytes.
extern const SVertexElement g_VertexFormatTextured3D[4];
// x, y floats; RGBA bytes at 8: 12 bytes.
extern const SVertexElement g_VertexFormatColoured2D[3];
