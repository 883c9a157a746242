#include "Graphics/Objects/NineSlice.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Objects/RenderableTextureObject.h"
#include "Graphics/Objects/ScissorObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>

namespace
{
// Edge scale for the length left between two corners; an edge without a
// frame (width 0) gets no scale.
float StretchScale(float length, float pieceSize) { return pieceSize != 0.0f ? length / pieceSize : 0.0f; }
}

CNineSlice::CNineSlice(SSpriteInfo *corner, SSpriteInfo *edgeA, SSpriteInfo *edgeB, SSpriteInfo *fill,
                       bool stretchFill)
    : m_root(std::make_unique<CBasePositionableObject>()), m_fillFrame(fill),
      m_fillClip(std::make_unique<CScissorObject>(CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f))), m_stretchFill(stretchFill),
      m_shaderId(CRenderableTextureObject::GetDefaultShaderId())
{
    m_root->SetOwnedByTree(false);
    AddChild(m_root.get());
    m_fillClip->SetOwnedByTree(false);
    m_fillClip->m_followWorldPosition = true;
    m_root->AddChild(m_fillClip.get());

    m_topLeft = MakePiece(corner, *m_root);
    m_topRight = MakePiece(corner, *m_root);
    m_bottomLeft = MakePiece(corner, *m_root);
    m_bottomRight = MakePiece(corner, *m_root);
    m_topEdge = MakePiece(edgeA, *m_root);
    m_bottomEdge = MakePiece(edgeA, *m_root);
    m_leftEdge = MakePiece(edgeB, *m_root);
    m_rightEdge = MakePiece(edgeB, *m_root);

    m_pieces = {{ePiece_LeftEdge, m_leftEdge.get()},     {ePiece_RightEdge, m_rightEdge.get()},
                {ePiece_TopEdge, m_topEdge.get()},       {ePiece_BottomEdge, m_bottomEdge.get()},
                {ePiece_TopLeft, m_topLeft.get()},       {ePiece_TopRight, m_topRight.get()},
                {ePiece_BottomLeft, m_bottomLeft.get()}, {ePiece_BottomRight, m_bottomRight.get()}};

    SetFrames(corner, edgeA, edgeB, fill, stretchFill);
    SetSize(0.0f, 0.0f);
}

// The members go by themselves; content children are left parentless.
CNineSlice::~CNineSlice() = default;

std::unique_ptr<CSprite> CNineSlice::MakePiece(SSpriteInfo *frame, CBasePositionableObject &parent) const
{
    auto piece = std::make_unique<CSprite>(frame);
    piece->SetOwnedByTree(false);
    parent.AddChild(piece.get());
    return piece;
}

std::vector<CSprite *> CNineSlice::GetFillTiles() const
{
    std::vector<CSprite *> tiles;
    tiles.reserve(m_fillTiles.size());
    for (const std::unique_ptr<CSprite> &tile : m_fillTiles)
        tiles.push_back(tile.get());
    return tiles;
}

void CNineSlice::SetFrames(SSpriteInfo *corner, SSpriteInfo *edgeA, SSpriteInfo *edgeB, SSpriteInfo *fill,
                           bool stretchFill)
{
    const CVec2 size = GetScaledSize();
    m_fillFrame = fill;
    m_stretchFill = stretchFill;

    for (CSprite *piece : {m_topLeft.get(), m_topRight.get(), m_bottomLeft.get(), m_bottomRight.get()})
    {
        piece->SetSpriteInfo(corner, true);
        piece->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    }
    // One corner frame serves all four corners, mirrored.
    m_topRight->SetScale(-1.0f, 1.0f);
    m_bottomLeft->SetScale(1.0f, -1.0f);
    m_bottomRight->SetScale(-1.0f, -1.0f);

    for (CSprite *piece : {m_topEdge.get(), m_bottomEdge.get()})
    {
        piece->SetSpriteInfo(edgeA, true);
        piece->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    }
    for (CSprite *piece : {m_leftEdge.get(), m_rightEdge.get()})
    {
        piece->SetSpriteInfo(edgeB, true);
        piece->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    }
    m_bottomEdge->SetScaleY(-1.0f);
    m_rightEdge->SetScaleX(-1.0f);

    SetSize(size.x, size.y);
}

void CNineSlice::SetSize(float width, float height)
{
    const float tlW = m_topLeft->GetWidth(), tlH = m_topLeft->GetHeight();
    const float trW = m_topRight->GetWidth(), trH = m_topRight->GetHeight();
    const float blW = m_bottomLeft->GetWidth(), blH = m_bottomLeft->GetHeight();
    const float brW = m_bottomRight->GetWidth(), brH = m_bottomRight->GetHeight();

    m_topLeft->SetPosition(0.0f, 0.0f);
    if (width < tlW + trW || width < blW + brW)
        width = std::max(tlW + trW, blW + brW);
    m_topRight->SetPosition(width, 0.0f);
    if (height < trH + brH || height < tlH + blH)
        height = std::max(trH + brH, tlH + blH);
    m_bottomLeft->SetPosition(0.0f, height);
    m_bottomRight->SetPosition(width, height);

    m_topEdge->SetPosition(tlW, 0.0f);
    m_bottomEdge->SetPosition(blW, height);
    m_leftEdge->SetPosition(0.0f, tlH);
    m_rightEdge->SetPosition(width, trH);

    m_topEdge->SetScaleX(StretchScale(width - tlW - trW, m_topEdge->GetWidth()));
    m_bottomEdge->SetScaleX(StretchScale(width - blW - brW, m_bottomEdge->GetWidth()));
    m_leftEdge->SetScaleY(StretchScale(height - tlH - blH, m_leftEdge->GetHeight()));
    m_rightEdge->SetScaleY(StretchScale(height - trH - brH, m_rightEdge->GetHeight()));

    m_fillDirty = true;
    CBasePositionableObject::SetSize(width, height);
}

void CNineSlice::SetWidth(float width) { SetSize(width, GetScaledHeight()); }

void CNineSlice::SetHeight(float height) { SetSize(GetScaledWidth(), height); }

void CNineSlice::SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    CBasePositionableObject::SetAlignment(horizontal, vertical);
    m_rootPositionDirty = true;
}

CVec2 CNineSlice::GetScaledSize() const { return m_bottomRight->GetPosition() - m_topLeft->GetPosition(); }

float CNineSlice::GetScaledWidth() const { return GetScaledSize().x; }

float CNineSlice::GetScaledHeight() const { return GetScaledSize().y; }

void CNineSlice::SetPiece(int piece, SSpriteInfo *frame, const CVec2 &scale, SPRITE_ALIGNMENT horizontal,
                          SPRITE_ALIGNMENT vertical)
{
    m_fillDirty = true;
    if (piece == ePiece_Fill)
    {
        m_fillFrame = frame;
        return;
    }
    CSprite *sprite = GetPiece(piece);
    if (sprite == nullptr)
        return;
    sprite->SetSpriteInfo(frame, true);
    if (scale.x != 0.0f)
        sprite->SetScaleX(scale.x);
    if (scale.y != 0.0f)
        sprite->SetScaleY(scale.y);
    if (horizontal != SPRITE_ALIGNMENT_CENTRE)
        sprite->SetHorizontalAlignment(horizontal);
    if (vertical != SPRITE_ALIGNMENT_CENTRE)
        sprite->SetVerticalAlignment(vertical);
}

CSprite *CNineSlice::GetPiece(int piece) const
{
    const auto found = m_pieces.find(piece);
    return found != m_pieces.end() ? found->second : nullptr;
}

void CNineSlice::SetFillInsets(const CVec2 &leftTop, const CVec2 &rightBottom)
{
    m_fillInsets[0] = leftTop.x;
    m_fillInsets[1] = leftTop.y;
    m_fillInsets[2] = rightBottom.x;
    m_fillInsets[3] = rightBottom.y;
    m_fillDirty = true;
}

void CNineSlice::SetShaderId(size_t shaderId)
{
    m_shaderId = shaderId;
    for (const auto &piece : m_pieces)
        piece.second->SetShaderId(shaderId);
    for (const std::unique_ptr<CSprite> &tile : m_fillTiles)
        tile->SetShaderId(shaderId);
}

void CNineSlice::BuildFill()
{
    const CVec2 size = GetScaledSize();
    const CVec2 tile = m_fillFrame != nullptr ? CVec2(m_fillFrame->width, m_fillFrame->height) : CVec2(1.0f, 1.0f);
    const float fillWidth = size.x - m_fillInsets[0] - m_fillInsets[2];
    const float fillHeight = size.y - m_fillInsets[1] - m_fillInsets[3];

    size_t columns = 1;
    size_t count = 0;
    // A frame of no size could never cover the area: no tiles.
    if (m_fillFrame != nullptr && fillWidth > 0.0f && fillHeight > 0.0f && tile.x > 0.0f && tile.y > 0.0f)
    {
        size_t rows = 1;
        if (!m_stretchFill)
        {
            columns = static_cast<size_t>(std::ceil(fillWidth / tile.x));
            rows = static_cast<size_t>(std::ceil(fillHeight / tile.y));
        }
        count = columns * rows;
    }

    if (m_fillTiles.size() > count)
        m_fillTiles.resize(count);
    if (!m_fillTiles.empty() && m_fillTiles.front()->GetSpriteInfo() != m_fillFrame)
        for (const std::unique_ptr<CSprite> &sprite : m_fillTiles)
            sprite->SetSpriteInfo(m_fillFrame, true);
    while (m_fillTiles.size() < count)
    {
        std::unique_ptr<CSprite> sprite = MakePiece(m_fillFrame, *m_fillClip);
        sprite->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        sprite->SetShaderId(m_shaderId);
        m_fillTiles.push_back(std::move(sprite));
    }

    for (size_t n = 0; n < m_fillTiles.size(); ++n)
        m_fillTiles[n]->SetPosition(tile.x * static_cast<float>(n % columns), tile.y * static_cast<float>(n / columns));
    if (!m_fillTiles.empty())
    {
        if (m_stretchFill)
            m_fillTiles.front()->SetScale(fillWidth / tile.x, fillHeight / tile.y);
        else
            m_fillTiles.front()->SetScale(1.0f, 1.0f);
    }

    m_fillClip->SetPosition(m_fillInsets[0], m_fillInsets[1]);
    m_fillClip->m_size = CVec2(fillWidth, fillHeight);
    m_fillClip->SetShown(count > 0);
    m_fillClip->m_clippingEnabled = !m_stretchFill;

    m_fillDirty = false;
    m_rootPositionDirty = true;
}

void CNineSlice::UpdateRootPos()
{
    const CVec2 size = GetScaledSize();
    CVec2 root = m_root->GetPosition();
    switch (m_horizontalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        root.x = std::round(-0.5f * size.x);
        break;
    case SPRITE_ALIGNMENT_LEFT:
        root.x = 0.0f;
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        root.x = -size.x;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        root.x = m_anchorOffsetX;
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CNineSlice::UpdateRootPos()", 445,
                                        "Unhandled case in horizontal sprite alignment.");
        break;
    }
    switch (m_verticalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        root.y = std::round(-0.5f * size.y);
        break;
    case SPRITE_ALIGNMENT_TOP:
        root.y = 0.0f;
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        root.y = -size.y;
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        root.y = m_anchorOffsetY;
        break;
    default:
        CDebugStream::Instance()->Print(__FILE__, "void CNineSlice::UpdateRootPos()", 457,
                                        "Unhandled case in vertical sprite alignment.");
        break;
    }
    m_root->SetPosition(root);
    m_rootPositionDirty = false;
}

void CNineSlice::Render(bool withChildren)
{
    if (m_fillDirty)
        BuildFill();
    if (m_rootPositionDirty)
        UpdateRootPos();
    CBasePositionableObject::Render(withChildren);
}
