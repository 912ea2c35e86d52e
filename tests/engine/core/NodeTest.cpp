/*
 * Exercises Node through small trees of Probe nodes, which write to one shared log when drawn and
 * to another when they enter, exit or are cleaned up. The fixture owns both logs, a scheduler, a
 * dispatcher and one reference to every probe that make returns, so tests can work with bare
 * pointers. Drawing tests build a tree, call visit, which clears the draw log and walks the root,
 * and then compare the log or the matrices the probes saved. Lifecycle tests enter and exit nodes
 * by hand or under a running root, and move time on only by calling update on a scheduler. Matrix
 * elements are read in column-major order, where 12, 13 and 14 are the translation.
 */
#include "engine/core/Node.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MatrixStacks.h"
#include "engine/base/PoolManager.h"
#include "engine/core/NodeEventGraph.h"
#include "engine/core/Scheduler.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/render/GLProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using engine::Color3B;
using engine::EventDispatcher;
using engine::Mat4;
using engine::Node;
using engine::Point;
using engine::Scheduler;
using engine::Size;

namespace {

using Log = std::vector<std::string>;

// A node that records what the scene graph does to it.
class Probe : public Node {
public:
    Probe(std::string name, Log* drawn, Log* events) : _name(std::move(name)), _drawn(drawn), _events(events)
    {
    }

    // The renderer argument stays unused, since the fixture's visit passes null for it. Everything
    // a test needs is copied into the probe, because the matrix reference and the stack are only
    // known to be right during the draw.
    void draw(engine::CommandRenderer*, const Mat4& transform, bool transformUpdated) override
    {
        _drawn->push_back(_name);
        lastTransform = transform;
        lastUpdated = transformUpdated;
        // Read here and not after the visit, because the stack is back at its earlier top once the
        // walk has ended.
        engine::getMatrix(engine::MATRIX_MODE_MODELVIEW, &stackTopAtDraw);
    }
    void onEnter() override
    {
        // The base call comes first and enters the children, so their entries reach the log before
        // this node's own.
        Node::onEnter();
        record("enter", onEnterHook);
    }
    void onExit() override
    {
        // As on entering, the base call lets the children exit and log before this node does.
        Node::onExit();
        record("exit", onExitHook);
    }
    void cleanup() override
    {
        Node::cleanup();
        // A null pointer converts to an empty std::function, so record logs the entry and calls
        // nothing.
        record("cleanup", nullptr);
    }
    // Counted apart from updates, because a selector timer and the per-frame update are scheduled
    // by different calls and start on different frames.
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }

    const std::string& name() const { return _name; }

    // The values of the latest draw. A visit that skips the node leaves them as they were, so a
    // test should first know from the draw log that the node was drawn.
    Mat4 lastTransform;
    bool lastUpdated = false;
    /// The model-view stack's top, as drawing code that reads the stack sees it.
    Mat4 stackTopAtDraw;
    int ticks = 0;
    int updates = 0;
    // Run at the end of onEnter, after the base work and the log entry, so whatever the hook
    // causes is logged after this node's own entry. Tests capture locals by reference here, so a
    // hook must not fire after the test body has ended.
    std::function<void()> onEnterHook;
    std::function<void()> onExitHook;

private:
    // Logs before it calls the hook. The other way round, a hook that removes a sibling would put
    // the sibling's entry ahead of the one that triggered it.
    void record(const char* what, const std::function<void()>& hook)
    {
        _events->push_back(std::string(what) + ":" + _name);
        if (hook)
            hook();
    }

    std::string _name;
    // Both logs are borrowed and written without a null check, so they must outlive the probe. The
    // fixture ensures this by dropping its nodes in TearDown, while its log members still exist.
    Log* _drawn;
    Log* _events;
};

Mat4 identity()
{
    Mat4 m;
    engine::mat4Identity(&m);
    return m;
}

class NodeTest : public ::testing::Test {
protected:
    // The fixture holds the creation reference of both objects and gives it up in TearDown. The
    // dispatcher only borrows the graph, which is a plain member of the fixture.
    void SetUp() override
    {
        scheduler = new Scheduler();
        dispatcher = new EventDispatcher();
        dispatcher->setNodeGraph(&graph);
    }

    void TearDown() override
    {
        // Nodes go first, because destroying one takes its callbacks and listeners out of the
        // scheduler and dispatcher, which must still exist then.
        owned.clear();
        // No main loop runs here to drain the pool, so autoreleased nodes and listeners are
        // dropped by hand, still ahead of the dispatcher and scheduler.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        dispatcher->setNodeGraph(nullptr);
        dispatcher->release();
        scheduler->release();
    }

    /// A probe kept alive by the fixture, on the fixture's scheduler and dispatcher.
    Probe* make(const std::string& name)
    {
        auto* probe = new Probe(name, &drawn, &events);
        // Set before the test can schedule anything, because replacing a scheduler drops the
        // callbacks registered with the old one.
        probe->setScheduler(scheduler);
        probe->setEventDispatcher(dispatcher);
        owned.pushBack(probe);
        // The vector has taken its own reference, so this gives up the one from new and leaves a
        // count of 1. Released before the push, the probe would be destroyed.
        probe->release();
        return probe;
    }

    /// A root that runs, as a scene would.
    Probe* makeRunningRoot()
    {
        Probe* root = make("root");
        root->onEnter();
        root->onEnterTransitionDidFinish();
        // Drops the root's own enter entry, so a test's expected log starts with what the test
        // itself causes.
        events.clear();
        return root;
    }

    // With parentUpdated true the walk treats every matrix as changed. Passing false leaves only
    // the changes the nodes noted themselves, which is how tests find out whether a setter marked
    // its node.
    void visit(Node* root, bool parentUpdated = true)
    {
        drawn.clear();
        root->visit(nullptr, identity(), parentUpdated);
    }

    Scheduler* scheduler = nullptr;
    EventDispatcher* dispatcher = nullptr;
    engine::NodeEventGraph graph;
    engine::Vector<Node*> owned;
    Log drawn;
    Log events;
};

// ---- creation ----------------------------------------------------------------

TEST_F(NodeTest, CreateGivesAnAutoreleasedNodeWithItsDefaults)
{
    Node* node = Node::create();
    ASSERT_NE(node, nullptr);
    // The single reference is the one the autorelease pool will drop, so the test must not release
    // the node itself.
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(node->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(node->getDescription(), "<Node | Tag = -1>");
    node->setTag(42);
    EXPECT_EQ(node->getDescription(), "<Node | Tag = 42>");
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(node->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    // This node did not come from make, so it shows that create supplies a scheduler and a
    // dispatcher without help from the fixture.
    EXPECT_NE(node->getScheduler(), nullptr);
    EXPECT_NE(node->getEventDispatcher(), nullptr);
}

TEST_F(NodeTest, AliasSlotsForwardToTheirOperations)
{
    Node* parent = make("parent");
    Node* node = make("node");
    parent->addChild(node);
    // The offset keeps the world transform different from the parent transform: the node itself
    // stays at x 0, so its local tx is 0 and its world tx is 5. An alias wired to the wrong one of
    // the two would show.
    parent->setPosition(Point(5, 7));
    node->setContentSize(Size(10, 20));

    node->setLocalZOrderAlias(3);
    EXPECT_EQ(node->getLocalZOrder(), 3);
    EXPECT_EQ(node->getLocalZOrderAlias(), 3);
    node->setPositionZAlias(2.5f);
    EXPECT_EQ(node->getPositionZ(), 2.5f);
    EXPECT_EQ(node->getPositionZAlias(), 2.5f);
    node->setRotationSkewXAlias(30.0f);
    EXPECT_EQ(node->getRotationSkewX(), 30.0f);
    EXPECT_EQ(node->getRotationSkewXAlias(), 30.0f);
    node->setRotationSkewYAlias(45.0f);
    EXPECT_EQ(node->getRotationSkewY(), 45.0f);
    EXPECT_EQ(node->getRotationSkewYAlias(), 45.0f);

    const engine::Rect box = node->getBoundingBox();
    const engine::Rect alias = node->getBoundingBoxAlias();
    EXPECT_EQ(alias.origin, box.origin);
    EXPECT_EQ(alias.size, box.size);
    // Exact comparison is right here, as both calls derive their result from the same unchanged
    // fields.
    const auto same = [](const engine::AffineTransform& a, const engine::AffineTransform& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    };
    EXPECT_TRUE(same(node->getNodeToParentAffineTransformAlias(), node->getNodeToParentAffineTransform()));
    EXPECT_TRUE(same(node->getParentToNodeAffineTransformAlias(), node->getParentToNodeAffineTransform()));
    EXPECT_TRUE(same(node->getNodeToWorldAffineTransformAlias(), node->getNodeToWorldAffineTransform()));
    EXPECT_TRUE(same(node->getWorldToNodeAffineTransformAlias(), node->getWorldToNodeAffineTransform()));
    EXPECT_EQ(node->getNodeToWorldAffineTransformAlias().tx, 5.0f) << "the parent's offset is in the world transform";
}

// ---- draw order ----------------------------------------------------------------

TEST_F(NodeTest, ChildrenBelowZeroAreDrawnBeforeTheParentAndTheOthersAfter)
{
    Probe* root = make("root");
    Probe* parent = make("parent");
    root->addChild(parent);
    // Added from highest to lowest z, so order of arrival alone would give 1, 0, -1 and only
    // sorting can produce the expected log.
    parent->addChildWithZOrder(make("1"), 1);
    parent->addChildWithZOrder(make("0"), 0);
    parent->addChildWithZOrder(make("-1"), -1);

    visit(root);
    EXPECT_EQ(drawn, (Log{"root", "-1", "parent", "0", "1"}));
}

TEST_F(NodeTest, EqualZChildrenKeepTheirOrderOfArrivalWhateverTheirNumber)
{
    // Above 32 children an unstable sort would be free to mix equal keys.
    for (int count : {3, 40}) {
        SCOPED_TRACE(count);
        // Each round needs its own root, because the children's names start again from 0 and the
        // expected log must hold one set only.
        Probe* root = make("root");
        std::vector<Probe*> children;
        for (int i = 0; i < count; ++i) {
            children.push_back(make(std::to_string(i)));
            root->addChild(children.back());
        }
        Log expected{"root"};
        for (int i = 0; i < count; ++i)
            expected.push_back(std::to_string(i));
        visit(root);
        ASSERT_EQ(drawn, expected);

        // Drawn children share stamp 0; one stamped anew goes after all of them.
        children[0]->setLocalZOrder(1);
        // The z goes to 1 and back, so the key ends where it began and only the arrival stamp is
        // new. With three children the order 0, 1, 2 becomes 1, 2, 0.
        children[0]->setLocalZOrder(0);
        expected.erase(expected.begin() + 1);
        expected.push_back("0");
        visit(root);
        ASSERT_EQ(drawn, expected);

        root->addChild(make("late"));
        expected.push_back("late");
        visit(root);
        EXPECT_EQ(drawn, expected);
        // A second walk with no change in between must not shuffle the equal keys.
        visit(root);
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(NodeTest, AChildMovedToASiblingsZIsDrawnAfterThatSibling)
{
    Probe* root = make("root");
    Probe* a = make("a");
    Probe* b = make("b");
    root->addChildWithZOrder(a, 1);
    root->addChildWithZOrder(b, 2);
    visit(root);
    // Now both have z 2, and the tie goes to the older stamp. Changing z gave a newer one, so it
    // follows b although it was added first.
    a->setLocalZOrder(2);
    visit(root);
    EXPECT_EQ(drawn, (Log{"root", "b", "a"}));
    EXPECT_EQ(a->getLocalZOrder(), 2);
}

TEST_F(NodeTest, GetChildByTagFindsTheFirstInTheSortedOrder)
{
    Probe* root = make("root");
    Probe* late = make("late");
    Probe* early = make("early");
    root->addChildWithZOrderAndTag(late, 3, 7);
    root->addChildWithZOrderAndTag(early, 1, 7);
    // Nothing has been sorted yet, so the search meets the children as they were added and finds
    // late first. After the sort z 1 comes before z 3, and the same tag gives early.
    EXPECT_EQ(root->getChildByTag(7), late);
    root->sortAllChildren();
    EXPECT_EQ(root->getChildByTag(7), early);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
}

TEST_F(NodeTest, InvisibleNodesAreSkippedWithTheirSubtree)
{
    Probe* root = make("root");
    Probe* hidden = make("hidden");
    root->addChild(hidden);
    hidden->addChild(make("under"));
    root->addChild(make("shown"));
    hidden->setVisible(false);
    const int arrival = hidden->getOrderOfArrival();

    visit(root);
    EXPECT_EQ(drawn, (Log{"root", "shown"}));
    // The stamp is unchanged, so a walk leaves the arrival order of a child it skips alone.
    EXPECT_EQ(hidden->getOrderOfArrival(), arrival);

    hidden->setVisible(true);
    // False means the caller forces no update, so the flag seen at the hidden node's first draw
    // has to come from the state of the nodes themselves.
    visit(root, false);
    EXPECT_EQ(drawn, (Log{"root", "hidden", "under", "shown"}));
    EXPECT_TRUE(hidden->lastUpdated);
}

// ---- transforms ----------------------------------------------------------------

struct TransformCase {
    const char* name;
    std::function<void(Node*)> setUp;
    int element;
    float expected;
};

TEST_F(NodeTest, NodeToParentTransformFollowsItsFields)
{
    auto anchored = [](Node* node) {
        // The anchor in points is (50, 25), so the translation is 10 − 50 = −40 and 20 − 25 = −5.
        // With the anchor ignored for positioning it is simply 10 and 20.
        node->setAnchorPoint(Point(0.5f, 0.5f));
        node->setContentSize(Size(100, 50));
        node->setPosition(Point(10, 20));
    };
    auto scaledAnchor = [](Node* node) {
        node->setContentSize(Size(100, 100));
        node->setAnchorPoint(Point(0.5f, 0.5f));
        node->setScaleXY(2, 1);
        node->setPosition(Point(10, 20));
    };
    // An anchor of (10, 5) in points under a shear: the x correction is
    // m[0]·ax + m[4]·ay, the y correction m[1]·ax + m[5]·ay.
    auto skewed = [](float skewX, float skewY) {
        // The angles are captured by value, because the returned lambda is called long after
        // skewed has returned.
        return [skewX, skewY](Node* node) {
            // The sides differ so that swapped anchor axes would show. Skew X 45 gives x = −(1 ×
            // 10 + 1 × 5) = −15 and y = −(0 × 10 + 1 × 5) = −5; skew Y 45 gives −10 and −15.
            node->setContentSize(Size(20, 10));
            node->setAnchorPoint(Point(0.5f, 0.5f));
            node->setSkewX(skewX);
            node->setSkewY(skewY);
        };
    };
    const std::vector<TransformCase> cases = {
        {"anchor moved to the position, x", anchored, 12, -40.0f},
        {"anchor moved to the position, y", anchored, 13, -5.0f},
        {"ignored anchor, x",
         [&](Node* n) {
             anchored(n);
             n->setIgnoreAnchorPointForPosition(true);
         },
         12, 10.0f},
        {"ignored anchor, y",
         [&](Node* n) {
             anchored(n);
             n->setIgnoreAnchorPointForPosition(true);
         },
         13, 20.0f},
        // Each axis's anchor offset is scaled by its own axis: x − 50 × 2, y − 50 × 1.
        {"anchor with scale, x", scaledAnchor, 12, -90.0f},
        {"anchor with scale, y", scaledAnchor, 13, -30.0f},
        {"scale", [](Node* n) { n->setScaleXY(2, 3); }, 5, 3.0f},
        {"position z", [](Node* n) { n->setPositionZ(4); }, 14, 4.0f},
        // A quarter turn about X takes the local y axis to z, about Y the z axis to x.
        {"rotation x", [](Node* n) { n->setRotation3D(engine::Vec3{90, 0, 0}); }, 6, 1.0f},
        {"rotation y", [](Node* n) { n->setRotation3D(engine::Vec3{0, 90, 0}); }, 8, 1.0f},
        // Y is applied before X: the local y axis ends on x, not on z.
        {"rotation y then x", [](Node* n) { n->setRotation3D(engine::Vec3{90, 90, 0}); }, 4, 1.0f},
        {"skew x shears y into x", [](Node* n) { n->setSkewX(45); }, 4, 1.0f},
        {"skew with anchor, x",
         [](Node* n) {
             // The anchor is (5, 5) in points, so x = −(1 × 5 + 1 × 5) = −10, while y in the next
             // case is −(0 × 5 + 1 × 5) = −5.
             n->setContentSize(Size(10, 10));
             n->setAnchorPoint(Point(0.5f, 0.5f));
             n->setSkewX(45);
         },
         12, -10.0f},
        {"skew with anchor, y",
         [](Node* n) {
             n->setContentSize(Size(10, 10));
             n->setAnchorPoint(Point(0.5f, 0.5f));
             n->setSkewX(45);
         },
         13, -5.0f},
        // Skew X 45: m[0] 1, m[1] 0, m[4] 1, m[5] 1.
        {"skew x with a wide anchor, x", skewed(45, 0), 12, -15.0f},
        {"skew x with a wide anchor, y", skewed(45, 0), 13, -5.0f},
        // Skew Y 45: m[0] 1, m[1] 1, m[4] 0, m[5] 1.
        {"skew y with a wide anchor, x", skewed(0, 45), 12, -10.0f},
        {"skew y with a wide anchor, y", skewed(0, 45), 13, -15.0f},
        {"additional transform",
         [](Node* n) {
             // Starting from identity makes the extra matrix a pure shift of 7 along x, which is
             // then all that moves a node at the origin.
             Mat4 extra = identity();
             extra.m[12] = 7;
             n->setAdditionalTransform(&extra);
         },
         12, 7.0f},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each row, so no field set by an earlier row can leak into this one.
        Probe* node = make("node");
        c.setUp(node);
        EXPECT_NEAR(node->getNodeToParentTransform().m[c.element], c.expected, 1e-5f);
    }
}

TEST_F(NodeTest, PositiveRotationTurnsClockwise)
{
    Probe* node = make("node");
    node->setPosition(Point(5, 7));
    node->setRotation(90);
    const Mat4& m = node->getNodeToParentTransform();
    // The local point (1, 0) lands at (x + 0, y − 1).
    EXPECT_NEAR(m.m[0] + m.m[12], 5.0f, 1e-5f);
    // The position gives 7 and the turned x axis points down, so y is 7 − 1 = 6. A
    // counter-clockwise turn would give 8.
    EXPECT_NEAR(m.m[1] + m.m[13], 6.0f, 1e-5f);
    EXPECT_EQ(node->getRotationSkewY(), 90.0f);
}

TEST_F(NodeTest, SettersIgnoreChangesTheTransformCannotShow)
{
    Probe* root = make("root");
    Probe* node = make("node");
    root->addChild(node);
    node->setPosition(Point(3, 4));
    // This walk uses up the updates left by creation and by the position, so the flag after the
    // next walk speaks only for the setters in between.
    visit(root);
    ASSERT_TRUE(node->lastUpdated);

    // Floats near 3 lie about 2.4e-7 apart, so 3 + 1e-8f rounds back to exactly 3. The anchor's
    // 1e-9 further down is a real difference from 0, though a tiny one.
    node->setPosition(Point(3 + 1e-8f, 4));
    node->setScaleX(1);
    node->setRotation(0);
    node->setAnchorPoint(Point(1e-9f, 0));
    visit(root, false);
    EXPECT_FALSE(node->lastUpdated);

    node->setPositionX(3.5f);
    visit(root, false);
    EXPECT_TRUE(node->lastUpdated);
    EXPECT_FLOAT_EQ(node->lastTransform.m[12], 3.5f);
}

TEST_F(NodeTest, PositionZAlsoSetsTheGlobalZButPosition3DLeavesIt)
{
    Probe* node = make("node");
    node->setPositionZ(4);
    EXPECT_EQ(node->getGlobalZOrder(), 4.0f);
    // The two z values part here: the position takes 7 while the global z keeps the 4 that
    // setPositionZ wrote.
    node->setPosition3D(engine::Vec3{1, 2, 7});
    EXPECT_EQ(node->getPositionZ(), 7.0f);
    EXPECT_EQ(node->getGlobalZOrder(), 4.0f);
}

TEST_F(NodeTest, SetScaleSetsAllThreeScales)
{
    Probe* node = make("node");
    // X already holds 2 before setScale(2), so a setter that compared x alone would return early
    // and leave y and z at 1.
    node->setScaleXY(2, 1);
    node->setScale(2);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    EXPECT_EQ(node->getScaleZ(), 2.0f);
}

TEST_F(NodeTest, VisitComposesTheParentsModelView)
{
    Probe* root = make("root");
    Probe* child = make("child");
    root->setPosition(Point(100, 0));
    root->addChild(child);
    child->setPosition(Point(0, 50));
    visit(root);
    EXPECT_FLOAT_EQ(child->lastTransform.m[12], 100.0f);
    EXPECT_FLOAT_EQ(child->lastTransform.m[13], 50.0f);

    // A parent change reaches a child whose own transform did not change.
    root->setPosition(Point(200, 0));
    // The root is told that nothing above it changed, so the child's flag comes from the root's
    // own move being passed down the walk.
    visit(root, false);
    EXPECT_TRUE(child->lastUpdated);
    EXPECT_FLOAT_EQ(child->lastTransform.m[12], 200.0f);
}

TEST_F(NodeTest, WhileANodeDrawsTheModelViewStackHoldsItsMatrix)
{
    Probe* root = make("root");
    Probe* below = make("below");
    Probe* after = make("after");
    Probe* grandchild = make("grandchild");
    root->setPosition(Point(100, 0));
    below->setPosition(Point(0, 50));
    after->setScale(2);
    grandchild->setRotation(30);
    // One child below zero and one above puts a node on each side of the parent's own draw, and
    // the grandchild adds a deeper level.
    root->addChildWithZOrder(below, -1);
    root->addChild(after);
    after->addChild(grandchild);
    Mat4 before;
    engine::getMatrix(engine::MATRIX_MODE_MODELVIEW, &before);
    // The second round moves nothing, so the matrices can be reused, yet the stack must still be
    // loaded for every node that draws.
    for (bool parentUpdated : {true, false}) {
        visit(root, parentUpdated);
        for (Probe* probe : {root, below, after, grandchild}) {
            EXPECT_EQ(std::vector<float>(probe->stackTopAtDraw.m, probe->stackTopAtDraw.m + 16),
                      std::vector<float>(probe->lastTransform.m, probe->lastTransform.m + 16))
                << probe->name() << (parentUpdated ? "" : ", nothing moved");
        }
        Mat4 afterVisit;
        engine::getMatrix(engine::MATRIX_MODE_MODELVIEW, &afterVisit);
        // The top is what it was before the walk, so each push was matched by a pop.
        EXPECT_EQ(std::vector<float>(afterVisit.m, afterVisit.m + 16), std::vector<float>(before.m, before.m + 16));
    }
}

TEST_F(NodeTest, AReparentedChildIsNotDrawnWithItsOldMatrix)
{
    Probe* first = make("first");
    Probe* second = make("second");
    Probe* child = make("child");
    second->setPosition(Point(300, 0));
    first->addChild(child);
    // Both trees are visited first to use up their pending updates. Without that, a leftover flag
    // could hide a missing update on reparenting.
    visit(first);
    visit(second);

    child->removeFromParentAndCleanup(false);
    second->addChild(child);
    // The child's own position never changed, so only the new parent can take its x from 0 to 300.
    // A matrix cached under the first parent would still say 0.
    visit(second, false);
    EXPECT_TRUE(child->lastUpdated);
    EXPECT_FLOAT_EQ(child->lastTransform.m[12], 300.0f);
}

TEST_F(NodeTest, PointConversionsRoundTrip)
{
    Probe* root = make("root");
    Probe* middle = make("middle");
    Probe* leaf = make("leaf");
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(Point(30, 40));
    root->setScale(1.5f);
    middle->setRotation(33);
    middle->setContentSize(Size(20, 10));
    middle->setAnchorPoint(Point(0.5f, 0.5f));
    // Skew, uneven scale and the rotation above make the axes neither equal nor perpendicular, so
    // an inverse that merely transposed or divided would not bring the points back.
    leaf->setSkewY(10);
    leaf->setScaleXY(0.5f, 2);
    leaf->setPosition(Point(-7, 3));

    for (const Point& p : {Point(0, 0), Point(12.5f, -3), Point(-100, 250)}) {
        const Point back = leaf->convertToNodeSpace(leaf->convertToWorldSpace(p));
        // The tolerance is wider than elsewhere, because inputs reach 250 and rounding builds up
        // over three levels in both directions.
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    const engine::AffineTransform affine = leaf->getNodeToWorldAffineTransform();
    const Mat4 matrix = leaf->getNodeToWorldTransform();
    EXPECT_NEAR(affine.tx, matrix.m[12], 1e-4f);
    // The affine c and matrix element 4 are both the share of local y that goes into x.
    EXPECT_NEAR(affine.c, matrix.m[4], 1e-5f);
}

TEST_F(NodeTest, ASingularChainGivesDefinedInverses)
{
    Probe* root = make("root");
    Probe* leaf = make("leaf");
    root->addChild(leaf);
    leaf->setPosition(Point(5, 5));
    // Read while the leaf can still be inverted, where m[12] is −5. After its x scale drops to 0
    // the getter is expected to return this same value and not an identity's 0.
    const Mat4 before = leaf->getParentToNodeTransform();
    root->setScale(0);
    leaf->setScaleX(0);

    // With a scale of 0 in the chain no inverse exists, and the conversion falls back to identity,
    // so (3, 4) comes back unchanged.
    const Point p = leaf->convertToNodeSpace(Point(3, 4));
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 4.0f);
    const engine::AffineTransform affine = leaf->getWorldToNodeAffineTransform();
    EXPECT_EQ(affine.a, 1.0f);
    EXPECT_EQ(affine.tx, 0.0f);
    EXPECT_EQ(leaf->getParentToNodeTransform().m[12], before.m[12]);
}

TEST_F(NodeTest, BoundingBoxIsTheContentInTheParentsSpace)
{
    Probe* node = make("node");
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(Point(100, 100));
    node->setScale(2);
    const engine::Rect box = node->getBoundingBox();
    // The anchor offset is scaled with the content: 100 − 20 × 2 = 60 and 100 − 10 × 2 = 80, and
    // the size doubles to 80 by 40.
    EXPECT_FLOAT_EQ(box.origin.x, 60.0f);
    EXPECT_FLOAT_EQ(box.origin.y, 80.0f);
    EXPECT_FLOAT_EQ(box.size.width, 80.0f);
    EXPECT_FLOAT_EQ(box.size.height, 40.0f);
}

// ---- children --------------------------------------------------------------------

TEST_F(NodeTest, AddChildRefusesWhatWouldBreakTheTree)
{
    Probe* grandparent = make("grandparent");
    Probe* parent = make("parent");
    Probe* other = make("other");
    Probe* child = make("child");
    grandparent->addChild(parent);
    other->addChild(child);

    struct Case {
        const char* name;
        Node* candidate;
    };
    // Adding itself or an ancestor would close a loop that no walk could leave, and a node that
    // already has a parent would end up listed under two.
    for (const Case& c : {Case{"null", nullptr}, Case{"itself", parent}, Case{"an ancestor", grandparent},
                          Case{"a child of another node", child}}) {
        SCOPED_TRACE(c.name);
        parent->addChild(c.candidate);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
    // A refused child keeps the parent it had, so the call leaves no half-done move behind.
    EXPECT_EQ(child->getParent(), other);
    EXPECT_EQ(grandparent->getParent(), nullptr);
}

TEST_F(NodeTest, ChildrenAreRetainedAndReleasedOnRemoval)
{
    Probe* parent = make("parent");
    Probe* child = make("child");
    const unsigned int before = child->getReferenceCount();
    parent->addChildWithZOrderAndTag(child, 3, 9);
    // The parent adds its own reference to the fixture's, taking the count from 1 to 2, and
    // removal takes exactly that one back.
    EXPECT_EQ(child->getReferenceCount(), before + 1);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(child->getTag(), 9);

    // Removing what is not there does nothing.
    make("stranger")->removeFromParent();
    parent->removeChild(make("not a child"));
    parent->removeChildByTag(10);
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    parent->removeChildByTag(9);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), before);
}

TEST_F(NodeTest, DestroyingANodeDetachesItsChildrenWithoutExitingThem)
{
    // Built without make, so the release below drops the last reference and destroys the parent at
    // a moment the test chooses. The child outlives it through the fixture's reference.
    auto* parent = new Probe("parent", &drawn, &events);
    Probe* child = make("child");
    parent->onEnter();
    parent->addChild(child);
    ASSERT_TRUE(child->isRunning());
    events.clear();

    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(NodeTest, UserObjectAndShaderProgramAreRetainedUntilReplaced)
{
    Probe* node = make("node");
    auto* object = new Probe("object", &drawn, &events);
    auto* program = new engine::GLProgram();
    node->setUserObject(object);
    node->setShaderProgram(program);
    // Setting the held object again must not free it.
    node->setUserObject(object);
    node->setShaderProgram(program);
    // One reference is from new and one from the node. The repeated set adds nothing.
    EXPECT_EQ(object->getReferenceCount(), 2u);
    EXPECT_EQ(program->getReferenceCount(), 2u);
    EXPECT_EQ(node->getShaderProgram(), program);

    node->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    // Drops the fixture's reference, the last one, so the node is destroyed and gives back its
    // program.
    owned.eraseObject(node);
    EXPECT_EQ(program->getReferenceCount(), 1u);
    program->release();
}

// ---- lifecycle --------------------------------------------------------------------

TEST_F(NodeTest, EnteringRunsTheChildrenBeforeTheParent)
{
    Probe* root = make("root");
    Probe* child = make("child");
    root->addChild(child);
    child->addChild(make("grandchild"));
    root->onEnter();
    EXPECT_EQ(events, (Log{"enter:grandchild", "enter:child", "enter:root"}));
    EXPECT_TRUE(child->isRunning());

    events.clear();
    root->onExit();
    EXPECT_EQ(events, (Log{"exit:grandchild", "exit:child", "exit:root"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, AddingToARunningNodeEntersTheChildAndResumesItsListeners)
{
    Probe* root = makeRunningRoot();
    graph.setRunningScene(root);
    Probe* child = make("child");
    int heard = 0;
    auto* listener = engine::EventListenerCustom::create("ping", [&](engine::EventCustom*) { ++heard; });
    // The child is outside the running tree, so its listener is paused and the first ping below
    // goes unheard.
    dispatcher->addEventListenerWithSceneGraphPriority(listener, child);
    engine::EventCustom ping("ping");
    dispatcher->dispatchEvent(&ping);
    EXPECT_EQ(heard, 0);

    root->addChild(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_FALSE(listener->isPaused());
    dispatcher->dispatchEvent(&ping);
    EXPECT_EQ(heard, 1);

    child->removeFromParentAndCleanup(false);
    EXPECT_TRUE(listener->isPaused());
    // The graph points at the root without the test keeping it alive, so the pointer is cleared
    // before TearDown drops the nodes.
    graph.setRunningScene(nullptr);
}

TEST_F(NodeTest, RemovalPausesCallbacksAndCleanupStopsThem)
{
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup);
        Probe* root = makeRunningRoot();
        Probe* child = make("child");
        root->addChild(child);
        child->schedule(engine::scheduleSelector(&Probe::tick));
        child->scheduleUpdate();
        // An interval-0 timer first fires on the frame after it was scheduled.
        scheduler->update(0.1f);
        // The first frame starts the timer and the second fires it, while the per-frame update
        // runs on both, hence 1 tick and 2 updates.
        scheduler->update(0.1f);
        ASSERT_EQ(child->ticks, 1);
        ASSERT_EQ(child->updates, 2);

        events.clear();
        root->removeChild(child, cleanup);
        EXPECT_EQ(events, cleanup ? (Log{"exit:child", "cleanup:child"}) : (Log{"exit:child"}));
        scheduler->update(0.1f);
        EXPECT_EQ(child->ticks, 1);

        root->addChild(child);
        scheduler->update(0.1f);
        // Without cleanup the timer was only paused and has already started, so it fires on the
        // first frame after the return. With cleanup there is nothing left to resume.
        EXPECT_EQ(child->ticks, cleanup ? 1 : 2);
        EXPECT_EQ(child->updates, cleanup ? 2 : 3);
        root->removeAllChildren();
        events.clear();
    }
}

TEST_F(NodeTest, CallbacksScheduledBeforeEnteringWaitForIt)
{
    Probe* child = make("child");
    child->scheduleUpdate();
    scheduler->update(0.1f);
    EXPECT_EQ(child->updates, 0);
    child->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(child->updates, 1);
}

TEST_F(NodeTest, ADestroyedNodeLeavesNoCallbackOrListenerBehind)
{
    // Not made through make, since the fixture's reference would keep the node alive past the
    // release below.
    auto* node = new Probe("doomed", &drawn, &events);
    node->setScheduler(scheduler);
    node->setEventDispatcher(dispatcher);
    node->onEnter();
    node->scheduleUpdate();
    node->schedule(engine::scheduleSelector(&Probe::tick));
    int heard = 0;
    dispatcher->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create("ping", [&](engine::EventCustom*) { ++heard; }), node);

    // Released while running, without exit or cleanup.
    node->release();
    // A callback left registered would now run on freed memory. The node's counters can no longer
    // be read, so only the listener's local count is checked.
    scheduler->update(0.1f);
    engine::EventCustom ping("ping");
    dispatcher->dispatchEvent(&ping);
    EXPECT_EQ(heard, 0);
}

TEST_F(NodeTest, RemoveAllChildrenExitsCleansAndReleasesEveryChild)
{
    Probe* root = makeRunningRoot();
    Probe* a = make("a");
    Probe* b = make("b");
    root->addChild(a);
    root->addChild(b);
    const unsigned int count = a->getReferenceCount();
    events.clear();

    root->removeAllChildrenWithCleanup(true);
    // Each child is exited and cleaned up before the next one is touched, so the entries come in
    // pairs.
    EXPECT_EQ(events, (Log{"exit:a", "cleanup:a", "exit:b", "cleanup:b"}));
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), count - 1);
}

TEST_F(NodeTest, LifecycleWalksSurviveCallbacksThatChangeTheChildren)
{
    Probe* root = make("root");
    Probe* first = make("first");
    Probe* second = make("second");
    Probe* third = make("third");
    Probe* added = make("added");
    root->addChild(first);
    root->addChild(second);
    root->addChild(third);
    // Runs in the middle of the root's walk over its children. The second child has not entered
    // yet, so its removal logs a cleanup but no exit, and the added one must still enter exactly
    // once.
    first->onEnterHook = [&] {
        root->removeChild(second);
        root->addChild(added);
    };

    root->onEnter();
    EXPECT_EQ(events, (Log{"enter:first", "cleanup:second", "enter:third", "enter:added", "enter:root"}));
    EXPECT_FALSE(second->isRunning());
    EXPECT_TRUE(added->isRunning());

    events.clear();
    // The third child is still running when it is removed, so the removal makes it exit, and the
    // walk must not exit it again.
    first->onExitHook = [&] { root->removeChild(third, false); };
    root->onExit();
    EXPECT_EQ(events, (Log{"exit:first", "exit:third", "exit:added", "exit:root"}));
    EXPECT_FALSE(third->isRunning());
    EXPECT_EQ(third->getParent(), nullptr);
}

TEST_F(NodeTest, ReplacingTheSchedulerDropsTheOldOnesCallbacks)
{
    Probe* node = make("node");
    node->onEnter();
    node->scheduleUpdate();
    auto* other = new Scheduler();
    node->setScheduler(other);
    EXPECT_EQ(other->getReferenceCount(), 2u);
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 0);
    // Going back to the fixture's scheduler makes the node give up its reference to other, so the
    // release after it is the last one.
    node->setScheduler(scheduler);
    other->release();
}

// ---- colour and opacity ------------------------------------------------------------

TEST_F(NodeTest, ColourCascadesToTheChildren)
{
    Probe* parent = make("parent");
    Probe* child = make("child");
    parent->addChild(child);
    parent->setColor(Color3B(128, 255, 0));
    // The colour was set before cascading was on, so this call has to bring the children up to
    // date itself.
    parent->setCascadeColorEnabled(true);
    child->setColor(Color3B(100, 100, 100));
    // Each component is own × parent / 255: 100 × 128 / 255 = 50.2, cut to 50, then 100 and 0. The
    // child's own colour is kept apart, which is what allows it to return when cascading ends.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(50, 100, 0));
    EXPECT_EQ(child->getColor(), Color3B(100, 100, 100));

    // A child added later is tinted at once.
    Probe* late = make("late");
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(128, 255, 0));

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 100, 100));
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(128, 255, 0));
}

TEST_F(NodeTest, CascadedColourAndOpacityAreTruncated)
{
    Probe* parent = make("parent");
    Probe* child = make("child");
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(191, 255, 2));
    parent->setOpacity(191);
    child->setColor(Color3B(200, 77, 200));
    child->setOpacity(200);
    // 200 × 191 / 255 = 149.8 and 200 × 2 / 255 = 1.6: both are cut, not rounded.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(149, 77, 1));
    EXPECT_EQ(child->getDisplayedOpacity(), 149);
}

TEST_F(NodeTest, TurningCascadeOpacityOffKeepsWhatTheParentCascadesAndRestoresTheChildren)
{
    Probe* grandparent = make("grandparent");
    Probe* parent = make("parent");
    Probe* child = make("child");
    grandparent->addChild(parent);
    parent->addChild(child);
    grandparent->setCascadeOpacityEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    grandparent->setOpacity(128);
    child->setOpacity(200);
    ASSERT_EQ(parent->getDisplayedOpacity(), 128);
    // The parent shows 255 × 128 / 255 = 128, and the child 200 × 128 / 255 = 100.4, cut to 100.
    ASSERT_EQ(child->getDisplayedOpacity(), 100);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128) << "its grandparent still cascades to it";
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
}

} // namespace
