#pragma once

#include <string>

class CNineSlice;
class CTextureManager;
class CVec2;

// A recessed box from the nine sprites prefix + "_top_left" ... "_bottom_right" and prefix + "_fill" of the
// sheet, placed at (x, y) with the size (width, height) in its future parent's coordinates. The caller owns
// the frame.
CNineSlice *CreateNineSliceFrame(CTextureManager *textures, const std::string &sheet, const std::string &prefix,
                                 float x, float y, float width, float height);

// A frame from two corner shapes (prefix + "corner_01" and "corner_02" of "shared_sheet", whatever sheet is
// given) and prefix + "top", "edge", "bottom" and "mid" of the sheet. The corner margins are measured at the
// first call in the run and kept for every later call.
CNineSlice *CreateCornerFrame(CTextureManager *textures, const std::string &sheet, const std::string &prefix, float x,
                              float y, float width, float height);

// The same frame with every piece, corners too, from the one sheet, and the fill insets the frame sizes of
// prefix + "corner_01" and "corner_02". Null when the sheet lacks any of the six pieces.
CNineSlice *CreateSheetCornerFrame(CTextureManager *textures, const std::string &sheet, const std::string &prefix,
                                   float x, float y, float width, float height);

// The corner margins kept by CreateCornerFrame; false before its first call.
bool GetCornerFrameMargins(CVec2 &first, CVec2 &second);
// Forgets the corner margins kept by CreateCornerFrame (tests).
void ResetCornerFrameMargins();
