/*
 * Checks that a pop gives back the matrix saved by the matching push, however the current one was
 * changed through GetCurrent in between, and that a pop without a push leaves it alone.
 */
#include "Graphics/Render/MatrixStack.h"

#include <gtest/gtest.h>

namespace
{
// The offsets go in elements 12 and 13, the translation slots of a column-major matrix.
CMatrix44 Translation(float x, float y)
{
    CMatrix44 m;
    m[12] = x;
    m[13] = y;
    return m;
}

TEST(MatrixStackTest, PopRestoresTheMatrixBeforeThePush)
{
    CMatrixStack stack;
    stack.GetCurrent() = Translation(3, 4);
    stack.Push();
    EXPECT_EQ(stack.GetCurrent(), Translation(3, 4));
    stack.GetCurrent().MakeOrtho(0, 320, 480, 0, 100, -100);
    stack.Pop();
    EXPECT_EQ(stack.GetCurrent(), Translation(3, 4));
    EXPECT_EQ(stack.GetDepth(), 0u);
}

TEST(MatrixStackTest, UnmatchedPopsChangeNothing)
{
    CMatrixStack fresh;
    fresh.Pop();
    EXPECT_EQ(fresh.GetCurrent(), CMatrix44());

    CMatrixStack stack;
    stack.GetCurrent() = Translation(1, 0);
    stack.Push();
    stack.GetCurrent() = Translation(2, 0);
    stack.Push();
    stack.GetCurrent() = Translation(3, 0);
    stack.Pop();
    EXPECT_EQ(stack.GetCurrent(), Translation(2, 0));
    stack.Pop();
    EXPECT_EQ(stack.GetCurrent(), Translation(1, 0));
    // Both pushes are undone by now, so this pop must leave the bottom matrix.
    stack.Pop();
    EXPECT_EQ(stack.GetCurrent(), Translation(1, 0));
}
}
