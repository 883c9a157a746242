/*
 * Looks up the frames of the match HUD's background and enlarges its side pieces on wide displays.
 * The three background getters share one path: the default frame is fetched first and gives way to
 * a numbered custom frame when the flag, the index and the texture manager allow it. The lozenge
 * getter goes straight to the custom lookup, so a miss there stays null. WidenSidePieces is
 * independent of the lookups and works on sprites the caller has already made.
 */
#include "Game/UI/Widgets/HudLayoutPieces.h"

#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr float kHudWidenMargin = 0.1f;

// Needs a non-null manager and an index of 0 or more, which both callers check first. Sheet and
// sprite get the same suffix: index 2 with kSideBG looks for "side_hud_bg_03" in
// "championship_hud_03".
SSpriteInfo *CustomHudPiece(CTextureManager *textures, std::int32_t index, const char *base)
{
    const std::string sheet = FormatIndexed(NHud::kCustomSheet, static_cast<std::uint32_t>(index));
    const std::string sprite = FormatIndexed(base, static_cast<std::uint32_t>(index));
    if (textures->HasSprite(sheet, sprite))
        return textures->GetSpriteInfoPtr(sheet, sprite);
    char message[256];
    std::snprintf(message, sizeof(message), "HUD custom sprite not found: %s - %s", sheet.c_str(), sprite.c_str());
    QXAssert(false, message);
    return nullptr;
}

SSpriteInfo *HudPiece(CTextureManager *textures, std::int32_t index, bool custom, const char *base)
{
    if (textures == nullptr)
        return nullptr;
    SSpriteInfo *fallback = textures->GetSpriteInfoPtr(NHud::kDefaultSheet, base);
    if (index < 0 || !custom)
        return fallback;
    SSpriteInfo *piece = CustomHudPiece(textures, index, base);
    return piece != nullptr ? piece : fallback;
}
} // namespace

std::string FormatIndexed(const std::string &name, std::uint32_t index)
{
    char suffix[16];
    // Counts from 1 and pads to two digits: 0 gives "_01", 11 gives "_12", 99 gives "_100". The
    // longest suffix has ten digits and fits the buffer.
    std::snprintf(suffix, sizeof(suffix), "_%02u", index + 1u);
    return name + suffix;
}

namespace NHud
{
SSpriteInfo *GetHUDCenterStrip(CTextureManager *textures, std::int32_t index, bool custom)
{
    return HudPiece(textures, index, custom, kCentreStrip);
}

SSpriteInfo *GetHUDLowerBG(CTextureManager *textures, std::int32_t index, bool custom)
{
    return HudPiece(textures, index, custom, kLowerBG);
}

SSpriteInfo *GetHUDSideBG(CTextureManager *textures, std::int32_t index, bool custom)
{
    return HudPiece(textures, index, custom, kSideBG);
}

SSpriteInfo *GetOpenLozenge(CTextureManager *textures, std::int32_t index, bool custom)
{
    if (textures == nullptr || index < 0 || !custom)
        return nullptr;
    return CustomHudPiece(textures, index, kOpenLozenge);
}
} // namespace NHud

void WidenSidePieces(CSprite *leftPiece, CSprite *rightPiece, float left, float right, float, float)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (metrics == nullptr || leftPiece == nullptr || rightPiece == nullptr ||
        metrics->fullLogicalWidth <= metrics->logicalWidth)
        return;
    const int width = metrics->logicalWidth;
    // The larger gap beside the boards plus one side's share of the extra display width. With a
    // usable width of 1024, a full width of 1366, left 200 and right 840 this is max(200, 184) +
    // 171 = 371.
    const float needed = std::max(left, static_cast<float>(width) - right) +
                         static_cast<float>((metrics->fullLogicalWidth - width) / 2);
    const float pieceWidth = leftPiece->GetWidth();
    // Rejecting a width of 0 also protects the division below.
    if (pieceWidth <= 0.0f || needed <= pieceWidth)
        return;
    // The margin is added to the factor, not to the width: 371 needed from a piece 250 wide gives
    // 1.484 + 0.1 = 1.584.
    const float scale = std::max(1.0f, needed / pieceWidth + kHudWidenMargin);
    leftPiece->SetScale(scale, scale);
    rightPiece->SetScale(scale, scale);
}
