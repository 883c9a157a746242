#pragma once

#include "Math/MathematicTypes/Matrix44.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Math/MathematicTypes/Vec3.h"

#include <boost/intrusive/list.hpp>

#include <cstdint>

// Where an object's geometry sits relative to its position. The vertex
// builders of the drawables interpret it; the base only stores it.
enum SPRITE_ALIGNMENT : uint32_t
{
    SPRITE_ALIGNMENT_CENTRE = 0,
    SPRITE_ALIGNMENT_LEFT = 1,
    SPRITE_ALIGNMENT_RIGHT = 2,
    SPRITE_ALIGNMENT_TOP = 3,
    SPRITE_ALIGNMENT_BOTTOM = 4,
    SPRITE_ALIGNMENT_CUSTOM = 5, // shifted by the anchor offset
};

// What the render manager draws an object as; derived classes set it.
enum eBaseObjectType : uint32_t
{
    eBaseObjectType_Textured = 0,
    eBaseObjectType_ColouredTriangles = 1,
    eBaseObjectType_ColouredLines = 2,
    eBaseObjectType_ColouredLineStrip = 3,
    eBaseObjectType_ColouredPoints = 4,
    eBaseObjectType_ColouredTriangleFan = 5,
    eBaseObjectType_ColouredTriangleStrip = 6,
    eBaseObjectType_ObjectSpaceTextured = 7, // vertices stay in object space; the batch carries the matrix
    eBaseObjectType_BufferObjects = 8,       // draws from buffer objects of its own
    eBaseObjectType_None = 9,
};

namespace _BasePositionableObjectDetail
{
struct SBasePositionableObjectListTag;

// Takes itself out of its list when destroyed, so a child never dangles in a
// parent's list.
using tListHook = boost::intrusive::list_base_hook<boost::intrusive::tag<SBasePositionableObjectListTag>,
                                                   boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;
}

// The base of everything placed on the screen: a 2D transform with a lazily
// computed world matrix, a size, alignment, and a place in a tree. A parent does
// not own its children: destroying it leaves them parentless; DeleteChildren is
// the explicit way to delete a subtree. An object that some other object owns
// (through a member) is marked with SetOwnedByTree(false), and DeleteChildren
// never reaches it or its subtree. Main thread only.
class CBasePositionableObject : public _BasePositionableObjectDetail::tListHook
{
public:
    using tChildList =
        boost::intrusive::list<CBasePositionableObject,
                               boost::intrusive::base_hook<_BasePositionableObjectDetail::tListHook>,
                               boost::intrusive::constant_time_size<false>>;
    using tDestroyCallback = void (*)(CBasePositionableObject *);

    CBasePositionableObject();
    CBasePositionableObject(const CBasePositionableObject &) = delete;
    CBasePositionableObject &operator=(const CBasePositionableObject &) = delete;
    virtual ~CBasePositionableObject();

    // Draws the object when shown; the base only brings the matrix up to date
    // and draws the children.
    virtual void Render(bool withChildren);
    virtual void Process(const float &dt);
    // Process on the object, then on every child; hidden subtrees are processed too.
    virtual void ProcessAll(const float &dt);
    virtual bool HitTest(CVec2 point, float scale);

    virtual void AddChildAtFront(CBasePositionableObject *child);
    // The sibling must be a child of this object; when it is not, the child is appended.
    virtual void AddChildBefore(CBasePositionableObject *child, CBasePositionableObject *sibling);
    virtual void AddChildAfter(CBasePositionableObject *child, CBasePositionableObject *sibling);
    // Deletes the whole subtree below this object, deepest first, except the
    // children not owned by the tree: they stay where they are, untouched.
    virtual void DeleteChildren();

    virtual void SetPosition(float x, float y, float z);
    virtual void SetPosition(CVec2 position);
    virtual void SetPosition(float x, float y);
    virtual void SetX(float x);
    virtual void SetY(float y);
    virtual void SetZ(float z);
    virtual void MoveBy(float x, float y, float z);
    virtual void MoveBy(float x, float y);
    virtual void MoveX(float x);
    virtual void MoveY(float y);
    virtual void MoveZ(float z);
    virtual void SetScale(CVec2 scale);
    virtual void SetScale(float x, float y);
    virtual void SetScaleX(float x);
    virtual void SetScaleY(float y);
    virtual void SetAngle(float degrees);
    // Size changes leave the matrix alone: it does not depend on the size.
    virtual void SetSize(float width, float height);
    virtual void SetWidth(float width);
    virtual void SetHeight(float height);
    virtual void SetHorizontalAlignment(SPRITE_ALIGNMENT alignment);
    virtual void SetVerticalAlignment(SPRITE_ALIGNMENT alignment);
    virtual void SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical);

    virtual CVec3 GetPosition3() const;
    // Direct access for animation code; whoever writes through these must call SetDirty.
    virtual CVec3 &GetPositionRef();
    // x and y of the position (a copy: they are stored with z).
    virtual CVec2 GetPosition() const;
    virtual float &GetYRef();
    virtual float &GetZRef();
    virtual CVec2 GetScaledSize() const;
    virtual float GetScaledWidth() const;
    virtual float GetScaledHeight() const;

    virtual void CalculateLocalMatrix();
    virtual void UpdateWorldMatrix(bool force);
    virtual void UpdateAllMatrices();
    virtual void UpdateVerts();
    virtual void SetScaleUniform(float scale, bool allowNegative);
    // Applies to the object, its descendants and children attached later.
    virtual void SetAlwaysUpdate(bool alwaysUpdate);
    virtual void OnDeleteChildren();
    virtual void RenderChildren();

    // Detaches from the current parent and attaches to the new one (null only
    // detaches); the same parent keeps the object where it is.
    void SetParent(CBasePositionableObject *parent, bool atFront = false);
    void AddChild(CBasePositionableObject *child);
    void InsertChild(CBasePositionableObject *child, bool atFront);
    // Detaches the child from whatever parent it has.
    void RemoveChild(CBasePositionableObject *child);
    void SetDirty();

    const CMatrix44 &GetMatrix() const { return m_worldMatrix; }
    CVec3 GetWorldPosition();
    // This object's world position minus the other's.
    CVec3 GetOffsetTo(CBasePositionableObject &other);
    CVec2 GetAccumulatedScale() const;
    // Sum of the positions up the tree; rotation and scale are ignored.
    CVec3 GetAccumulatedPosition() const;
    bool IsShownInHierarchy() const;
    // Set on the drawable of a button; layout checks tell what a button draws from what lies over it.
    void SetDrawnByButton(bool drawn) { m_drawnByButton = drawn; }
    // The nearest object up the tree, this one included, that a button draws; null when there is none.
    const CBasePositionableObject *FindButtonDrawable() const;

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    CBasePositionableObject *GetParent() const { return m_parent; }
    tChildList &GetChildren() { return m_children; }
    const tChildList &GetChildren() const { return m_children; }
    bool IsDirty() const { return m_dirty; }
    bool GetAlwaysUpdate() const { return m_alwaysUpdate; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetHalfWidth() const { return m_halfWidth; }
    float GetHalfHeight() const { return m_halfHeight; }
    CVec2 GetAnchorOffset() const { return {m_anchorOffsetX, m_anchorOffsetY}; }
    void SetAnchorOffset(const CVec2 &offset) { m_anchorOffsetX = offset.x; m_anchorOffsetY = offset.y; }
    SPRITE_ALIGNMENT GetHorizontalAlignment() const { return m_horizontalAlignment; }
    SPRITE_ALIGNMENT GetVerticalAlignment() const { return m_verticalAlignment; }
    int32_t GetID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }
    eBaseObjectType GetObjectType() const { return m_objectType; }
    void SetObjectType(eBaseObjectType type) { m_objectType = type; }
    void SetDestroyCallback(tDestroyCallback callback) { m_destroyCallback = callback; }
    // False for an object held by an owner of its own (a unique_ptr member elsewhere).
    void SetOwnedByTree(bool owned) { m_ownedByTree = owned; }
    bool IsOwnedByTree() const { return m_ownedByTree; }
    float GetAngle() const { return m_angle; }
    CVec2 GetScale() const { return {m_scaleX, m_scaleY}; }

protected:
    bool m_shown = true;
    CBasePositionableObject *m_parent = nullptr;
    tChildList m_children;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    float m_anchorOffsetX = 0.0f;
    float m_anchorOffsetY = 0.0f;
    // Holds the local matrix between CalculateLocalMatrix and the parent product.
    CMatrix44 m_worldMatrix;
    // Invariant: every descendant of a dirty object is dirty.
    bool m_dirty = true;
    bool m_alwaysUpdate = false;
    SPRITE_ALIGNMENT m_horizontalAlignment = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT m_verticalAlignment = SPRITE_ALIGNMENT_CENTRE;
    int32_t m_id = 0;
    eBaseObjectType m_objectType = eBaseObjectType_None;
    tDestroyCallback m_destroyCallback = nullptr;
    // z is kept and reported but takes no part in the matrix.
    CVec3 m_position;
    float m_angle = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_ownedByTree = true;
    bool m_drawnByButton = false;

private:
    // Clears the parent, marks dirty and leaves the sibling list.
    void Detach();
    // Common steps of every attach: always-update, detach, new parent, dirty.
    // False for a null child or one that would close a cycle.
    bool PrepareChild(CBasePositionableObject *child);
    bool IsSelfOrAncestor(const CBasePositionableObject *object) const;
};
