/*
 * Builds a tree of sprites from a shared definition and makes it behave as one sprite. BuildParts
 * creates a part for each sprite or compound actor under an inner root object, and a part's place
 * in that list is the index by which timelines address it. Process runs the animation, which calls
 * back through the owner methods at the end to move, show and colour the parts and to send events.
 * Render applies the alignment when it is pending, by shifting the root or the sprite's own
 * matrix, then draws the children. The parts own the nested compounds; m_nested only points at
 * them, so both lists must change together.
 */
#include "Graphics/Animation/CompoundSprite.h"

#include "Graphics/Animation/AnimationEvents.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundObject.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Animation/SpriteObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/Texture.h"
#include "Events/EventManager.h"

#include <algorithm>

namespace
{
// Larger than the coordinates expected of a part, so the first part measured replaces it.
constexpr float kEmptyBoundsStart = 100000.0f;
// Position, scale, angle and alignment: a part driven by any of them cannot be baked.
constexpr uint32_t kTransformChanges = 0x0F;
const char *const kTimedEventType = "TimedEvent";

// Expects 0 to 1 and does not clamp. The fraction is dropped, so 0.5 gives 127.
uint8_t ToByte(float value) { return static_cast<uint8_t>(static_cast<int>(value * 255.0f)); }
}

CCompoundSprite::CCompoundSprite(const CVec2 &position, SCompoundSprite *definition, CEventManager *events)
    : CSprite(nullptr, false, position.x, position.y), m_root(std::make_unique<CBasePositionableObject>()),
      m_events(events)
{
    // Other code tests this kind before casting a CSprite to CCompoundSprite.
    m_spriteKind = kKindCompound;
    m_root->SetParent(this);
    if (definition != nullptr)
    {
        m_definition = definition;
        BuildParts(definition, true, true);
    }
}

CCompoundSprite::~CCompoundSprite()
{
    // The animation goes first because it holds a pointer back to this sprite and reaches the
    // parts through it. The parts follow while the root, their parent, still exists.
    m_animation.reset();
    ClearParts();
    m_root.reset();
}

void CCompoundSprite::ClearParts()
{
    m_animation.reset();
    // These are plain pointers into m_parts and would dangle if they outlived it.
    m_nested.clear();
    m_parts.clear();
    m_partCount = 0;
}

void CCompoundSprite::SetCompound(SCompoundSprite *definition, const bool &computeBounds, const bool &bakeStatic)
{
    // Null keeps the current parts and definition.
    if (definition == nullptr)
        return;
    m_definition = definition;
    BuildParts(definition, computeBounds, bakeStatic);
}

void CCompoundSprite::BuildParts(SCompoundSprite *definition, bool computeBounds, bool bakeStatic)
{
    ClearParts();
    if (!m_root)
    {
        // DeleteChildren took the root: a rebuild needs a new one.
        m_root = std::make_unique<CBasePositionableObject>();
        m_root->SetParent(this);
    }
    // The copy shares the definition's timelines but has its own clock and cursors, so several
    // sprites can play one definition independently.
    if (definition->animation)
        m_animation = std::make_unique<CAnimationSystem>(*definition->animation, this);
    m_texture = definition->texture;

    for (size_t i = 0; i < definition->actors.size(); ++i)
    {
        const CStageObject &actor = *definition->actors[i];
        std::unique_ptr<CSprite> part;
        if (actor.m_type == CStageObject::eType_Sprite)
        {
            const auto &spriteActor = static_cast<const CSpriteObject &>(actor);
            part = std::make_unique<CSprite>(spriteActor.m_definition, false, actor.m_position.x, actor.m_position.y);
            // One custom axis is enough for the pivot to be needed.
            if (actor.m_horizontalAlignment == SPRITE_ALIGNMENT_CUSTOM ||
                actor.m_verticalAlignment == SPRITE_ALIGNMENT_CUSTOM)
                part->SetAnchorOffset(actor.m_pivot);
        }
        else if (actor.m_type == CStageObject::eType_Compound)
        {
            const auto &compoundActor = static_cast<const CCompoundObject &>(actor);
            // The nested constructor builds its own parts in turn, so the whole tree exists after
            // this loop. It gets no event manager: its keys, ends and loops are not sent.
            auto nested = std::make_unique<CCompoundSprite>(actor.m_position, compoundActor.m_definition, nullptr);
            m_nested.push_back(nested.get());
            part = std::move(nested);
        }
        else
        {
            // A skipped actor takes no index, so the parts after it move up by one.
            continue;
        }
        part->SetAlignment(actor.m_horizontalAlignment, actor.m_verticalAlignment);
        part->SetAngle(actor.m_angle);
        part->SetScale(actor.m_scale.x, actor.m_scale.y);
        part->SetShown(actor.m_shown);
        part->SetColour(actor.m_colour, kAllCorners);
        part->SetParent(m_root.get());
        part->SetID(actor.m_uid);
        part->SetSnapToPixels(false);
        part->UpdateVerts();

        if (bakeStatic && part->GetSpriteKind() == kKindSprite)
        {
            // A part without a timeline answers all bits set, so it is not baked.
            const uint32_t index = static_cast<uint32_t>(m_parts.size());
            // Must be read before the push below, while the size still equals this part's index.
            // Without an animation nothing can move the part, so 0 allows baking.
            const uint32_t changes = m_animation ? m_animation->GetTimelineChangeFlags(index) : 0u;
            // A timeline that drives only colour and visibility has flags 0x30, which the mask
            // turns into 0, so its part is baked. One that drives position has 0x01 and stays
            // unbaked, since it must keep moving.
            if ((changes & kTransformChanges) == 0)
                part->BakeToParentSpace();
        }
        m_parts.push_back(std::move(part));
    }
    m_partCount = static_cast<uint32_t>(m_parts.size());

    SetAlignment(definition->horizontalAlignment, definition->verticalAlignment);
    if (definition->horizontalAlignment == SPRITE_ALIGNMENT_CUSTOM ||
        definition->verticalAlignment == SPRITE_ALIGNMENT_CUSTOM)
        SetAnchorOffset(definition->pivot);
    if (computeBounds)
        ComputeBounds(false);
}

// Takes the union of the parts' edges in the root's space and stores it as left, top, right,
// bottom. Parts spanning 0 to 10 and 5 to 30 give 0 to 30, a width of 30. A nested compound
// answers with its own scaled bounds. Without parts all four are 0.
void CCompoundSprite::ComputeBounds(bool shownOnly)
{
    float minX = kEmptyBoundsStart, minY = kEmptyBoundsStart;
    float maxX = -kEmptyBoundsStart, maxY = -kEmptyBoundsStart;
    if (m_parts.empty())
        minX = minY = maxX = maxY = 0.0f;
    for (const std::unique_ptr<CSprite> &part : m_parts)
    {
        if (shownOnly && !part->IsShown())
            continue;
        minX = std::min(minX, part->GetLeft());
        minY = std::min(minY, part->GetTop());
        maxX = std::max(maxX, part->GetRight());
        maxY = std::max(maxY, part->GetBottom());
    }
    m_bounds[0] = minX;
    m_bounds[1] = minY;
    m_bounds[2] = maxX;
    m_bounds[3] = maxY;
    SetSize(maxX - minX, maxY - minY);
}

// Aligns the whole figure by moving the root instead of each part. With bounds from -20 to 60,
// left alignment puts the root at 20 and right alignment at -60, so the chosen edge lands on the
// origin. Centre leaves the parts where the definition placed them.
void CCompoundSprite::ApplyLayout()
{
    switch (m_horizontalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        m_root->SetX(0.0f);
        break;
    case SPRITE_ALIGNMENT_LEFT:
        m_root->SetX(-m_bounds[0]);
        break;
    case SPRITE_ALIGNMENT_RIGHT:
        m_root->SetX(-m_bounds[2]);
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        // A custom anchor goes into this sprite's own matrix, so scale and rotation turn around
        // the anchor.
        m_alignOffsetX = -m_anchorOffsetX;
        m_root->SetX(0.0f);
        break;
    default:
        break;
    }
    switch (m_verticalAlignment)
    {
    case SPRITE_ALIGNMENT_CENTRE:
        m_root->SetY(0.0f);
        break;
    case SPRITE_ALIGNMENT_TOP:
        m_root->SetY(-m_bounds[1]);
        break;
    case SPRITE_ALIGNMENT_BOTTOM:
        m_root->SetY(-m_bounds[3]);
        break;
    case SPRITE_ALIGNMENT_CUSTOM:
        m_alignOffsetY = -m_anchorOffsetY;
        m_root->SetY(0.0f);
        break;
    default:
        break;
    }
    // The offsets take part in the matrix.
    SetDirty();
    // Does nothing on a sprite that is not dirty, hence the SetDirty before it.
    UpdateWorldMatrix(false);
    m_layoutPending = false;
}

void CCompoundSprite::Render(bool withChildren)
{
    // A hidden compound hides its children too, and a pending layout waits until it is shown.
    if (!m_shown)
        return;
    if (m_layoutPending)
        ApplyLayout();
    else
        UpdateWorldMatrix(false);
    if (withChildren)
        RenderChildren();
}

// Returns false when an event handler deleted this sprite during the update; the caller must then
// return without touching a member.
bool CCompoundSprite::UpdateAnimation(const float &dt)
{
    if (!m_animation)
        return true;
    const std::weak_ptr<char> alive = m_lifeToken;
    m_animation->Update(dt);
    return !alive.expired();
}

void CCompoundSprite::Process(const float &dt)
{
    if (!UpdateAnimation(dt))
        return;
    // By index: a handler may have rebuilt the parts.
    for (size_t i = 0; i < m_nested.size(); ++i)
        m_nested[i]->Process(dt);
}

// Walks all attached children, whereas Process advances only the nested compounds.
void CCompoundSprite::ProcessAll(const float &dt)
{
    if (!UpdateAnimation(dt))
        return;
    for (CBasePositionableObject &child : m_children)
        child.ProcessAll(dt);
}

// Puts the child under the root so that it shares the parts' layout shift. After OnDeleteChildren
// there is no root, and the child attaches to the sprite itself.
void CCompoundSprite::AddChildAtFront(CBasePositionableObject *child)
{
    if (m_root)
        m_root->InsertChild(child, false);
    else
        CSprite::AddChildAtFront(child);
}

void CCompoundSprite::UpdateWorldMatrix(bool force)
{
    if (!m_dirty)
        return;
    CalculateLocalMatrix();
    // The offset moves points before scale, rotation and position.
    m_worldMatrix.TranslateXY(CVec2(m_alignOffsetX, m_alignOffsetY));
    // Without a parent the local matrix is already the world matrix.
    if (m_parent == nullptr)
        return;
    // The parent's matrix must be current before it is multiplied in, or this sprite would lag
    // behind its parent.
    if (force || m_parent->IsDirty())
        m_parent->UpdateWorldMatrix(force);
    m_worldMatrix = CMatrix44::Multiply(m_parent->GetMatrix(), m_worldMatrix);
}

void CCompoundSprite::OnDeleteChildren()
{
    // Leaves nothing the animation or Process could reach.
    m_animation.reset();
    m_nested.clear();
    for (std::unique_ptr<CSprite> &part : m_parts)
    {
        // Each part leaves the root before it is destroyed, so the root's own DeleteChildren below
        // does not meet it again.
        part->SetParent(nullptr);
        part->DeleteChildren();
    }
    m_parts.clear();
    m_partCount = 0;
    if (m_root)
    {
        m_root->SetParent(nullptr);
        // Whatever was attached above the parts goes with the subtree.
        m_root->DeleteChildren();
        m_root.reset();
    }
}

// The four edge getters use position, scale and bounds, but not the angle. A negative scale
// mirrors the figure, so the opposite bound becomes the edge: at x = 100 with scale -1 and bounds
// -20 to 60, left is 40 and right is 120.
float CCompoundSprite::GetLeft() const
{
    return m_position.x + m_scaleX * (m_scaleX > 0.0f ? m_bounds[0] : m_bounds[2]);
}

float CCompoundSprite::GetTop() const
{
    return m_position.y + m_scaleY * (m_scaleY > 0.0f ? m_bounds[1] : m_bounds[3]);
}

float CCompoundSprite::GetRight() const
{
    return m_position.x + m_scaleX * (m_scaleX > 0.0f ? m_bounds[2] : m_bounds[0]);
}

float CCompoundSprite::GetBottom() const
{
    return m_position.y + m_scaleY * (m_scaleY > 0.0f ? m_bounds[3] : m_bounds[1]);
}

CVec2 CCompoundSprite::GetTopLeft() const { return {GetLeft(), GetTop()}; }

CVec2 CCompoundSprite::GetBottomRight() const { return {GetRight(), GetBottom()}; }

void CCompoundSprite::SetShaderId(size_t shaderId)
{
    for (std::unique_ptr<CSprite> &part : m_parts)
        part->SetShaderId(shaderId);
}

// Writes the compound's colour to the part's tint as fractions, 51 becoming 0.2, and leaves alone
// the colour the part got from its actor or timeline.
void CCompoundSprite::TintPart(CSprite &part) const
{
    part.m_tint[0] = m_colour.r / 255.0f;
    part.m_tint[1] = m_colour.g / 255.0f;
    part.m_tint[2] = m_colour.b / 255.0f;
    part.m_tint[3] = m_colour.a / 255.0f;
    part.UpdateColour();
}

// The compound keeps one colour for the whole figure; corner matters only to the base class call.
void CCompoundSprite::SetColour(const CRGBA &colour, int corner)
{
    CSprite::SetColour(colour, corner);
    m_colour = colour;
    for (std::unique_ptr<CSprite> &part : m_parts)
        TintPart(*part);
}

void CCompoundSprite::SetRGB(uint8_t r, uint8_t g, uint8_t b, int corner)
{
    CSprite::SetRGB(r, g, b, corner);
    // Keeps the current alpha, which the caller did not supply.
    m_colour = CRGBA(r, g, b, m_colour.a);
    for (std::unique_ptr<CSprite> &part : m_parts)
        TintPart(*part);
}

void CCompoundSprite::SetAlphaRecursive(float alpha, int corner)
{
    SetAlphaF(alpha, corner);
    for (std::unique_ptr<CSprite> &part : m_parts)
        part->SetAlphaRecursive(alpha, corner);
    // Sprites attached directly to this one are not in m_parts and need their own pass. The cast
    // passes over children that are not sprites.
    for (CBasePositionableObject &child : m_children)
        if (auto *sprite = dynamic_cast<CSprite *>(&child))
            sprite->SetAlphaRecursive(alpha, corner);
}

void CCompoundSprite::SetAlphaF(float alpha, int corner)
{
    // Qualified: the sprite's own SetAlphaF would come back through SetAlpha below.
    CSprite::SetAlpha(ToByte(alpha), corner);
    m_colour.a = ToByte(alpha);
    for (std::unique_ptr<CSprite> &part : m_parts)
    {
        if (part->GetSpriteKind() == kKindCompound)
        {
            // A nested compound keeps its own red, green and blue and takes only the new alpha.
            // Going through its SetColour makes it tint its own parts as well.
            CRGBA colour = part->GetColour(kAllCorners);
            colour.a = m_colour.a;
            part->SetColour(colour, kAllCorners);
        }
        else
        {
            TintPart(*part);
        }
    }
}

void CCompoundSprite::SetAlpha(uint8_t alpha, int corner)
{
    CSprite::SetAlpha(alpha, corner);
    m_colour.a = alpha;
    for (std::unique_ptr<CSprite> &part : m_parts)
        TintPart(*part);
}

CRGBA CCompoundSprite::GetColour(int corner) const
{
    (void)corner;
    return m_colour;
}

float CCompoundSprite::GetAlpha(int corner) const
{
    (void)corner;
    return m_colour.a / 255.0f;
}

// Stops at the first part that binds a texture; false means none did.
bool CCompoundSprite::BindSpriteTexture()
{
    for (std::unique_ptr<CSprite> &part : m_parts)
        if (part->BindSpriteTexture())
            return true;
    return false;
}

void CCompoundSprite::SetColourScaleRecursive(const float scale[4])
{
    SetColourScale(scale);
    for (std::unique_ptr<CSprite> &part : m_parts)
        part->SetColourScaleRecursive(scale);
    for (CBasePositionableObject &child : m_children)
        if (auto *sprite = dynamic_cast<CSprite *>(&child))
            sprite->SetColourScaleRecursive(scale);
}

// Names the texture of the first part that has a frame with one, or returns null. The caller owns
// the string.
std::unique_ptr<std::string> CCompoundSprite::GetTextureName() const
{
    for (const std::unique_ptr<CSprite> &part : m_parts)
    {
        const SSpriteInfo *frame = part->GetSpriteInfo();
        if (frame != nullptr && frame->texture != nullptr)
            return std::make_unique<std::string>(frame->texture->GetName());
    }
    return nullptr;
}

// Poses this sprite and its nested compounds at t, each wrapping t by its own length. The
// animations are left looping, so a later Process continues from there. A sprite without an
// animation returns before reaching its nested ones.
void CCompoundSprite::FreezeAtTime(float t)
{
    if (!m_animation)
        return;
    m_animation->SetTime(t, false);
    m_animation->Loop(false);
    for (CCompoundSprite *nested : m_nested)
        nested->FreezeAtTime(t);
}

// Leaves this sprite's own clock alone, but still needs it to have an animation.
void CCompoundSprite::FreezeChildrenAtTime(float t)
{
    if (!m_animation)
        return;
    for (CCompoundSprite *nested : m_nested)
        nested->FreezeAtTime(t);
}

void CCompoundSprite::SetAnimationTime(const float &t)
{
    if (m_animation)
        m_animation->SetTime(t, false);
}

// Compares the ids BuildParts copied from the actors. Only direct parts are searched, not those
// inside nested compounds.
CSprite *CCompoundSprite::FindPartById(const int &id) const
{
    for (const std::unique_ptr<CSprite> &part : m_parts)
        if (part->GetID() == id)
            return part.get();
    return nullptr;
}

// Matches this compound's definition name first, then each part in order: by frame name for a part
// with a frame, by recursion for a nested compound. The first match wins, and null means no match.
CBasePositionableObject *CCompoundSprite::FindPartByName(const std::string &name)
{
    if (m_definition != nullptr && m_definition->name == name)
        return this;
    for (std::unique_ptr<CSprite> &part : m_parts)
    {
        const SSpriteInfo *frame = part->GetSpriteInfo();
        if (frame != nullptr)
        {
            if (frame->name == name)
                return part.get();
        }
        else if (part->GetSpriteKind() == kKindCompound)
        {
            if (CBasePositionableObject *found = static_cast<CCompoundSprite &>(*part).FindPartByName(name))
                return found;
        }
    }
    return nullptr;
}

// Null past the end lets the animation skip a timeline whose part does not exist.
CSprite *CCompoundSprite::GetPart(uint32_t index) const
{
    return index < m_parts.size() ? m_parts[index].get() : nullptr;
}

CBasePositionableObject *CCompoundSprite::GetAnimatedPart(uint32_t index) { return GetPart(index); }

CAnimationSystem *CCompoundSprite::GetPartAnimation(uint32_t index)
{
    CSprite *part = GetPart(index);
    // The kind test is what makes the cast below valid. A nested compound without an animation
    // also yields null.
    if (part == nullptr || part->GetSpriteKind() != kKindCompound)
        return nullptr;
    return static_cast<CCompoundSprite *>(part)->GetAnimation();
}

void CCompoundSprite::SetAnimatedPartColour(uint32_t index, const CRGBA &colour)
{
    if (CSprite *part = GetPart(index))
        part->SetColour(colour, kAllCorners);
}

void CCompoundSprite::OnAnimationKey(const SAnimationEvent &key)
{
    // Keys of other types are dropped here. A handler may delete this sprite, so nothing in these
    // three callbacks touches a member after SendEvent.
    if (m_events != nullptr && key.type == kTimedEventType)
        m_events->SendEvent(new CAnimationTimedEvent(this, key.name));
}

void CCompoundSprite::OnAnimationEnded()
{
    if (m_events != nullptr)
        m_events->SendEvent(new CAnimationEndedEvent(this));
}

void CCompoundSprite::OnAnimationLooped()
{
    if (m_events != nullptr)
        m_events->SendEvent(new CAnimationLoopedEvent(this));
}
