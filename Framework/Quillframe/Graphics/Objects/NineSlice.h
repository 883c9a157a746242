#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class CScissorObject;
class CSprite;
struct SSpriteInfo;

// A stretchable panel: one corner frame drawn four times (mirrored), edge
// frame A for the top and bottom, edge frame B for the left and right, and an
// optional centre fill that is stretched or tiled (tiles clipped by a scissor
// object). Every piece hangs under a root object that the alignment moves;
// the panel covers (0, 0) .. (w, h) in the root's space.
//
// Ownership: the panel owns its root, pieces, fill clip and tiles and marks
// them not owned by the tree, so DeleteChildren (its own or an ancestor's)
// never reaches them. Content is added to the panel itself: those children
// belong to the tree, DeleteChildren deletes them and the panel's destructor
// leaves them parentless.
class CNineSlice : public CBasePositionableObject
{
public:
    // Piece numbers of SetPiece.
    enum ePiece
    {
        ePiece_LeftEdge = 0,
        ePiece_RightEdge = 1,
        ePiece_TopEdge = 2,
        ePiece_BottomEdge = 3,
        ePiece_TopLeft = 4,
        ePiece_TopRight = 5,
        ePiece_BottomLeft = 6,
        ePiece_BottomRight = 7,
        ePiece_Fill = 8,
    };

    // A null fill frame means no fill. Starts at the minimum size.
    CNineSlice(SSpriteInfo *corner, SSpriteInfo *edgeA, SSpriteInfo *edgeB, SSpriteInfo *fill, bool stretchFill);
    ~CNineSlice() override;

    void Render(bool withChildren) override;
    // Grows to at least the corners' sizes.
    void SetSize(float width, float height) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    // Also moves the root at the next draw (the single-axis setters do not).
    void SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical) override;
    // From the top-left to the bottom-right corner.
    CVec2 GetScaledSize() const override;
    float GetScaledWidth() const override;
    float GetScaledHeight() const override;

    // All frames at once; keeps the current size.
    void SetFrames(SSpriteInfo *corner, SSpriteInfo *edgeA, SSpriteInfo *edgeB, SSpriteInfo *fill, bool stretchFill);
    // Piece 8 is the fill frame. Zero scale components and centre alignments
    // (0) leave those settings as they are.
    void SetPiece(int piece, SSpriteInfo *frame, const CVec2 &scale, SPRITE_ALIGNMENT horizontal,
                  SPRITE_ALIGNMENT vertical);
    void SetFillInsets(const CVec2 &leftTop, const CVec2 &rightBottom);
    void SetShaderId(size_t shaderId);
    // Places the root for the alignment.
    void UpdateRootPos();

    CBasePositionableObject *GetRoot() const { return m_root.get(); }
    CScissorObject *GetFillClip() const { return m_fillClip.get(); }
    std::vector<CSprite *> GetFillTiles() const;
    // Null for a number without a piece.
    CSprite *GetPiece(int piece) const;
    SSpriteInfo *GetFillFrame() const { return m_fillFrame; }
    size_t GetShaderId() const { return m_shaderId; }

private:
    void BuildFill();
    // A new sprite of the panel's own, attached under parent.
    std::unique_ptr<CSprite> MakePiece(SSpriteInfo *frame, CBasePositionableObject &parent) const;

    std::unique_ptr<CBasePositionableObject> m_root;
    SSpriteInfo *m_fillFrame;
    std::unique_ptr<CScissorObject> m_fillClip;
    std::unique_ptr<CSprite> m_topLeft;
    std::unique_ptr<CSprite> m_topRight;
    std::unique_ptr<CSprite> m_bottomLeft;
    std::unique_ptr<CSprite> m_bottomRight;
    std::unique_ptr<CSprite> m_topEdge;
    std::unique_ptr<CSprite> m_bottomEdge;
    std::unique_ptr<CSprite> m_leftEdge;
    std::unique_ptr<CSprite> m_rightEdge;
    // Not owned: the members above, by piece number.
    std::map<int, CSprite *> m_pieces;
    std::vector<std::unique_ptr<CSprite>> m_fillTiles;
    float m_fillInsets[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, top, right, bottom
    bool m_stretchFill;
    bool m_fillDirty = true;
    bool m_rootPositionDirty = true;
    size_t m_shaderId;
};
