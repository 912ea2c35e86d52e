/*
 * Checks the three matrix stacks behind the model-view, projection and texture modes, which are
 * global state shared by all calls. Load, multiply, push and pop act on the current mode's stack,
 * while getMatrix reads the top of whichever mode it is given. Stacks are set up as identities on
 * first use and dropped by freeMatrixStacks, after which model-view is current again. The last
 * tests cover scopes, which put a caller's matrix on top of the model-view stack until they are
 * closed with the value beginModelView returned.
 */
#include "engine/base/MatrixStacks.h"

#include "Mat4Testing.h"

#include <gtest/gtest.h>

#include <string>

using engine::Mat4;
using mat4_testing::elements;
using mat4_testing::identity;
using mat4_testing::numbered;

namespace {

constexpr unsigned int kModes[] = {engine::MATRIX_MODE_MODELVIEW, engine::MATRIX_MODE_PROJECTION,
                                   engine::MATRIX_MODE_TEXTURE};

// Every case starts from freed stacks, as after a GL state invalidation.
class MatrixStacksTest : public ::testing::Test {
protected:
    void SetUp() override { engine::freeMatrixStacks(); }
    // The stacks outlive the fixture, so they are freed afterwards as well, to keep one test's
    // state from reaching the next.
    void TearDown() override { engine::freeMatrixStacks(); }

    // Reads by mode without selecting it, so checking a stack doesn't alter which one is current.
    // For an unknown mode the result stays a zero matrix.
    static Mat4 top(unsigned int mode)
    {
        Mat4 m;
        engine::getMatrix(mode, &m);
        return m;
    }

    // Runs `action` and returns what it logged.
    template <typename Action>
    static std::string logged(Action action)
    {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(MatrixStacksTest, FirstUseGivesEveryStackAnIdentity)
{
    for (unsigned int mode : kModes)
        EXPECT_EQ(elements(top(mode)), elements(identity())) << std::hex << mode;
}

TEST_F(MatrixStacksTest, ModelViewIsCurrentAfterSetUp)
{
    const Mat4 m = numbered(1);
    // No mode has been selected, so where this load lands shows the default.
    engine::loadMatrix(&m);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(m));
}

TEST_F(MatrixStacksTest, EachModeSelectsItsOwnStack)
{
    for (unsigned int mode : kModes) {
        engine::setMatrixMode(mode);
        // The mode's own number seeds the matrix, giving each stack different contents. Reading
        // starts only after all loads, so a stack shared by two modes would show the later load.
        const Mat4 m = numbered(static_cast<float>(mode));
        engine::loadMatrix(&m);
    }
    for (unsigned int mode : kModes)
        EXPECT_EQ(elements(top(mode)), elements(numbered(static_cast<float>(mode))));
}

TEST_F(MatrixStacksTest, UnknownModesChangeNothing)
{
    // Projection is selected first, so that an unknown mode falling back to model-view would be
    // noticed.
    engine::setMatrixMode(engine::MATRIX_MODE_PROJECTION);
    engine::setMatrixMode(0x1703);
    const Mat4 m = numbered(1);
    engine::loadMatrix(&m);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_PROJECTION)), elements(m));
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(identity()));

    // Prefilled with recognisable values, because an unknown mode has to leave the caller's matrix
    // as it was.
    Mat4 untouched = numbered(50);
    engine::getMatrix(0x1703, &untouched);
    EXPECT_EQ(elements(untouched), elements(numbered(50)));
}

TEST_F(MatrixStacksTest, LoadIdentityAndMultiplyWorkOnTheTop)
{
    const Mat4 a = numbered(1);
    const Mat4 b = mat4_testing::general();
    Mat4 expected;
    // The current top is the left operand and the new matrix the right one, so the newly
    // multiplied transform is applied to points first.
    engine::mat4Multiply(&expected, &a, &b);

    engine::loadMatrix(&a);
    engine::multiplyMatrix(&b);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(expected));
    engine::loadIdentityMatrix();
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(identity()));
}

TEST_F(MatrixStacksTest, PushCopiesTheTopAndPopRestoresIt)
{
    const Mat4 outer = numbered(1);
    engine::loadMatrix(&outer);
    engine::pushMatrix();
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(outer));
    const Mat4 inner = numbered(2);
    // Replaces only the pushed copy, so the pop has to bring back the outer matrix.
    engine::loadMatrix(&inner);
    engine::popMatrix();
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(outer));
}

TEST_F(MatrixStacksTest, DeepNestingPastTheFirstBlocksKeepsEveryMatrix)
{
    constexpr int kDepth = 100;
    // Each level pushes a copy and overwrites it with its own number, ending with 101 matrices
    // including the base identity. The way back down can then check every one of them.
    for (int level = 1; level <= kDepth; ++level) {
        engine::pushMatrix();
        const Mat4 m = numbered(static_cast<float>(level));
        engine::loadMatrix(&m);
    }
    for (int level = kDepth; level >= 1; --level) {
        ASSERT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)),
                  elements(numbered(static_cast<float>(level))));
        engine::popMatrix();
    }
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(identity()));
}

TEST_F(MatrixStacksTest, PoppingTheBaseMatrixLogsAndKeepsIt)
{
    for (unsigned int mode : kModes) {
        engine::setMatrixMode(mode);
        std::string output = logged([] { engine::popMatrix(); });
        EXPECT_NE(output.find("pop ignored"), std::string::npos) << output;
        EXPECT_EQ(elements(top(mode)), elements(identity()));
        // A balanced push and pop shows that the ignored pop didn't upset the stack's count or
        // top.
        engine::pushMatrix(); // the stack still works afterwards
        engine::popMatrix();
        EXPECT_EQ(elements(top(mode)), elements(identity()));
    }
}

TEST_F(MatrixStacksTest, PoppingBeforeSetUpLogsAndSetsNothingUp)
{
    // Nothing has used the stacks since SetUp freed them, so this pop finds none to work on.
    std::string output = logged([] { engine::popMatrix(); });
    EXPECT_NE(output.find("not set up"), std::string::npos) << output;
    // Set-up afterwards is the ordinary one: identity on every stack, model-view current.
    const Mat4 m = numbered(1);
    engine::loadMatrix(&m);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(m));
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_PROJECTION)), elements(identity()));
}

TEST_F(MatrixStacksTest, FreedStacksComeBackAsIdentities)
{
    // Leaves three traces behind: a selected mode, a loaded matrix and an unmatched push. Freeing
    // must clear them all.
    engine::setMatrixMode(engine::MATRIX_MODE_PROJECTION);
    const Mat4 m = numbered(1);
    engine::loadMatrix(&m);
    engine::pushMatrix();
    engine::freeMatrixStacks();

    // This read is the first use after freeing and sets the stacks up again.
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_PROJECTION)), elements(identity()));
    engine::loadMatrix(&m); // model-view is current again
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(m));
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_PROJECTION)), elements(identity()));
}

// ---- model-view scopes -----------------------------------------------------------

TEST_F(MatrixStacksTest, AScopesMatrixIsTheModelViewTopUntilItCloses)
{
    const Mat4 base = numbered(1);
    engine::loadMatrix(&base);
    // Another mode is selected before the scopes open, so the reads below show that a scope
    // reaches the model-view stack regardless of the current mode.
    engine::setMatrixMode(engine::MATRIX_MODE_PROJECTION);
    const Mat4 outer = numbered(20);
    const Mat4 inner = numbered(40);
    // The returned value records what was in force before the scope and must go back to
    // endModelView. Nested scopes therefore close in reverse order, the inner one first.
    const engine::ModelViewScope beforeOuter = engine::beginModelView(&outer);
    const engine::ModelViewScope beforeInner = engine::beginModelView(&inner);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(inner));
    engine::endModelView(beforeInner);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(outer)) << "read only now";
    engine::endModelView(beforeOuter);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(base));
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_PROJECTION)), elements(identity()));
}

TEST_F(MatrixStacksTest, InsideAScopeEveryOperationWorksOnItsMatrix)
{
    const Mat4 scoped = numbered(1);
    const Mat4 b = mat4_testing::general();
    Mat4 product;
    // Worked out separately, as the scope's matrix times b, to compare with what multiplyMatrix
    // does inside the scope.
    engine::mat4Multiply(&product, &scoped, &b);
    const Mat4 loaded = numbered(30);

    const engine::ModelViewScope outer = engine::beginModelView(&scoped);
    engine::pushMatrix(); // a copy of the scope's matrix
    engine::multiplyMatrix(&b);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(product));
    // The multiplication touched only the pushed copy, so the scope's own matrix is on top again.
    engine::popMatrix();
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(scoped));
    engine::loadMatrix(&loaded); // replaces the pushed copy, not the caller's matrix
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(loaded));
    // The scope's matrix is passed by pointer, yet loading inside the scope must not write through
    // to it.
    EXPECT_EQ(elements(scoped), elements(numbered(1)));
    engine::setMatrixMode(engine::MATRIX_MODE_PROJECTION);
    engine::loadMatrix(&b); // another mode's stack is left to it
    // Closes the scope while projection is current, so ending must act on model-view without
    // disturbing the matrix just loaded for projection.
    engine::endModelView(outer);

    // Everything loaded inside the scope is gone, and the identity from before it is back.
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(identity()));
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_PROJECTION)), elements(b));
}

TEST_F(MatrixStacksTest, AScopeMakesTheModelViewStackCurrent)
{
    engine::setMatrixMode(engine::MATRIX_MODE_TEXTURE);
    const Mat4 scoped = numbered(1);
    const Mat4 loaded = numbered(30);
    // Opening the scope also switches the current mode away from texture, so the load that follows
    // needs no setMatrixMode.
    const engine::ModelViewScope outer = engine::beginModelView(&scoped);
    engine::loadMatrix(&loaded);
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_MODELVIEW)), elements(loaded));
    // Still an identity, which shows that the load didn't go to the previously selected stack.
    EXPECT_EQ(elements(top(engine::MATRIX_MODE_TEXTURE)), elements(identity()));
    engine::endModelView(outer);
}

} // namespace
