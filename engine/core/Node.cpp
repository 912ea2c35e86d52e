/*
 * Implements the scene-graph node: a tree of children that is positioned, entered, visited and
 * torn down from the parent downwards. Transform setters store a value and raise dirty flags; the
 * local matrix is rebuilt when next asked for, and visit multiplies it with the parent's matrix
 * and draws the children around the node in z order. onEnter and onExit switch the running state
 * together with the scheduler, actions and listeners registered for the node, so a running child
 * is exited before it is detached. Displayed colour and opacity are derived from the real values
 * and whatever the parent cascades.
 */
#include "engine/core/Node.h"

#include "engine/core/events/Touch.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/MathUtil.h"
#include "engine/base/MatrixStacks.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentContainer.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/render/GLProgram.h"

#include <cmath>

namespace engine {
namespace {

// Stamps children as they are added or reordered; starts at 1 so that a
// stamp is always newer than the 0 a visit leaves behind.
int arrivalCounter = 1;

// One counter serves all parents, so stamps also order events in time; onEnter relies on that to
// recognise children added during its walk.
int nextArrival()
{
    return arrivalCounter++;
}

std::uint8_t scaleComponent(std::uint8_t real, std::uint8_t parent)
{
    // The product is formed as an int, so it can't overflow a byte, and the fraction is cut off:
    // 200 under a parent of 128 gives 100.39, stored as 100. A parent of 255 leaves the value
    // unchanged.
    return static_cast<std::uint8_t>(std::trunc(real * parent / 255.0));
}

bool isSingularAffine(const AffineTransform& t)
{
    // Tests the determinant against exactly zero, as a scale of 0 on one axis produces; a tiny but
    // non-zero scale still counts as invertible.
    return t.a * t.d - t.b * t.c == 0.0f;
}

} // namespace

// ---- creation and destruction ----------------------------------------------

Node* Node::create()
{
    return createWith("Node::create", new Node(), [](Node* node) { return node->init(); });
}

Node::Node()
{
    mat4Identity(&_modelViewTransform);
    mat4Identity(&_transform);
    mat4Identity(&_inverse);
    mat4Identity(&_additionalTransform);
    Director* director = Director::getInstance();
    // The managers are taken from the Director once, at construction. A later change there doesn't
    // reach this node; its own setters have to be called.
    _scheduler.reset(director->getScheduler());
    _actionManager.reset(director->getActionManager());
    _eventDispatcher.reset(director->getEventDispatcher());
}

Node::~Node()
{
    // A child retained elsewhere outlives this node, and its parent pointer is a plain one, so it
    // must be cleared before the node is gone.
    for (Node* child : _children)
        child->_parent = nullptr;
    if (_componentContainer) {
        _componentContainer->removeAll();
        _componentContainer.reset();
    }
    // A node that scheduled callbacks must not leave the scheduler calling a
    // destroyed target, even when it was never cleaned up.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this, false);
    // Cleared in the body rather than left to member destruction, so that child destructors run
    // while this node's other members still exist.
    _children.clear();
}

bool Node::init()
{
    return true;
}

std::string Node::getDescription() const
{
    return formatString("<Node | Tag = %d>", _tag);
}

// ---- z orders ----------------------------------------------------------------

void Node::setLocalZOrder(int z)
{
    if (z == _localZOrder)
        return;
    // The parent sees the old z first: a parent that ignores unchanged orders
    // (a batch node) must still learn of this change. Its reorder stores z.
    if (_parent)
        _parent->reorderChild(this, z);
    // With a parent the reorder has normally stored z already; this assignment covers a node that
    // has none.
    _localZOrder = z;
    // Scene-graph listeners are ordered by drawing order, which this changes.
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

// Stores the value and does nothing else. addChildWithZOrderAndTag and reorderChild need this
// form: calling setLocalZOrder from reorderChild would call back into the parent's reorderChild
// before z was stored, without end.
void Node::storeLocalZOrder(int z)
{
    _localZOrder = z;
}

int Node::getLocalZOrder() const
{
    return _localZOrder;
}

// The parent isn't told, because sortAllChildren compares local z and arrival alone; just the
// listener order has to be refreshed.
void Node::setGlobalZOrder(float z)
{
    if (z == _globalZOrder)
        return;
    _globalZOrder = z;
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

float Node::getGlobalZOrder() const
{
    return _globalZOrder;
}

// ---- scale -------------------------------------------------------------------

void Node::setScaleX(float scale)
{
    if (scale == _scaleX)
        return;
    _scaleX = scale;
    markTransformDirty();
}

float Node::getScaleX() const
{
    return _scaleX;
}

void Node::setScaleY(float scale)
{
    if (scale == _scaleY)
        return;
    _scaleY = scale;
    markTransformDirty();
}

float Node::getScaleY() const
{
    return _scaleY;
}

void Node::setScaleZ(float scale)
{
    if (scale == _scaleZ)
        return;
    _scaleZ = scale;
    markTransformDirty();
}

float Node::getScaleZ() const
{
    return _scaleZ;
}

void Node::setScaleXY(float scaleX, float scaleY)
{
    if (scaleX == _scaleX && scaleY == _scaleY)
        return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    if (scale == _scaleX && scale == _scaleY && scale == _scaleZ)
        return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

// Reports the x factor, which stands for the whole scale just as long as the axes were set alike.
float Node::getScale() const
{
    return _scaleX;
}

// ---- position ----------------------------------------------------------------

void Node::setPositionXY(float x, float y)
{
    setPosition(Point(x, y));
}

// A move within the tolerance of isNearlyEqual is dropped and the old position kept. Steps that
// small, each computed from getPosition, therefore don't add up; keep the running value outside
// the node if they must.
void Node::setPosition(const Point& position)
{
    if (position.isNearlyEqual(_position))
        return;
    _position = position;
    markTransformDirty();
}

void Node::getPositionXY(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

const Point& Node::getPosition() const
{
    return _position;
}

void Node::setPositionX(float x)
{
    setPosition(Point(x, _position.y));
}

float Node::getPositionX() const
{
    return _position.x;
}

void Node::setPositionY(float y)
{
    setPosition(Point(_position.x, y));
}

float Node::getPositionY() const
{
    return _position.y;
}

void Node::setPosition3D(const Vec3& position)
{
    // Depth is handled apart from x and y because setPosition returns early when those two are
    // unchanged, which would leave the new z out of the matrix. The global z order is not touched
    // here, unlike in setPositionZ.
    if (position.z != _positionZ) {
        _positionZ = position.z;
        markTransformDirty();
    }
    setPosition(Point(position.x, position.y));
}

Vec3 Node::getPosition3D() const
{
    return Vec3{_position.x, _position.y, _positionZ};
}

void Node::setPositionZ(float z)
{
    if (z == _positionZ)
        return;
    _positionZ = z;
    markTransformDirty();
    // Depth also becomes the global z order: setPositionZ(5) replaces whatever setGlobalZOrder had
    // stored with 5.
    setGlobalZOrder(z);
}

float Node::getPositionZ() const
{
    return _positionZ;
}

// ---- skew, anchor, size, visibility --------------------------------------------

void Node::setSkewX(float degrees)
{
    if (degrees == _skewX)
        return;
    _skewX = degrees;
    markTransformDirty();
}

float Node::getSkewX() const
{
    return _skewX;
}

void Node::setSkewY(float degrees)
{
    if (degrees == _skewY)
        return;
    _skewY = degrees;
    markTransformDirty();
}

float Node::getSkewY() const
{
    return _skewY;
}

void Node::setAnchorPoint(const Point& anchor)
{
    if (anchor.isNearlyEqual(_anchorPoint))
        return;
    _anchorPoint = anchor;
    updateAnchorPointInPoints();
}

const Point& Node::getAnchorPoint() const
{
    return _anchorPoint;
}

const Point& Node::getAnchorPointInPoints() const
{
    return _anchorPointInPoints;
}

void Node::setContentSize(const Size& size)
{
    if (size.isNearlyEqual(_contentSize))
        return;
    _contentSize = size;
    updateAnchorPointInPoints();
}

const Size& Node::getContentSize() const
{
    return _contentSize;
}

void Node::updateAnchorPointInPoints()
{
    // The anchor is a fraction of the content size: (0.5, 0.5) on a node of 200 by 100 gives (100,
    // 50). It must be recomputed when either factor changes, so both setters end here.
    _anchorPointInPoints = Point(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
    markTransformDirty();
}

void Node::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    // Visits skipped the node while it was hidden, so its model-view matrix may be stale.
    if (_visible)
        markTransformDirty();
}

bool Node::isVisible() const
{
    return _visible;
}

// ---- rotation ------------------------------------------------------------------

void Node::setRotation(float degrees)
{
    // Two angles are kept, one for each axis. Equal angles are a plain rotation; setRotationSkewX
    // and setRotationSkewY can make them differ, and the node is then sheared.
    if (degrees == _rotationZ_X && degrees == _rotationZ_Y)
        return;
    _rotationZ_X = _rotationZ_Y = degrees;
    markTransformDirty();
}

float Node::getRotation() const
{
    return _rotationZ_X;
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (rotation.x == _rotationX && rotation.y == _rotationY && rotation.z == _rotationZ_X)
        return;
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    markTransformDirty();
}

Vec3 Node::getRotation3D() const
{
    return Vec3{_rotationX, _rotationY, _rotationZ_X};
}

void Node::setRotationSkewX(float degrees)
{
    if (degrees == _rotationZ_X)
        return;
    _rotationZ_X = degrees;
    markTransformDirty();
}

float Node::getRotationSkewX() const
{
    return _rotationZ_X;
}

void Node::setRotationSkewY(float degrees)
{
    if (degrees == _rotationZ_Y)
        return;
    _rotationZ_Y = degrees;
    markTransformDirty();
}

float Node::getRotationSkewY() const
{
    return _rotationZ_Y;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition)
        return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool Node::isIgnoreAnchorPointForPosition() const
{
    return _ignoreAnchorPointForPosition;
}

// The matrix is copied, so the caller's may go away afterwards; null switches the extra transform
// off.
void Node::setAdditionalTransform(const Mat4* transform)
{
    _useAdditionalTransform = transform != nullptr;
    if (transform)
        mat4Assign(&_additionalTransform, transform);
    markTransformDirty();
}

void Node::markTransformDirty()
{
    // The three flags are consumed separately: the first by getNodeToParentTransform, the second
    // by getParentToNodeTransform, the third by the next visit. Reading the local matrix between
    // frames therefore doesn't make visit miss the change.
    _transformDirty = _inverseDirty = _transformUpdated = true;
    transformChanged();
}

// ---- children ------------------------------------------------------------------

const char* Node::refusalToAdd(const Node* child) const
{
    if (!child)
        return "the child is null";
    if (child->_parent)
        return "the child already has a parent";
    // Walking up from this node catches a cycle before it exists; with one, loops that follow the
    // parent pointers, such as getNodeToWorldTransform, would never end.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == child)
            return "the child is this node or one of its ancestors";
    }
    return nullptr;
}

void Node::addChildWithZOrderAndTag(Node* child, int z, int tag)
{
    if (const char* reason = refusalToAdd(child))
        ENGINE_FAIL_VOID("refused, %s", reason);
    // Room for four children is made with the first one, so a small family grows without moving
    // its array.
    if (_children.empty() && _children.capacity() < 4)
        _children.reserve(4);
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->storeLocalZOrder(z);
    child->setTag(tag);
    child->setParent(this);
    child->_orderOfArrival = nextArrival();
    // Its model-view matrix was computed under another parent, or never.
    child->_transformUpdated = true;
    // Under a running parent the child is entered at once, and is also told that the transition is
    // over if the parent has already heard so. Otherwise it waits for the parent's own onEnter.
    if (_running) {
        child->onEnter();
        if (_transitionFinished)
            child->onEnterTransitionDidFinish();
    }
    // Recomputed from this node downwards, so the new child receives the cascade; its siblings are
    // recomputed along with it.
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

void Node::addChildWithZOrder(Node* child, int z)
{
    // Checked here as well as in refusalToAdd, because the child's tag is read before that test is
    // reached.
    if (!child)
        ENGINE_FAIL_VOID("refused, the child is null");
    addChildWithZOrderAndTag(child, z, child->_tag);
}

void Node::addChild(Node* child)
{
    if (!child)
        ENGINE_FAIL_VOID("refused, the child is null");
    addChildWithZOrderAndTag(child, child->_localZOrder, child->_tag);
}

Node* Node::getChildByTag(int tag) const
{
    // Looks at direct children and returns the first match. With duplicate tags the answer follows
    // the current order of the list, which sorting can change.
    for (Node* child : _children) {
        if (child->_tag == tag)
            return child;
    }
    return nullptr;
}

const Vector<Node*>& Node::getChildren() const
{
    return _children;
}

Vector<Node*>& Node::getChildren()
{
    return _children;
}

std::size_t Node::getChildrenCount() const
{
    return _children.size();
}

void Node::setParent(Node* parent)
{
    _parent = parent;
}

const Node* Node::getParent() const
{
    return _parent;
}

Node* Node::getParent()
{
    return _parent;
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    // Removal may drop the last reference to this node, so nothing after the call may touch its
    // members.
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    // Null, or a node that is not a direct child, is ignored without a message.
    if (child && _children.contains(child))
        detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup)
{
    // Holds the child through the callbacks and the erase, either of which could otherwise drop
    // its last reference.
    RefPtr<Node> keep(child);
    if (_running) {
        // Exit comes before cleanup, and both run while the child still has its parent, so its
        // callbacks can still reach the rest of the scene.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The callbacks may have removed the child already.
    const std::ptrdiff_t index = _children.getIndex(child);
    if (index < 0)
        return;
    // The index was looked up after the callbacks, since they may have shifted the siblings. The
    // parent pointer is cleared so that a child retained elsewhere doesn't keep a link to this
    // node.
    child->setParent(nullptr);
    _children.erase(static_cast<std::size_t>(index));
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Taken out first: children that callbacks add meanwhile stay, and
    // removals of the leaving children find nothing to do.
    Vector<Node*> leaving;
    leaving.swap(_children);
    for (Node* child : leaving) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        // A callback may have given the child a different parent; that link is then left alone.
        if (child->_parent == this)
            child->setParent(nullptr);
    }
}

void Node::reorderChild(Node* child, int z)
{
    _reorderChildDirty = true;
    // The new stamp puts the child behind its equals in the list, so it is drawn after them. If A,
    // B and C share z 0 and were already drawn, reordering A to 0 gives B, C, A.
    child->_orderOfArrival = nextArrival();
    child->storeLocalZOrder(z);
}

void Node::sortAllChildren()
{
    // Adding and reordering just set the flag; the sort happens once at the next visit, however
    // many changes came before it.
    if (!_reorderChildDirty)
        return;
    // Stable, so that children with equal keys (drawn ones share stamp 0)
    // keep their drawing order whatever their number.
    _children.stableSort([](const Node* a, const Node* b) {
        const int za = a->getLocalZOrder();
        const int zb = b->getLocalZOrder();
        // Lower z comes first, then the older stamp: (z 1, stamp 0), (z 0, stamp 7), (z 0, stamp
        // 0) becomes (0, 0), (0, 7), (1, 0).
        return za < zb || (za == zb && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

// ---- identity and attachments ------------------------------------------------

int Node::getTag() const
{
    return _tag;
}

void Node::setTag(int tag)
{
    _tag = tag;
}

const void* Node::getUserData() const
{
    return _userData;
}

void* Node::getUserData()
{
    return _userData;
}

void Node::setUserData(void* data)
{
    // A plain pointer: the node neither keeps the data alive nor frees it, so the caller must see
    // to both. setUserObject is the form that holds a reference.
    _userData = data;
}

const Ref* Node::getUserObject() const
{
    return _userObject.get();
}

Ref* Node::getUserObject()
{
    return _userObject.get();
}

void Node::setUserObject(Ref* object)
{
    _userObject.reset(object);
}

const GLProgram* Node::getShaderProgram() const
{
    return _shaderProgram.get();
}

GLProgram* Node::getShaderProgram()
{
    return _shaderProgram.get();
}

void Node::setShaderProgram(GLProgram* program)
{
    _shaderProgram.reset(program);
}

// ---- lifecycle -----------------------------------------------------------------

template <class Step>
void Node::forEachChild(Step step)
{
    // Leaves are the common case; they need no copy.
    if (_children.empty())
        return;
    // The steps run over a copy, so callbacks may add or remove children without upsetting the
    // loop. A child removed meanwhile still comes up, which is why the steps passed in test its
    // parent or its running state first.
    const Vector<Node*> snapshot(_children);
    for (Node* child : snapshot)
        step(child);
}

bool Node::isRunning() const
{
    return _running;
}

void Node::onEnter()
{
    _transitionFinished = false;
    // Marks the start of the walk. If the counter stands at 41, children stamped up to 40 were
    // there before, and one added by a callback gets 41 or more.
    const int firstStampOfWalk = arrivalCounter;
    forEachChild([this](Node* child) {
        if (child->_parent == this && !child->_running)
            child->onEnter();
    });
    // This node is not running yet, so children added by those callbacks were
    // not entered by addChild; enter them too (they carry fresh stamps).
    forEachChild([this, firstStampOfWalk](Node* child) {
        if (child->_parent == this && !child->_running && child->_orderOfArrival >= firstStampOfWalk)
            child->onEnter();
    });
    // What callbacks scheduled on this node during the walk was registered as paused, because
    // _running is still false. Resuming after the children starts that work too.
    if (_scheduler)
        _scheduler->resumeTarget(this);
    if (_actionManager)
        _actionManager->resumeTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->resumeEventListenersForTarget(this, false);
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    // Set before the walk: a child that a callback adds to this running node is not in the copied
    // list, and addChildWithZOrderAndTag tells it directly because the flag is already true.
    _transitionFinished = true;
    forEachChild([this](Node* child) {
        if (child->_parent == this)
            child->onEnterTransitionDidFinish();
    });
}

void Node::onExit()
{
    // The node's own callbacks, actions and listeners are paused, not removed, so a node that is
    // exited without cleanup carries on where it was when it enters again.
    if (_scheduler)
        _scheduler->pauseTarget(this);
    if (_actionManager)
        _actionManager->pauseTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->pauseEventListenersForTarget(this, false);
    _running = false;
    // A child that a sibling's callback removed meanwhile was not exited by
    // that removal (this node no longer runs), so the test is on the child.
    forEachChild([](Node* child) {
        if (child->_running)
            child->onExit();
    });
}

void Node::onExitTransitionDidStart()
{
    // Sent while the nodes are still running, ahead of onExit; this node passes the call on and
    // changes no state of its own.
    forEachChild([this](Node* child) {
        if (child->_parent == this)
            child->onExitTransitionDidStart();
    });
}

void Node::cleanup()
{
    // Drops actions and scheduled callbacks for the whole subtree. Event listeners stay
    // registered; they go when the node is destroyed or its dispatcher is replaced.
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    forEachChild([this](Node* child) {
        if (child->_parent == this)
            child->cleanup();
    });
}

// ---- drawing -------------------------------------------------------------------

void Node::drawWithDefaults()
{
    draw(Director::getInstance()->getRenderer(), _modelViewTransform, true);
}

void Node::draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated)
{
    (void)renderer;
    (void)transform;
    (void)transformUpdated;
}

void Node::visitWithDefaults()
{
    Mat4 top;
    // The top of the model-view stack stands in for the parent's matrix, so the caller must have
    // it set up before a visit started this way.
    getMatrix(MATRIX_MODE_MODELVIEW, &top);
    visit(Director::getInstance()->getRenderer(), top, true);
}

void Node::visit(CommandRenderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    // A change in the parent moves this node too, so either flag forces the multiplication. The
    // result is handed to the children, which makes the whole subtree below a moved node
    // recompute.
    const bool dirty = _transformUpdated || parentTransformUpdated;
    if (dirty)
        mat4Multiply(&_modelViewTransform, &parentTransform, &getNodeToParentTransform());
    // Cleared before anything is drawn, so a change made during the visit stays marked for the
    // next one.
    _transformUpdated = false;
    // Draws are given their matrix; the stack holds it only for those that ask.
    const ModelViewScope outer = beginModelView(&_modelViewTransform);
    beforeVisitingChildren(renderer, parentTransform, dirty);
    visitChildrenAndDraw(renderer, dirty);
    afterVisitingChildren(renderer);
    endModelView(outer);
    // Once drawn, the node has its place in the list and needs no stamp; a sibling added or
    // reordered later has a higher one and sorts after it at equal z.
    _orderOfArrival = 0;
}

void Node::beforeVisitingChildren(CommandRenderer*, const Mat4&, bool) {}

void Node::afterVisitingChildren(CommandRenderer*) {}

void Node::visitChildrenAndDraw(CommandRenderer* renderer, bool transformUpdated)
{
    if (_children.empty()) {
        draw(renderer, _modelViewTransform, transformUpdated);
    } else {
        sortAllChildren();
        // The count is read once for both loops, so the child list must keep its length while they
        // run.
        const std::size_t count = _children.size();
        std::size_t next = 0;
        // Children with negative z are drawn behind the node, the rest in front. With z values -2,
        // -1, 0 and 3 the first two are visited, then the node draws, then the last two follow.
        // The split relies on the sort just above.
        for (; next < count && _children.at(next)->_localZOrder < 0; ++next)
            _children.at(next)->visit(renderer, _modelViewTransform, transformUpdated);
        draw(renderer, _modelViewTransform, transformUpdated);
        for (; next < count; ++next)
            _children.at(next)->visit(renderer, _modelViewTransform, transformUpdated);
    }
}

Scene* Node::getScene()
{
    // The question climbs to the root, where this version answers null; a scene is found when some
    // ancestor overrides the method.
    return _parent ? _parent->getScene() : nullptr;
}

Rect Node::getBoundingBox() const
{
    const Rect content(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    // The box is in the parent's coordinates. A 100 by 50 node at (10, 20) with scale 2 and anchor
    // (0, 0) gives origin (10, 20) and size 200 by 100.
    return rectApplyAffine(content, getNodeToParentAffineTransform());
}

// ---- managers ------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (_eventDispatcher == dispatcher)
        return;
    // Listeners are dropped, not moved to the new dispatcher, so they have to be registered again
    // after the change.
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this, false);
    _eventDispatcher.reset(dispatcher);
}

EventDispatcher* Node::getEventDispatcher() const
{
    return _eventDispatcher.get();
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (_scheduler == scheduler)
        return;
    // Scheduled callbacks end with the old scheduler and must be scheduled anew.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    _scheduler.reset(scheduler);
}

const Scheduler* Node::getScheduler() const
{
    return _scheduler.get();
}

Scheduler* Node::getScheduler()
{
    return _scheduler.get();
}

void Node::setActionManager(ActionManager* manager)
{
    if (_actionManager == manager)
        return;
    // Running actions are removed with the old manager and don't continue under the new one.
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
    _actionManager.reset(manager);
}

const ActionManager* Node::getActionManager() const
{
    return _actionManager.get();
}

ActionManager* Node::getActionManager()
{
    return _actionManager.get();
}

Action* Node::runAction(Action* action)
{
    // An action given to a node that isn't running starts paused and is resumed by onEnter, so
    // actions can be prepared before the node joins the scene.
    if (_actionManager)
        _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action)
{
    if (_actionManager)
        _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (_actionManager)
        _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActions()
{
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

void Node::schedule(ScheduleSelector selector)
{
    scheduleWithInterval(selector, 0.0f);
}

void Node::scheduleWithInterval(ScheduleSelector selector, float interval)
{
    // Repeats without end and without an initial delay, and waits paused until onEnter if the node
    // isn't running yet.
    if (_scheduler)
        _scheduler->schedule(selector, this, interval, REPEAT_FOREVER, 0.0f, !_running);
}

void Node::unschedule(ScheduleSelector selector)
{
    if (selector && _scheduler)
        _scheduler->unschedule(selector, this);
}

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // The lambda holds a plain this. That is sound because the destructor unschedules everything
    // registered for the node.
    if (_scheduler)
        _scheduler->schedulePerFrameUpdate([this](float dt) { update(dt); }, this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    if (_scheduler)
        _scheduler->unschedulePerFrameUpdate(this);
}

void Node::update(float dt)
{
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->updateComponents(dt);
}

void Node::updateTransform()
{
    for (Node* child : _children)
        child->updateTransform();
}

// ---- transforms ----------------------------------------------------------------

const Mat4& Node::getNodeToParentTransform() const
{
    // Several setter calls in a row cost one computation, done here when the matrix is first
    // needed.
    if (_transformDirty)
        computeNodeToParentTransform();
    return _transform;
}

// Builds the matrix so that, for a turn in the plane, the anchor point lands on the position. At
// (100, 100) with scale 2 and an anchor of (50, 25) points, the translation is (0, 50), and the
// node point (50, 25) maps to (100, 100).
void Node::computeNodeToParentTransform() const
{
    float x = _position.x;
    float y = _position.y;
    // Adding the anchor offset cancels the subtraction made further down at scale 1 without
    // rotation, so the position then names the node's origin corner. Scaling and turning still
    // pivot on the anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (_rotationZ_X != 0.0f || _rotationZ_Y != 0.0f) {
        // Negated: positive angles turn clockwise on screen.
        const float rx = -degreesToRadians(_rotationZ_X);
        const float ry = -degreesToRadians(_rotationZ_Y);
        cx = std::cos(rx);
        sx = std::sin(rx);
        cy = std::cos(ry);
        sy = std::sin(ry);
    }

    const bool needsSkew = _skewX != 0.0f || _skewY != 0.0f;
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;
    const bool hasAnchor = !_anchorPointInPoints.isNearlyEqual(Point::ZERO);
    // Without skew the anchor offset folds into the translation directly.
    if (!needsSkew && hasAnchor) {
        x += ay * sx * _scaleY - ax * cy * _scaleX;
        y -= ax * sy * _scaleX + ay * cx * _scaleY;
    }

    float* m = _transform.m;
    std::memset(m, 0, sizeof _transform.m);
    // Column-major layout: m[0] and m[1] are the image of the x axis, m[4] and m[5] that of the y
    // axis, and m[12] to m[14] the translation. A rotation of 90 degrees sends the x axis to (0,
    // -1) and the y axis to (1, 0).
    m[0] = cy * _scaleX;
    m[1] = sy * _scaleX;
    m[4] = -sx * _scaleY;
    m[5] = cx * _scaleY;
    m[10] = _scaleZ;
    m[12] = x;
    m[13] = y;
    m[14] = _positionZ;
    m[15] = 1.0f;

    Mat4 rotation;
    // Each factor is multiplied on the right, so it acts on a point before those already in the
    // matrix and leaves this translation unchanged. The output is also an input here, so
    // mat4Multiply has to allow that.
    if (_rotationY != 0.0f)
        mat4Multiply(&_transform, &_transform, mat4RotationY(&rotation, degreesToRadians(_rotationY)));
    if (_rotationX != 0.0f)
        mat4Multiply(&_transform, &_transform, mat4RotationX(&rotation, degreesToRadians(_rotationX)));

    if (needsSkew) {
        Mat4 skew;
        mat4Identity(&skew);
        skew.m[1] = std::tan(degreesToRadians(_skewY));
        // A skew of 45 degrees gives a factor of 1, which shifts a point along x by its own y.
        skew.m[4] = std::tan(degreesToRadians(_skewX));
        mat4Multiply(&_transform, &_transform, &skew);
        if (hasAnchor) {
            // m points into _transform, so these are the columns after the skew. The anchor offset
            // had to wait for them, as the columns from before the skew would put the anchor off
            // the position.
            m[12] -= m[0] * ax + m[4] * ay;
            m[13] -= m[1] * ax + m[5] * ay;
        }
    }

    // Multiplied last on the right, so it acts on node points first, before the node's own skew,
    // rotation, scale and position.
    if (_useAdditionalTransform)
        mat4Multiply(&_transform, &_transform, &_additionalTransform);
    _transformDirty = false;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    return affineFromMat4(getNodeToParentTransform());
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    // The matrix is replaced while position, scale and the other fields keep their values. It
    // holds until a setter marks the transform dirty, after which it is rebuilt from those fields.
    mat4Assign(&_transform, &transform);
    _transformDirty = false;
    _transformUpdated = _inverseDirty = true;
    transformChanged();
}

const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty) {
        // A singular matrix leaves the previous inverse in place.
        mat4Inverse(&_inverse, &getNodeToParentTransform());
        // Cleared even when the inversion failed, so it isn't tried again until the transform
        // changes.
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    return affineFromMat4(getParentToNodeTransform());
}

Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 t = getNodeToParentTransform();
    // Each ancestor goes on the left, ending as root × … × parent × node. Local matrices are used
    // rather than the model-view matrix of the last visit, so the result is right between frames
    // as well.
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
        mat4Multiply(&t, &ancestor->getNodeToParentTransform(), &t);
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    AffineTransform t = getNodeToParentAffineTransform();
    // affineConcat takes the transform that acts first as its first argument, the reverse of the
    // matrix product in getNodeToWorldTransform.
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
        t = affineConcat(t, ancestor->getNodeToParentAffineTransform());
    return t;
}

Mat4 Node::getWorldToNodeTransform() const
{
    const Mat4 toWorld = getNodeToWorldTransform();
    Mat4 inverse;
    // With a scale of 0 somewhere in the chain there is no inverse; the identity then makes
    // convertToNodeSpace return the point it was given.
    if (!mat4Inverse(&inverse, &toWorld))
        mat4Identity(&inverse);
    return inverse;
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    const AffineTransform toWorld = getNodeToWorldAffineTransform();
    // Same rule as the matrix form: a singular chain gives the identity, not infinities.
    return isSingularAffine(toWorld) ? AffineTransform::IDENTITY : affineInvert(toWorld);
}

Mat4 Node::computeModelViewTransform(const Mat4& parentTransform) const
{
    Mat4 result;
    // Computed into a local, so asking for it disturbs neither the stored model-view matrix nor
    // the flag that visit relies on.
    mat4Multiply(&result, &parentTransform, &getNodeToParentTransform());
    return result;
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

Point Node::convertToNodeSpace(const Point& worldPoint) const
{
    const Mat4 toNode = getWorldToNodeTransform();
    // The point is taken at depth 0 and the depth of the result is dropped, so for nodes turned
    // about the x or y axis this is not a pick along the line of sight.
    const Vec3 in{worldPoint.x, worldPoint.y, 0.0f};
    Vec3 out;
    vec3TransformAffine(&out, &in, &toNode);
    return Point(out.x, out.y);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const
{
    const Mat4 toWorld = getNodeToWorldTransform();
    const Vec3 in{nodePoint.x, nodePoint.y, 0.0f};
    Vec3 out;
    vec3TransformAffine(&out, &in, &toWorld);
    return Point(out.x, out.y);
}

// ---- components ----------------------------------------------------------------

bool Node::addComponent(Component* component)
{
    // The container is made with the first component, so a node without any carries just a null
    // pointer; the other component methods test for that.
    if (!_componentContainer)
        _componentContainer = std::make_unique<ComponentContainer>(this);
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name)
{
    return _componentContainer && _componentContainer->remove(name);
}

void Node::removeAllComponents()
{
    if (_componentContainer)
        _componentContainer->removeAll();
}

// ---- colour and opacity ----------------------------------------------------------

std::uint8_t Node::getOpacity() const
{
    return _realOpacity;
}

std::uint8_t Node::getDisplayedOpacity() const
{
    return _displayedOpacity;
}

void Node::setOpacity(std::uint8_t opacity)
{
    // No early return on an unchanged value: the displayed opacity may still
    // carry a former parent's cascade and is recomputed here.
    _displayedOpacity = _realOpacity = opacity;
    // Applies the parent's share: opacity 200 under a cascading parent displayed at 128 ends up
    // displayed as 100, while getOpacity still answers 200.
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // Always scaled from the real opacity, not from the displayed one, so repeated updates don't
    // fade the node further.
    _displayedOpacity = scaleComponent(_realOpacity, parentOpacity);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

bool Node::isCascadeOpacityEnabled() const
{
    return _cascadeOpacityEnabled;
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (enabled == _cascadeOpacityEnabled)
        return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

const Color3B& Node::getColor() const
{
    return _realColor;
}

const Color3B& Node::getDisplayedColor() const
{
    return _displayedColor;
}

void Node::setColor(const Color3B& color)
{
    // See setOpacity: the displayed colour is recomputed even when the real one stays.
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = scaleComponent(_realColor.r, parentColor.r);
    _displayedColor.g = scaleComponent(_realColor.g, parentColor.g);
    _displayedColor.b = scaleComponent(_realColor.b, parentColor.b);
    // Called once the displayed colour is final, so that a subclass such as LayerColor can copy it
    // into its vertices.
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

bool Node::isCascadeColorEnabled() const
{
    return _cascadeColorEnabled;
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (enabled == _cascadeColorEnabled)
        return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

// The base node ignores the flag, and isOpacityModifyRGB answers false whatever was passed.
void Node::setOpacityModifyRGB(bool modify)
{
    (void)modify;
}

bool Node::isOpacityModifyRGB() const
{
    return false;
}

void Node::updateCascadeOpacity()
{
    // Looking one level up is enough, because the parent's displayed opacity already contains what
    // its own ancestors cascade. Without inheritance 255 is the neutral factor.
    const bool inherit = _parent && _parent->isCascadeOpacityEnabled();
    updateDisplayedOpacity(inherit ? _parent->getDisplayedOpacity() : 255);
}

// The node keeps its own displayed opacity, as with colour: it is what its
// parent cascades to it, and turning this node's cascade off changes only
// what the node hands down.
void Node::disableCascadeOpacity()
{
    // Passing 255 gives the children back their own opacity: one with a real 200, displayed as 100
    // under a parent of 128, returns to 200. Children that cascade pass the change on.
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::updateCascadeColor()
{
    // White is the neutral colour, since scaling a channel by 255 leaves it as it is.
    const bool inherit = _parent && _parent->isCascadeColorEnabled();
    updateDisplayedColor(inherit ? _parent->getDisplayedColor() : Color3B::WHITE);
}

void Node::disableCascadeColor()
{
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

// An empty hook for subclasses that keep copies of the displayed colour and opacity. It runs after
// either is recomputed, so an override must not call the colour or opacity setters, which would
// lead back here.
void Node::updateColor() {}

} // namespace engine
