/*
 * Assembles nine-slice frames from sprites found by sheet and name prefix, then places and sizes
 * them. CreateNineSliceFrame looks up separate art for each piece, while the two corner frame
 * functions share AssembleCornerFrame, which reuses left-hand art on the right. Those two differ
 * in where the corner shapes come from and in how the fill insets are found. CreateCornerFrame
 * keeps its insets in a static shared by all its calls, which the last two functions clear and
 * read.
 */
#include "Game/UI/Widgets/NineSliceFrames.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Math/MathematicTypes/Vec2.h"

#include <optional>
#include <utility>

namespace
{
// CreateCornerFrame measures its two corner shapes on this sheet, whatever sheet its other pieces
// come from.
constexpr const char *kCornerSheet = "shared_sheet";
const CVec2 kNineSliceMargin(5.0f, 5.0f);
const CVec2 kUnitScale(1.0f, 1.0f);
// Keeps the vertical scale only: the horizontal mirroring given by the constructor stays.
const CVec2 kVerticalScaleOnly(0.0f, 1.0f);

// The two margin vectors of the corner frames, measured once per run.
std::optional<std::pair<CVec2, CVec2>> &CornerFrameMargins()
{
    // Returned by reference so that callers can fill and clear the one stored value. It stays
    // empty until the first corner frame is made.
    static std::optional<std::pair<CVec2, CVec2>> margins;
    return margins;
}

CVec2 FrameSize(const SSpriteInfo *frame)
{
    return frame != nullptr ? CVec2(frame->width, frame->height) : CVec2();
}

void PlaceFrame(CNineSlice &frame, float x, float y, float width, float height)
{
    frame.SetPosition(x, y);
    frame.SetSize(width, height);
}
}

CNineSlice *CreateNineSliceFrame(CTextureManager *textures, const std::string &sheet, const std::string &prefix,
                                 float x, float y, float width, float height)
{
    // The texture manager is used without a check, so it must not be null.
    const auto sprite = [&](const char *suffix) { return textures->GetSpriteInfoPtr(sheet, prefix + suffix); };
    auto *frame =
        new CNineSlice(sprite("_top_left"), sprite("_top_mid"), sprite("_mid_left"), sprite("_fill"), true);
    // The constructor received only the top left, top, left and fill sprites. The other pieces get
    // their own art here at unit scale, so the right side is not a mirror of the left.
    frame->SetPiece(CNineSlice::ePiece_BottomLeft, sprite("_bottom_left"), kUnitScale, SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_BOTTOM);
    frame->SetPiece(CNineSlice::ePiece_BottomEdge, sprite("_bottom_mid"), kUnitScale, SPRITE_ALIGNMENT_CENTRE,
                    SPRITE_ALIGNMENT_BOTTOM);
    frame->SetPiece(CNineSlice::ePiece_BottomRight, sprite("_bottom_right"), kUnitScale, SPRITE_ALIGNMENT_RIGHT,
                    SPRITE_ALIGNMENT_BOTTOM);
    frame->SetPiece(CNineSlice::ePiece_TopRight, sprite("_top_right"), kUnitScale, SPRITE_ALIGNMENT_RIGHT,
                    SPRITE_ALIGNMENT_TOP);
    frame->SetPiece(CNineSlice::ePiece_RightEdge, sprite("_mid_right"), kUnitScale, SPRITE_ALIGNMENT_RIGHT,
                    SPRITE_ALIGNMENT_CENTRE);
    // The fill insets are a fixed 5 by 5 at both corners, independent of the sprites' sizes.
    frame->SetFillInsets(kNineSliceMargin, kNineSliceMargin);
    PlaceFrame(*frame, x, y, width, height);
    return frame;
}

namespace
{
// The corner frame's pieces and alignments around the two corner shapes; the caller sets the insets.
CNineSlice *AssembleCornerFrame(CTextureManager *textures, const std::string &sheet, const std::string &prefix,
                                SSpriteInfo *cornerA, SSpriteInfo *cornerB)
{
    const auto sprite = [&](const char *suffix) { return textures->GetSpriteInfoPtr(sheet, prefix + suffix); };
    auto *frame = new CNineSlice(cornerA, sprite("top"), sprite("edge"), sprite("mid"), true);
    frame->SetPiece(CNineSlice::ePiece_BottomLeft, cornerB, kUnitScale, SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_BOTTOM);
    frame->SetPiece(CNineSlice::ePiece_BottomEdge, sprite("bottom"), kUnitScale, SPRITE_ALIGNMENT_CENTRE,
                    SPRITE_ALIGNMENT_BOTTOM);
    // The right-hand pieces use the vertical-only scale to keep the constructor's mirroring, and
    // they are aligned left, unlike the unmirrored pieces of CreateNineSliceFrame. Changing the
    // scale to kUnitScale would turn the art the wrong way round.
    frame->SetPiece(CNineSlice::ePiece_BottomRight, cornerB, kVerticalScaleOnly, SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_BOTTOM);
    frame->SetPiece(CNineSlice::ePiece_TopRight, sprite("corner_01"), kVerticalScaleOnly, SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_TOP);
    frame->SetPiece(CNineSlice::ePiece_RightEdge, sprite("edge"), kVerticalScaleOnly, SPRITE_ALIGNMENT_LEFT,
                    SPRITE_ALIGNMENT_CENTRE);
    return frame;
}
} // namespace

CNineSlice *CreateCornerFrame(CTextureManager *textures, const std::string &sheet, const std::string &prefix, float x,
                              float y, float width, float height)
{
    // The texture manager must not be null here; only CreateSheetCornerFrame checks for that.
    SSpriteInfo *cornerA = textures->GetSpriteInfoPtr(kCornerSheet, prefix + "corner_01");
    SSpriteInfo *cornerB = textures->GetSpriteInfoPtr(kCornerSheet, prefix + "corner_02");
    CNineSlice *frame = AssembleCornerFrame(textures, sheet, prefix, cornerA, cornerB);

    auto &margins = CornerFrameMargins();
    // The insets are measured on the first frame and reused for later ones, even with another
    // prefix, until ResetCornerFrameMargins is called.
    if (!margins)
    {
        const CVec2 a = FrameSize(cornerA);
        const CVec2 b = FrameSize(cornerB);
        // One unit is taken off the first corner's height and the second corner's width. Two
        // corners of 12 by 12 give insets of (12, 11) and (11, 12).
        margins = std::make_pair(CVec2(a.x, a.y - 1.0f), CVec2(b.x - 1.0f, b.y));
    }
    frame->SetFillInsets(margins->first, margins->second);
    PlaceFrame(*frame, x, y, width, height);
    return frame;
}

CNineSlice *CreateSheetCornerFrame(CTextureManager *textures, const std::string &sheet, const std::string &prefix,
                                   float x, float y, float width, float height)
{
    if (textures == nullptr)
        return nullptr;
    // All six pieces are checked before anything is allocated, so a sheet lacking one gives null
    // with nothing to free. Callers must be ready for null.
    for (const char *piece : {"corner_01", "corner_02", "top", "edge", "bottom", "mid"})
        if (!textures->HasSprite(sheet, prefix + piece))
            return nullptr;
    SSpriteInfo *cornerA = textures->GetSpriteInfoPtr(sheet, prefix + "corner_01");
    SSpriteInfo *cornerB = textures->GetSpriteInfoPtr(sheet, prefix + "corner_02");
    CNineSlice *frame = AssembleCornerFrame(textures, sheet, prefix, cornerA, cornerB);
    // These insets are the full corner sizes, measured on each call. The shared margins are
    // neither read nor changed.
    frame->SetFillInsets(FrameSize(cornerA), FrameSize(cornerB));
    PlaceFrame(*frame, x, y, width, height);
    return frame;
}

void ResetCornerFrameMargins()
{
    // The next CreateCornerFrame measures its corners again.
    CornerFrameMargins().reset();
}

bool GetCornerFrameMargins(CVec2 &first, CVec2 &second)
{
    const auto &margins = CornerFrameMargins();
    // Both outputs are left untouched when nothing has been measured since the start or the last
    // reset.
    if (!margins)
        return false;
    first = margins->first;
    second = margins->second;
    return true;
}
