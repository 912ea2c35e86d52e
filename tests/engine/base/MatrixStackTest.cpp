/*
 * Checks a growable stack of matrices through its public fields: count, capacity, storage and the
 * top pointer into that storage. fillTo gives every slot values derived from its index, and
 * expectAllIntact recomputes them, so a matrix lost or moved during growth is noticed. The fixture
 * initialises the stack before each test and releases it afterwards.
 */
#include "engine/base/MatrixStack.h"

#include "Mat4Testing.h"

#include <gtest/gtest.h>

#include <string>

using engine::Mat4;
using engine::MatrixStack;
using mat4_testing::elements;
using mat4_testing::numbered;

namespace {

class MatrixStackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::matrixStackInit(&stack, 30)); }
    void TearDown() override { engine::matrixStackRelease(&stack); }

    // Push matrices numbered from the current count until the stack holds `count`.
    void fillTo(int count)
    {
        // Slot i receives 100 * i to 100 * i + 15, so no two slots share a value.
        while (stack.count < count) {
            Mat4 m = numbered(100.0f * stack.count);
            ASSERT_TRUE(engine::matrixStackPush(&stack, &m));
        }
    }

    void expectAllIntact()
    {
        for (int i = 0; i < stack.count; ++i)
            ASSERT_EQ(elements(stack.storage[i]), elements(numbered(100.0f * i))) << "slot " << i;
        // Growth can move the block, so top has to point into the current storage. Needs at least
        // one matrix, since an empty stack has a null top.
        EXPECT_EQ(stack.top, &stack.storage[stack.count - 1]);
    }

    MatrixStack stack;
};

TEST_F(MatrixStackTest, StartsEmptyWithItsCapacity)
{
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(MatrixStackTest, PushAndPopMoveTheTop)
{
    fillTo(3);
    expectAllIntact();
    EXPECT_TRUE(engine::matrixStackPop(&stack));
    EXPECT_EQ(stack.count, 2);
    EXPECT_EQ(stack.top, &stack.storage[1]);
}

TEST_F(MatrixStackTest, TheThirtiethMatrixGrowsTheStorageBy50KeepingEveryMatrix)
{
    fillTo(29);
    EXPECT_EQ(stack.capacity, 30);
    // Growth happens in the push that fills the last slot, not in the next one: 29 matrices leave
    // the capacity at 30, the thirtieth makes it 80, and the eightieth 130.
    fillTo(30);
    EXPECT_EQ(stack.capacity, 80);
    expectAllIntact();
    fillTo(80);
    EXPECT_EQ(stack.capacity, 130);
    expectAllIntact();
}

TEST_F(MatrixStackTest, PushingTheTopItselfSurvivesGrowth)
{
    fillTo(29);
    // Copied by value, because the address in top may no longer be valid after the growing push.
    Mat4 expected = *stack.top;
    ASSERT_TRUE(engine::matrixStackPush(&stack, stack.top)); // the block is replaced here
    EXPECT_EQ(stack.capacity, 80);
    EXPECT_EQ(elements(*stack.top), elements(expected));
}

TEST_F(MatrixStackTest, PopNeverRemovesTheBaseMatrix)
{
    fillTo(1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine::matrixStackPop(&stack));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("pop ignored"), std::string::npos) << output;
    EXPECT_EQ(stack.count, 1);
    expectAllIntact();
}

TEST_F(MatrixStackTest, PopOfAnEmptyStackChangesNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine::matrixStackPop(&stack));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(MatrixStackTest, ReleaseZeroesEveryField)
{
    fillTo(2);
    // TearDown releases the stack a second time, so releasing an already released stack must work
    // too.
    engine::matrixStackRelease(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.storage, nullptr);
}

} // namespace
