#pragma once

#include <cstdint>
#include <string>

class CSprite;
class CTextureManager;
struct SSpriteInfo;

// The match HUD's background pieces for a room: the defaults of "in_game_hud", or with the custom flag and a
// layout index of 0 or more the numbered pieces of the custom sheet ("championship_hud_01" for index 0).
namespace NHud
{
inline constexpr const char *kDefaultSheet = "in_game_hud";
inline constexpr const char *kCustomSheet = "championship_hud";
inline constexpr const char *kCentreStrip = "centre_strip_bg";
inline constexpr const char *kLowerBG = "lower_hud_bg";
inline constexpr const char *kSideBG = "side_hud_bg";
inline constexpr const char *kOpenLozenge = "qx_open_ingame_info_panel";

// A missing custom piece is reported once per lookup and the default returned.
SSpriteInfo *GetHUDCenterStrip(CTextureManager *textures, std::int32_t index, bool custom);
SSpriteInfo *GetHUDLowerBG(CTextureManager *textures, std::int32_t index, bool custom);
SSpriteInfo *GetHUDSideBG(CTextureManager *textures, std::int32_t index, bool custom);
// No default: null without the custom flag, for a negative index or a missing piece (reported).
SSpriteInfo *GetOpenLozenge(CTextureManager *textures, std::int32_t index, bool custom);

} // namespace NHud

// "%s_%02d" of the name and index + 1.
std::string FormatIndexed(const std::string &name, std::uint32_t index);

// On a display wider than its usable area, scales both side pieces up (uniformly, at least 1) so they
// reach the display's edges beside the boards.
void WidenSidePieces(CSprite *leftPiece, CSprite *rightPiece, float left, float right, float top, float bottom);
