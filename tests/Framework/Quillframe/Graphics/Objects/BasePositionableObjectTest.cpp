/*
 * Checks the scene-graph node through small trees, looking at child order, parent pointers, dirty
 * flags and matrices. A node caches its world matrix; moving or reparenting it marks it and its
 * descendants dirty, and updating the matrices or asking for a world position clears the flags
 * again, ancestors first. Destroying a parent only detaches its children, whereas DeleteChildren
 * deletes them, so objects on the stack must be removed before that call.
 */
#include "Graphics/Objects/BasePositionableObject.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Object = CBasePositionableObject;

// Collects addresses in list order, so a comparison checks both which objects are children and
// where they stand.
std::vector<const Object *> Children(const Object &parent)
{
    std::vector<const Object *> children;
    for (const Object &child : parent.GetChildren())
        children.push_back(&child);
    return children;
}

// Clears every dirty flag of a tree by bringing its matrices up to date.
void Settle(Object &root)
{
    root.UpdateAllMatrices();
}

TEST(BasePositionableObjectTest, FreshObjectIsShownDirtyAndIdentity)
{
    Object object;
    EXPECT_TRUE(object.IsShown());
    EXPECT_TRUE(object.IsDirty());
    EXPECT_EQ(object.GetObjectType(), eBaseObjectType_None);
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_FALSE(object.is_linked());
    object.UpdateWorldMatrix(false);
    EXPECT_EQ(object.GetMatrix(), CMatrix44());
    EXPECT_FALSE(object.IsDirty());
}

TEST(BasePositionableObjectTest, AngleAndScaleMapPointsAsTheMatrixExamplesSay)
{
    Object object;
    object.SetAngle(90.0f);
    object.SetScale(2.0f, 1.0f);
    object.UpdateWorldMatrix(false);
    // Scale comes before rotation: (1, 0) is scaled to (2, 0) and then turned to (0, 2). The other
    // order would give (0, 1).
    const CVec2 p = object.GetMatrix().TransformPoint(CVec2(1.0f, 0.0f));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);

    Object parent;
    parent.SetPosition(10.0f, 0.0f);
    parent.SetAngle(90.0f);
    Object child;
    child.SetPosition(5.0f, 0.0f);
    parent.AddChild(&child);
    // The parent turns the child's (5, 0) into (0, 5) and then adds its own (10, 0), giving (10,
    // 5).
    const CVec3 world = child.GetWorldPosition();
    EXPECT_NEAR(world.x, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(world.y, 5.0f);
    EXPECT_EQ(world.z, 0.0f);
}

TEST(BasePositionableObjectTest, LocalMatrixElementsAreBitExact)
{
    Object object;
    object.SetPosition(3.0f, -4.0f, 7.0f);
    object.SetAngle(30.0f);
    object.SetScale(2.0f, 0.5f);
    object.UpdateWorldMatrix(false);
    // The comparison below is exact, so this must repeat the same float constant and order of
    // operations as the matrix code; an equivalent formula may differ in the last bit.
    const float r = 30.0f * 3.14159274f / 180.0f;
    // Elements 0 and 1 hold the scaled x axis, 4 and 5 the scaled y axis, 12 and 13 the
    // translation. Element 14 stays 0 although z is 7.
    const float expected[16] = {std::cos(r) * 2.0f, std::sin(r) * 2.0f, 0, 0, -std::sin(r) * 0.5f,
                                std::cos(r) * 0.5f, 0, 0, 0, 0, 1, 0, 3.0f, -4.0f, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(object.GetMatrix()[i], expected[i]) << i;
}

TEST(BasePositionableObjectTest, ZTakesNoPartInTheMatrix)
{
    Object a;
    Object b;
    a.SetPosition(4.0f, 5.0f, 0.0f);
    b.SetPosition(4.0f, 5.0f, 99.0f);
    a.UpdateWorldMatrix(false);
    b.UpdateWorldMatrix(false);
    EXPECT_EQ(a.GetMatrix(), b.GetMatrix());
    EXPECT_EQ(b.GetPosition3().z, 99.0f);
}

TEST(BasePositionableObjectTest, SizeSettersKeepHalvesAndLeaveTheMatrixClean)
{
    Object object;
    // A fresh object is dirty, so without this the IsDirty check below could not tell whether the
    // size setters touch the flag.
    Settle(object);
    object.SetSize(10.0f, 4.0f);
    EXPECT_EQ(object.GetHalfWidth(), 5.0f);
    EXPECT_EQ(object.GetHalfHeight(), 2.0f);
    object.SetWidth(6.0f);
    EXPECT_EQ(object.GetHalfWidth(), 3.0f);
    EXPECT_EQ(object.GetHalfHeight(), 2.0f);
    object.SetHeight(1.0f);
    EXPECT_EQ(object.GetHalfHeight(), 0.5f);
    EXPECT_FALSE(object.IsDirty());
    object.SetScale(2.0f, 3.0f);
    // Size 6 by 1 times scale 2 by 3.
    EXPECT_EQ(object.GetScaledSize(), CVec2(12.0f, 3.0f));
}

TEST(BasePositionableObjectTest, SetParentMovesToTheBackAndMarksTheSubtreeDirty)
{
    Object first;
    Object second;
    Object a;
    Object b;
    Object grandchild;
    first.AddChild(&a);
    first.AddChild(&b);
    a.AddChild(&grandchild);
    second.AddChild(new Object); // an existing child stays in front
    Settle(first);
    Settle(second);

    // Same parent: keeps its place.
    a.SetParent(&first);
    EXPECT_EQ(Children(first), (std::vector<const Object *>{&a, &b}));
    EXPECT_FALSE(a.IsDirty());

    // Only a is moved, but the grandchild's world matrix depends on it, so both have to become
    // dirty.
    a.SetParent(&second);
    EXPECT_EQ(Children(first), (std::vector<const Object *>{&b}));
    ASSERT_EQ(Children(second).size(), 2u);
    EXPECT_EQ(Children(second)[1], &a);
    EXPECT_EQ(a.GetParent(), &second);
    EXPECT_TRUE(a.IsDirty());
    EXPECT_TRUE(grandchild.IsDirty());

    // The second argument puts the child at the front of the list instead of the back.
    b.SetParent(&second, true);
    EXPECT_EQ(Children(second)[0], &b);
    EXPECT_TRUE(first.GetChildren().empty());

    b.SetParent(nullptr);
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_FALSE(b.is_linked());
    // DeleteChildren calls delete on each child, and a lives on the stack, so it has to leave
    // first. Only the child made with new is left to delete.
    second.RemoveChild(&a);
    second.DeleteChildren();
}

TEST(BasePositionableObjectTest, AddingAChildWithAParentMovesIt)
{
    Object oldParent;
    Object newParent;
    Object child;
    oldParent.AddChild(&child);
    // No RemoveChild is needed first: adding takes the child out of its old parent's list, so it
    // is never in two lists.
    newParent.AddChildAtFront(&child);
    EXPECT_TRUE(oldParent.GetChildren().empty());
    EXPECT_EQ(Children(newParent), (std::vector<const Object *>{&child}));
    newParent.RemoveChild(&child);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_TRUE(newParent.GetChildren().empty());
    // A null child is ignored by both calls.
    newParent.RemoveChild(nullptr);
    newParent.AddChild(nullptr);
    EXPECT_TRUE(newParent.GetChildren().empty());
}

TEST(BasePositionableObjectTest, AddChildBeforeAndAfterPlaceNextToTheSibling)
{
    Object parent;
    Object a, b, c, d, e;
    Object stranger;
    parent.AddChild(&a);
    parent.AddChild(&b);
    parent.AddChildBefore(&c, &b);
    parent.AddChildAfter(&d, &b); // b is last: appended
    parent.AddChildAfter(&e, &a);
    // The list grows as a b, then a c b, then a c b d, then a e c b d.
    EXPECT_EQ(Children(parent), (std::vector<const Object *>{&a, &e, &c, &b, &d}));

    // A sibling of another parent: the child is appended, never left half attached.
    Object orphan;
    parent.AddChildBefore(&orphan, &stranger);
    EXPECT_EQ(Children(parent).back(), &orphan);
    EXPECT_EQ(orphan.GetParent(), &parent);
}

TEST(BasePositionableObjectTest, DestroyingAParentLeavesChildrenAliveParentlessAndInNoList)
{
    Object child1;
    Object child2;
    Object grandparent;
    // The callback lambda captures nothing, so the list it fills has to be static. Clearing it
    // keeps repeated runs in one process independent.
    static std::vector<Object *> destroyed;
    destroyed.clear();
    {
        Object parent;
        parent.SetDestroyCallback([](Object *object) { destroyed.push_back(object); });
        grandparent.AddChild(&parent);
        parent.SetPosition(100.0f, 0.0f);
        parent.AddChild(&child1);
        parent.AddChild(&child2);
        child1.SetPosition(1.0f, 2.0f);
        // Settling caches 100 + 1 = 101 as the world x of child1. The check after the scope
        // therefore fails unless the parent's destruction also makes the child's matrix dirty.
        Settle(grandparent);
        ASSERT_EQ(child1.GetWorldPosition(), CVec3(101.0f, 2.0f, 0.0f));
        ASSERT_EQ(destroyed.size(), 0u);
    }
    // The callback was set on the parent alone and must run exactly once.
    EXPECT_EQ(destroyed.size(), 1u);
    for (Object *child : {&child1, &child2})
    {
        EXPECT_EQ(child->GetParent(), nullptr);
        EXPECT_FALSE(child->is_linked());
    }
    // The orphan's matrix no longer includes the old parent.
    EXPECT_EQ(child1.GetWorldPosition(), CVec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(grandparent.GetChildren().empty());

    // An orphan can join a new tree.
    grandparent.AddChild(&child1);
    EXPECT_EQ(Children(grandparent), (std::vector<const Object *>{&child1}));
    grandparent.RemoveChild(&child1);
}

TEST(BasePositionableObjectTest, DestroyingAChildTakesItOutOfItsParent)
{
    Object parent;
    Object keep;
    {
        // Destroyed at the end of the inner scope while still attached; its destructor has to
        // unlink it, or the parent's list would hold a dangling node.
        Object gone;
        parent.AddChild(&gone);
        parent.AddChild(&keep);
    }
    EXPECT_EQ(Children(parent), (std::vector<const Object *>{&keep}));
    parent.RemoveChild(&keep);
}

TEST(BasePositionableObjectTest, DeleteChildrenDeletesTheWholeSubtree)
{
    // Static because member functions of a local class cannot use the automatic variables of the
    // enclosing function.
    static int deleted = 0;
    struct Counted : Object
    {
        ~Counted() override { ++deleted; }
    };
    struct Root : Object
    {
        void OnDeleteChildren() override { hookCalled = true; }
        bool hookCalled = false;
    };
    deleted = 0;
    Root root;
    auto *a = new Counted;
    auto *b = new Counted;
    root.AddChild(a);
    root.AddChild(b);
    a->AddChild(new Counted);
    a->AddChild(new Counted);
    b->AddChild(new Counted);
    root.DeleteChildren();
    // Two children and three grandchildren; the root itself is on the stack and is not counted.
    EXPECT_EQ(deleted, 5);
    EXPECT_TRUE(root.hookCalled);
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(BasePositionableObjectTest, DirtyWalkReachesEveryDescendant)
{
    Object root;
    Object child;
    Object grandchild;
    root.AddChild(&child);
    child.AddChild(&grandchild);
    Settle(root);
    ASSERT_FALSE(grandchild.IsDirty());
    root.MoveBy(1.0f, 2.0f);
    EXPECT_TRUE(child.IsDirty());
    EXPECT_TRUE(grandchild.IsDirty());
    // Updating a leaf brings its ancestors up to date first.
    EXPECT_FLOAT_EQ(grandchild.GetWorldPosition().y, 2.0f);
    // Asking the grandchild for its position also cleaned the root, because the update starts at
    // the topmost ancestor.
    EXPECT_FALSE(root.IsDirty());
    child.RemoveChild(&grandchild);
    root.RemoveChild(&child);
}

TEST(BasePositionableObjectTest, AlwaysUpdateKeepsRecomputingIncludingLaterChildren)
{
    Object root;
    Object child;
    root.AddChild(&child);
    // Set between the two AddChild calls on purpose: the flag must spread to the child already
    // attached and be inherited by the one added afterwards.
    root.SetAlwaysUpdate(true);
    Object later;
    root.AddChild(&later);
    Settle(root);
    for (const Object *object : {&root, &child, &later})
    {
        EXPECT_TRUE(object->GetAlwaysUpdate());
        // Settle would normally clear the flag; an object set to always update stays dirty, so its
        // matrix is computed again next time.
        EXPECT_TRUE(object->IsDirty());
    }
    Object adopted;
    adopted.SetParent(&child);
    EXPECT_TRUE(adopted.GetAlwaysUpdate());
    adopted.SetParent(nullptr);
    root.RemoveChild(&child);
    root.RemoveChild(&later);
}

TEST(BasePositionableObjectTest, ScaleUniformClampsNegativeUnlessAllowed)
{
    Object object;
    object.SetScaleUniform(-1.0f, false);
    EXPECT_EQ(object.GetScale(), CVec2(0.0f, 0.0f));
    object.SetScaleUniform(-1.0f, true);
    EXPECT_EQ(object.GetScale(), CVec2(-1.0f, -1.0f));
}

TEST(BasePositionableObjectTest, HiddenAncestorsHideButDoNotStopProcessing)
{
    struct Counting : Object
    {
        // Does not call the children, so the leaf's 0.5 shows that ProcessAll walks the tree by
        // itself, through hidden nodes too.
        void Process(const float &dt) override { processed += dt; }
        void Render(bool withChildren) override
        {
            // Returning before Object::Render also skips the children, which is how a hidden node
            // hides its whole subtree. The check comes before the counter so that only real draws
            // are counted.
            if (!m_shown)
                return;
            ++rendered;
            Object::Render(withChildren);
        }
        float processed = 0.0f;
        int rendered = 0;
    };
    Counting root;
    Counting middle;
    Counting leaf;
    root.AddChild(&middle);
    middle.AddChild(&leaf);
    middle.SetShown(false);
    EXPECT_FALSE(leaf.IsShownInHierarchy());
    // IsShown reports the object's own flag, which hiding an ancestor leaves alone;
    // IsShownInHierarchy takes the ancestors into account.
    EXPECT_TRUE(leaf.IsShown());
    EXPECT_TRUE(root.IsShownInHierarchy());
    root.ProcessAll(0.5f);
    EXPECT_EQ(leaf.processed, 0.5f);
    root.Render(true);
    EXPECT_EQ(root.rendered, 1);
    EXPECT_EQ(middle.rendered, 0);
    EXPECT_EQ(leaf.rendered, 0);
    middle.RemoveChild(&leaf);
    root.RemoveChild(&middle);
}

TEST(BasePositionableObjectTest, AccumulatedValuesAndOffsets)
{
    Object root;
    Object child;
    root.SetPosition(10.0f, 20.0f, 1.0f);
    root.SetScale(2.0f, 3.0f);
    child.SetPosition(1.0f, 1.0f, 1.0f);
    child.SetScale(0.5f, 2.0f);
    root.AddChild(&child);
    // Scales multiply along the chain, 2 * 0.5 and 3 * 2, while the accumulated position is a
    // plain sum, 10 + 1 and 20 + 1, with z included.
    EXPECT_EQ(child.GetAccumulatedScale(), CVec2(1.0f, 6.0f));
    EXPECT_EQ(child.GetAccumulatedPosition(), CVec3(11.0f, 21.0f, 2.0f));
    // World position honours the parent's scale; the accumulated position does not.
    EXPECT_EQ(child.GetWorldPosition(), CVec3(12.0f, 23.0f, 0.0f));
    // The offset is the difference of world positions, (12, 23) minus (10, 20).
    EXPECT_EQ(child.GetOffsetTo(root), CVec3(2.0f, 3.0f, 0.0f));
    root.RemoveChild(&child);
}

TEST(BasePositionableObjectTest, BaseHitTestLogsAndMisses)
{
    // Created before the call so that the line logged by HitTest is caught.
    CLogCapture capture;
    Object object;
    EXPECT_FALSE(object.HitTest(CVec2(0.0f, 0.0f), 1.0f));
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("Fallen into blank base HitTest(CVec2, float)"), std::string::npos);
}

TEST(BasePositionableObjectTest, AnObjectCannotBecomeItsOwnAncestor)
{
    Object root;
    Object child;
    root.AddChild(&child);
    // Both the two-node loop and the self-parenting below must be refused and leave the tree as it
    // was. A cycle would keep the recursive walks over parents and children from ending.
    child.AddChild(&root);
    root.AddChild(&root);
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(Children(root), (std::vector<const Object *>{&child}));
    EXPECT_TRUE(child.GetChildren().empty());
    root.RemoveChild(&child);
}
}
