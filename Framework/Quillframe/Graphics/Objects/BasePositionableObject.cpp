#include "Graphics/Objects/BasePositionableObject.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159274f;
}

CBasePositionableObject::CBasePositionableObject() = default;

CBasePositionableObject::~CBasePositionableObject()
{
    if (m_destroyCallback != nullptr)
        m_destroyCallback(this);
    // Children are orphaned, not deleted. Their world matrices still hold this
    // object's transform, so they are marked for recomputation as roots.
    for (CBasePositionableObject &child : m_children)
    {
        child.m_parent = nullptr;
        child.SetDirty();
    }
    Detach();
    // With auto-unlink hooks, clear() also resets every child's sibling pointers.
    m_children.clear();
}

void CBasePositionableObject::Detach()
{
    if (m_parent == nullptr)
        return;
    m_parent = nullptr;
    SetDirty();
    if (is_linked())
        unlink();
}

bool CBasePositionableObject::IsSelfOrAncestor(const CBasePositionableObject *object) const
{
    for (const CBasePositionableObject *current = this; current != nullptr; current = current->m_parent)
    {
        if (current == object)
            return true;
    }
    return false;
}

bool CBasePositionableObject::PrepareChild(CBasePositionableObject *child)
{
    if (child == nullptr)
        return false;
    // A child that is this object or one of its ancestors would close a loop
    // that every tree walk would follow forever.
    if (IsSelfOrAncestor(child))
    {
        QXAssert(false, "An object cannot become a child of itself or of its own descendant");
        return false;
    }
    if (m_alwaysUpdate)
        child->SetAlwaysUpdate(true);
    child->Detach();
    child->m_parent = this;
    child->SetDirty();
    return true;
}

void CBasePositionableObject::Render(bool withChildren)
{
    if (!m_shown)
        return;
    UpdateWorldMatrix(false);
    if (withChildren)
        RenderChildren();
}

void CBasePositionableObject::Process(const float &dt)
{
    (void)dt;
}

void CBasePositionableObject::ProcessAll(const float &dt)
{
    Process(dt);
    for (CBasePositionableObject &child : m_children)
        child.ProcessAll(dt);
}

bool CBasePositionableObject::HitTest(CVec2 point, float scale)
{
    (void)point;
    (void)scale;
    QX_PRINT("Fallen into blank base HitTest(CVec2, float)");
    return false;
}

void CBasePositionableObject::AddChildAtFront(CBasePositionableObject *child)
{
    InsertChild(child, true);
}

void CBasePositionableObject::AddChildBefore(CBasePositionableObject *child, CBasePositionableObject *sibling)
{
    if (!PrepareChild(child))
        return;
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
    {
        if (&*it == sibling)
        {
            m_children.insert(it, *child);
            return;
        }
    }
    m_children.push_back(*child);
}

void CBasePositionableObject::AddChildAfter(CBasePositionableObject *child, CBasePositionableObject *sibling)
{
    if (!PrepareChild(child))
        return;
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
    {
        if (&*it == sibling)
        {
            m_children.insert(std::next(it), *child);
            return;
        }
    }
    m_children.push_back(*child);
}

void CBasePositionableObject::DeleteChildren()
{
    OnDeleteChildren();
    // Children owned elsewhere wait in a list of their own: deleting a sibling may delete them (their owner
    // goes), which unlinks them from it, so the walk never holds a position that can vanish.
    tChildList kept;
    while (!m_children.empty())
    {
        CBasePositionableObject &child = m_children.front();
        m_children.pop_front();
        if (!child.m_ownedByTree)
        {
            kept.push_back(child);
            continue;
        }
        child.DeleteChildren();
        delete &child;
    }
    m_children.splice(m_children.end(), kept);
}

void CBasePositionableObject::SetPosition(float x, float y, float z)
{
    m_position = {x, y, z};
    SetDirty();
}

void CBasePositionableObject::SetPosition(CVec2 position)
{
    m_position.x = position.x;
    m_position.y = position.y;
    SetDirty();
}

void CBasePositionableObject::SetPosition(float x, float y)
{
    m_position.x = x;
    m_position.y = y;
    SetDirty();
}

void CBasePositionableObject::SetX(float x)
{
    m_position.x = x;
    SetDirty();
}

void CBasePositionableObject::SetY(float y)
{
    m_position.y = y;
    SetDirty();
}

void CBasePositionableObject::SetZ(float z)
{
    m_position.z = z;
    SetDirty();
}

void CBasePositionableObject::MoveBy(float x, float y, float z)
{
    m_position += CVec3(x, y, z);
    SetDirty();
}

void CBasePositionableObject::MoveBy(float x, float y)
{
    m_position.x += x;
    m_position.y += y;
    SetDirty();
}

void CBasePositionableObject::MoveX(float x)
{
    m_position.x += x;
    SetDirty();
}

void CBasePositionableObject::MoveY(float y)
{
    m_position.y += y;
    SetDirty();
}

void CBasePositionableObject::MoveZ(float z)
{
    m_position.z += z;
    SetDirty();
}

void CBasePositionableObject::SetScale(CVec2 scale)
{
    m_scaleX = scale.x;
    m_scaleY = scale.y;
    SetDirty();
}

void CBasePositionableObject::SetScale(float x, float y)
{
    m_scaleX = x;
    m_scaleY = y;
    SetDirty();
}

void CBasePositionableObject::SetScaleX(float x)
{
    m_scaleX = x;
    SetDirty();
}

void CBasePositionableObject::SetScaleY(float y)
{
    m_scaleY = y;
    SetDirty();
}

void CBasePositionableObject::SetAngle(float degrees)
{
    m_angle = degrees;
    SetDirty();
}

void CBasePositionableObject::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    m_halfWidth = width / 2.0f;
    m_halfHeight = height / 2.0f;
}

void CBasePositionableObject::SetWidth(float width)
{
    m_width = width;
    m_halfWidth = m_width / 2.0f;
    m_halfHeight = m_height / 2.0f;
}

void CBasePositionableObject::SetHeight(float height)
{
    m_height = height;
    m_halfWidth = m_width / 2.0f;
    m_halfHeight = m_height / 2.0f;
}

void CBasePositionableObject::SetHorizontalAlignment(SPRITE_ALIGNMENT alignment)
{
    m_horizontalAlignment = alignment;
}

void CBasePositionableObject::SetVerticalAlignment(SPRITE_ALIGNMENT alignment)
{
    m_verticalAlignment = alignment;
}

void CBasePositionableObject::SetAlignment(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    m_horizontalAlignment = horizontal;
    m_verticalAlignment = vertical;
}

CVec3 CBasePositionableObject::GetPosition3() const
{
    return m_position;
}

CVec3 &CBasePositionableObject::GetPositionRef()
{
    return m_position;
}

CVec2 CBasePositionableObject::GetPosition() const
{
    return {m_position.x, m_position.y};
}

float &CBasePositionableObject::GetYRef()
{
    return m_position.y;
}

float &CBasePositionableObject::GetZRef()
{
    return m_position.z;
}

CVec2 CBasePositionableObject::GetScaledSize() const
{
    return {m_width * m_scaleX, m_height * m_scaleY};
}

float CBasePositionableObject::GetScaledWidth() const
{
    return m_width * m_scaleX;
}

float CBasePositionableObject::GetScaledHeight() const
{
    return m_height * m_scaleY;
}

void CBasePositionableObject::CalculateLocalMatrix()
{
    if (!m_dirty)
        return;
    CMatrix44 &m = m_worldMatrix;
    m.SetIdentity();
    m[12] = m_position.x;
    m[13] = m_position.y;
    if (m_angle != 0.0f)
    {
        const float radians = m_angle * kPi / 180.0f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        m[0] = c;
        m[1] = s;
        m[4] = -s;
        m[5] = c;
    }
    if (m_scaleX != 1.0f || m_scaleY != 1.0f)
    {
        for (int i = 0; i < 4; ++i)
        {
            m[i] *= m_scaleX;
            m[4 + i] *= m_scaleY;
        }
    }
    m_dirty = m_alwaysUpdate;
}

void CBasePositionableObject::UpdateWorldMatrix(bool force)
{
    if (!m_dirty)
        return;
    CalculateLocalMatrix();
    if (m_parent == nullptr)
        return;
    if (force || m_parent->m_dirty)
        m_parent->UpdateWorldMatrix(force);
    const CMatrix44 world = CMatrix44::Multiply(m_parent->m_worldMatrix, m_worldMatrix);
    m_worldMatrix = world;
}

void CBasePositionableObject::UpdateAllMatrices()
{
    UpdateWorldMatrix(false);
    for (CBasePositionableObject &child : m_children)
        child.UpdateAllMatrices();
}

void CBasePositionableObject::UpdateVerts()
{
}

void CBasePositionableObject::SetScaleUniform(float scale, bool allowNegative)
{
    if (scale < 0.0f && !allowNegative)
        scale = 0.0f;
    SetScale(scale, scale);
}

void CBasePositionableObject::SetAlwaysUpdate(bool alwaysUpdate)
{
    m_alwaysUpdate = alwaysUpdate;
    for (CBasePositionableObject &child : m_children)
        child.SetAlwaysUpdate(alwaysUpdate);
}

void CBasePositionableObject::OnDeleteChildren()
{
}

void CBasePositionableObject::RenderChildren()
{
    for (CBasePositionableObject &child : m_children)
        child.Render(true);
}

void CBasePositionableObject::SetParent(CBasePositionableObject *parent, bool atFront)
{
    if (parent == m_parent)
        return;
    Detach();
    if (parent != nullptr)
    {
        if (atFront)
            parent->AddChildAtFront(this);
        else
            parent->InsertChild(this, false);
        if (parent->m_alwaysUpdate)
            SetAlwaysUpdate(true);
    }
    SetDirty();
}

void CBasePositionableObject::AddChild(CBasePositionableObject *child)
{
    InsertChild(child, false);
}

void CBasePositionableObject::InsertChild(CBasePositionableObject *child, bool atFront)
{
    if (!PrepareChild(child))
        return;
    if (atFront)
        m_children.push_front(*child);
    else
        m_children.push_back(*child);
}

void CBasePositionableObject::RemoveChild(CBasePositionableObject *child)
{
    if (child != nullptr)
        child->Detach();
}

void CBasePositionableObject::SetDirty()
{
    if (m_dirty)
        return;
    m_dirty = true;
    for (CBasePositionableObject &child : m_children)
        child.SetDirty();
}

CVec3 CBasePositionableObject::GetWorldPosition()
{
    UpdateWorldMatrix(false);
    return {m_worldMatrix[12], m_worldMatrix[13], m_worldMatrix[14]};
}

CVec3 CBasePositionableObject::GetOffsetTo(CBasePositionableObject &other)
{
    return GetWorldPosition() - other.GetWorldPosition();
}

CVec2 CBasePositionableObject::GetAccumulatedScale() const
{
    CVec2 scale(m_scaleX, m_scaleY);
    for (const CBasePositionableObject *ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        scale *= CVec2(ancestor->m_scaleX, ancestor->m_scaleY);
    return scale;
}

CVec3 CBasePositionableObject::GetAccumulatedPosition() const
{
    if (m_parent == nullptr)
        return GetPosition3();
    return GetPosition3() + m_parent->GetAccumulatedPosition();
}

bool CBasePositionableObject::IsShownInHierarchy() const
{
    if (m_parent != nullptr && !m_parent->IsShownInHierarchy())
        return false;
    return m_shown;
}

const CBasePositionableObject *CBasePositionableObject::FindButtonDrawable() const
{
    for (const CBasePositionableObject *object = this; object != nullptr; object = object->m_parent)
        if (object->m_drawnByButton)
            return object;
    return nullptr;
}
