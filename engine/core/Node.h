#pragma once
/// The element of the scene graph: every visible thing, screen and layer derives from it.
///
/// A node has a transform (position, anchor, rotation, skew, scale and an
/// optional additional matrix), a local z order among its siblings and a global
/// z order for rendering and input, a content size, visibility, a tag, real and
/// displayed colour and opacity that may cascade to its children, and an
/// ordered list of children.
///
/// Ownership: a node retains its children, its user object, its shader
/// program and the Director's scheduler, action manager and event
/// dispatcher it was built with; it never retains its parent. Destroying a node neither exits nor cleans up its children; it
/// detaches them (their parent pointer is cleared) and releases them. On
/// destruction the node also removes what it registered: its scheduled
/// callbacks and its own event listeners.
///
/// Lifecycle: `onEnter` runs when the node joins the running scene (children
/// first), `onExit` when it leaves it. While not running, the node's scheduled
/// callbacks, actions and listeners stay paused.
///
/// Children are drawn by local z order, then by order of arrival: a
/// process-wide counter stamps each child when it is added or reordered, and
/// every visit resets the visited node's stamp to 0, so children of equal z
/// keep the order in which they were last drawn and newcomers go after them.
///
/// Main thread only.

#include "engine/base/AffineTransform.h"
#include "engine/base/Color3B.h"
#include "engine/base/Mat4.h"
#include "engine/base/Point.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec3.h"
#include "engine/core/TimerTargetSelector.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Action;
class ActionManager;
class Touch;
class CommandRenderer;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class Scene;
class Scheduler;

class Node : public Ref {
public:
    /// Default tag of a node and of a child added without one.
    static constexpr int INVALID_TAG = -1;

    /// A new autoreleased node, null (logged) when `init` fails.
    static Node* create();

    /// See the class notes: children are detached and released, not exited.
    ~Node() override;

    /// "<Node | Tag = %d>" with the tag.
    virtual std::string getDescription() const;

    // ---- z orders -------------------------------------------------------

    /// Change the order among siblings; the parent re-sorts before its next
    /// visit and the node is stamped as the latest arrival of that z.
    virtual void setLocalZOrder(int z);
    /// Store the local z order and nothing else (used by the parent).
    virtual void storeLocalZOrder(int z);
    virtual int getLocalZOrder() const;
    /// The z order used by the renderer and by the event dispatcher.
    virtual void setGlobalZOrder(float z);
    virtual float getGlobalZOrder() const;

    // ---- scale ----------------------------------------------------------

    virtual void setScaleX(float scale);
    virtual float getScaleX() const;
    virtual void setScaleY(float scale);
    virtual float getScaleY() const;
    virtual void setScaleZ(float scale);
    virtual float getScaleZ() const;
    /// X and Y scales at once; Z is left alone.
    virtual void setScaleXY(float scaleX, float scaleY);
    /// X, Y and Z scales all set to `scale`.
    virtual void setScale(float scale);
    /// The X scale.
    virtual float getScale() const;

    // ---- position -------------------------------------------------------

    /// Position in the parent's space; changes below FLT_EPSILON are ignored.
    virtual void setPositionXY(float x, float y);
    virtual void setPosition(const Point& position);
    /// Write the position into `x` and `y`.
    virtual void getPositionXY(float* x, float* y) const;
    virtual const Point& getPosition() const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    /// Position and position Z; the global z order is not touched.
    virtual void setPosition3D(const Vec3& position);
    /// (x, y, position Z).
    virtual Vec3 getPosition3D() const;
    /// The z translation of the node's matrix; also becomes the global z order.
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const;

    // ---- skew, anchor, size, visibility ----------------------------------

    virtual void setSkewX(float degrees);
    virtual float getSkewX() const;
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const;
    /// Normalised anchor (0..1 of the content size) about which the node
    /// rotates and scales and which its position places.
    virtual void setAnchorPoint(const Point& anchor);
    virtual const Point& getAnchorPoint() const;
    /// The anchor times the content size.
    virtual const Point& getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const;
    /// An invisible node and its whole subtree are skipped by visits.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    // ---- rotation -------------------------------------------------------

    /// Both rotation-skew angles, in degrees; positive turns clockwise.
    virtual void setRotation(float degrees);
    /// Rotation-skew X.
    virtual float getRotation() const;
    /// Rotations about X and Y (degrees) and the 2-D rotation z.
    virtual void setRotation3D(const Vec3& rotation);
    /// (rotation X, rotation Y, rotation-skew X).
    virtual Vec3 getRotation3D() const;
    virtual void setRotationSkewX(float degrees);
    virtual float getRotationSkewX() const;
    virtual void setRotationSkewY(float degrees);
    virtual float getRotationSkewY() const;
    /// When set, the position places the lower-left corner instead of the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // ---- children -------------------------------------------------------

    /// Add `child` (retained) with local z order `z` and `tag`. Refused with a
    /// log line when the child is null, this node, one of its ancestors, or
    /// already has a parent. A running node enters the child before returning.
    virtual void addChildWithZOrderAndTag(Node* child, int z, int tag);
    /// Add `child` with z order `z`, keeping its own tag.
    virtual void addChildWithZOrder(Node* child, int z);
    /// Add `child` keeping its own z order and tag.
    virtual void addChild(Node* child);
    /// The first child in the current order with `tag`, else null.
    virtual Node* getChildByTag(int tag) const;
    /// The children in their current order (sorted at the next visit).
    virtual const Vector<Node*>& getChildren() const;
    virtual Vector<Node*>& getChildren();
    virtual std::size_t getChildrenCount() const;
    /// Store the parent pointer (not retained); the parent calls this itself.
    virtual void setParent(Node* parent);
    virtual const Node* getParent() const;
    virtual Node* getParent();
    /// Leave the parent, with cleanup.
    virtual void removeFromParent();
    /// Leave the parent; nothing without one.
    virtual void removeFromParentAndCleanup(bool cleanup);
    /// Exit (when running), optionally clean up, detach and release `child`;
    /// nothing when it is not a child of this node.
    virtual void removeChild(Node* child, bool cleanup = true);
    /// `removeChild` of the first child with `tag`; nothing when none has it.
    virtual void removeChildByTag(int tag, bool cleanup = true);
    /// Remove every child, with cleanup.
    virtual void removeAllChildren();
    /// Remove every child, exiting them when running.
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// Give `child` the local z order `z` and stamp it as the latest arrival.
    virtual void reorderChild(Node* child, int z);
    /// Sort the children by local z order then order of arrival, when an add
    /// or a reorder asked for it. Equal keys keep their current order.
    virtual void sortAllChildren();

    // ---- identity and attachments ----------------------------------------

    virtual int getTag() const;
    virtual void setTag(int tag);
    /// Untyped data for the caller; not owned.
    virtual const void* getUserData() const;
    virtual void* getUserData();
    virtual void setUserData(void* data);
    /// An object kept for the caller; retained.
    virtual const Ref* getUserObject() const;
    virtual Ref* getUserObject();
    virtual void setUserObject(Ref* object);
    /// The program the node draws with; retained, null until set.
    virtual const GLProgram* getShaderProgram() const;
    virtual GLProgram* getShaderProgram();
    virtual void setShaderProgram(GLProgram* program);

    // ---- lifecycle ------------------------------------------------------

    /// Whether the node is between `onEnter` and `onExit`.
    virtual bool isRunning() const;
    /// Enter the children, then resume this node's callbacks and listeners.
    virtual void onEnter();
    /// Mark the entry transition finished, on this node then its children.
    virtual void onEnterTransitionDidFinish();
    /// Pause this node's callbacks and listeners, then exit the children.
    virtual void onExit();
    /// Tell the children that an exit transition starts.
    virtual void onExitTransitionDidStart();
    /// Unschedule this node's callbacks, then clean up the children.
    virtual void cleanup();

    // ---- drawing --------------------------------------------------------

    /// `draw` with the Director's renderer, the last model-view transform and dirty set.
    virtual void drawWithDefaults();
    /// Queue this node's render commands; a plain node queues nothing.
    virtual void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated);
    /// `visit` with the Director's renderer, the model-view stack's top and dirty set.
    virtual void visitWithDefaults();
    /// Draw this subtree: children below z 0, this node, the other children.
    /// Invisible nodes are skipped whole. Allocates nothing.
    virtual void visit(CommandRenderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated);

    /// The scene this node belongs to, null when it is in none.
    virtual Scene* getScene();
    /// The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // ---- managers -------------------------------------------------------

    /// Replace the dispatcher (retained); the old one drops this node's listeners.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const;
    /// Replace the scheduler (retained); the old one drops this node's callbacks.
    virtual void setScheduler(Scheduler* scheduler);
    virtual const Scheduler* getScheduler() const;
    virtual Scheduler* getScheduler();
    /// Replace the action manager (retained); the old one drops this node's actions.
    virtual void setActionManager(ActionManager* manager);
    virtual const ActionManager* getActionManager() const;
    virtual ActionManager* getActionManager();

    /// The per-frame update: steps the components, if any.
    virtual void update(float dt);
    /// Let the children refresh what they derive from their transform.
    virtual void updateTransform();

    // ---- transforms -----------------------------------------------------

    /// The node-to-parent matrix, recomputed when a setter changed the transform.
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    /// Use `transform` as the node-to-parent matrix until a setter changes the transform.
    virtual void setNodeToParentTransform(const Mat4& transform);
    /// The inverse of the node-to-parent matrix; a singular matrix leaves the
    /// previous inverse in place.
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    /// root × … × parent × this node's node-to-parent matrix.
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    /// The inverse of the node-to-world matrix; the identity when it is singular
    /// (a scale of 0 somewhere in the chain).
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;

    // ---- components -----------------------------------------------------

    /// Attach `component` under its name; false when the name is taken.
    virtual bool addComponent(Component* component);
    /// Detach the component called `name`; false when there is none.
    virtual bool removeComponent(const std::string& name);
    virtual void removeAllComponents();

    // ---- colour and opacity ---------------------------------------------

    /// The real opacity, as set.
    virtual std::uint8_t getOpacity() const;
    /// The opacity after cascading from the ancestors.
    virtual std::uint8_t getDisplayedOpacity() const;
    virtual void setOpacity(std::uint8_t opacity);
    /// displayed := real × parent / 255, passed on to the children when cascading.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const;
    virtual void setCascadeOpacityEnabled(bool enabled);
    /// The real colour, as set.
    virtual const Color3B& getColor() const;
    /// The colour after cascading from the ancestors.
    virtual const Color3B& getDisplayedColor() const;
    virtual void setColor(const Color3B& color);
    /// displayed := real × parent / 255 per component, passed on when cascading.
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const;
    virtual void setCascadeColorEnabled(bool enabled);
    /// Nothing in a plain node.
    virtual void setOpacityModifyRGB(bool modify);
    /// False in a plain node.
    virtual bool isOpacityModifyRGB() const;

    /// Set the node up; a plain node always succeeds.
    [[nodiscard]] virtual bool init();

    // ---- compatibility slots ----------------------------------------------
    // Second names that older subclasses override; each forwards to the
    // operation of the same name without "Alias".

    virtual void setLocalZOrderAlias(int z) { setLocalZOrder(z); }
    virtual int getLocalZOrderAlias() const { return getLocalZOrder(); }
    virtual void setPositionZAlias(float z) { setPositionZ(z); }
    virtual float getPositionZAlias() const { return getPositionZ(); }
    virtual void setRotationSkewXAlias(float degrees) { setRotationSkewX(degrees); }
    virtual float getRotationSkewXAlias() const { return getRotationSkewX(); }
    virtual void setRotationSkewYAlias(float degrees) { setRotationSkewY(degrees); }
    virtual float getRotationSkewYAlias() const { return getRotationSkewY(); }
    virtual Rect getBoundingBoxAlias() const { return getBoundingBox(); }
    virtual AffineTransform getNodeToParentAffineTransformAlias() const { return getNodeToParentAffineTransform(); }
    virtual AffineTransform getParentToNodeAffineTransformAlias() const { return getParentToNodeAffineTransform(); }
    virtual AffineTransform getNodeToWorldAffineTransformAlias() const { return getNodeToWorldAffineTransform(); }
    virtual AffineTransform getWorldToNodeAffineTransformAlias() const { return getWorldToNodeAffineTransform(); }

    // ---- non-virtual helpers ---------------------------------------------

    /// Multiply `transform` after the node-to-parent matrix (null turns it off).
    void setAdditionalTransform(const Mat4* transform);
    void setOrderOfArrival(int order) { _orderOfArrival = order; }
    int getOrderOfArrival() const { return _orderOfArrival; }
    /// The model-view matrix of the last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    /// parent × node-to-parent, for subclasses that visit themselves.
    Mat4 computeModelViewTransform(const Mat4& parentTransform) const;

    /// A world point in this node's space.
    Point convertToNodeSpace(const Point& worldPoint) const;
    /// A point of this node's space in world space.
    Point convertToWorldSpace(const Point& nodePoint) const;
    /// Where `touch` is, in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;

    /// Call `selector` on every frame, paused while the node is not running.
    void schedule(ScheduleSelector selector);
    /// Call `selector` every `interval` seconds, paused while not running.
    void scheduleWithInterval(ScheduleSelector selector, float interval);
    /// Call `unschedule` for a non-null selector.
    void unschedule(ScheduleSelector selector);
    /// Run `update` every frame at priority 0.
    void scheduleUpdate();
    /// Run `update` every frame at `priority` (lower runs first).
    void scheduleUpdateWithPriority(int priority);
    /// Stop the per-frame `update`.
    void unscheduleUpdate();

    /// Run `action` on this node; it starts advancing once the node is running.
    /// Returns the action.
    Action* runAction(Action* action);
    /// Remove `action` from this node's actions (it is not stopped).
    void stopAction(Action* action);
    /// Remove the first action of this node tagged `tag`.
    void stopActionByTag(int tag);
    /// Remove every action of this node.
    void stopAllActions();
    /// The first action of this node tagged `tag`, null when there is none.
    Action* getActionByTag(int tag);

protected:
    /// Takes (and retains) the Director's scheduler, action manager and event dispatcher.
    Node();

    /// Recompute the displayed opacity from the parent's when the parent
    /// cascades opacity, else from 255.
    virtual void updateCascadeOpacity();
    /// Give the children their own opacities back; the node keeps what its
    /// parent cascades to it.
    virtual void disableCascadeOpacity();
    /// Recompute the displayed colour from the parent's when the parent
    /// cascades colour, else from white.
    virtual void updateCascadeColor();
    /// Give the children their own colours back; this node's is unchanged.
    virtual void disableCascadeColor();
    /// Push the displayed colour and opacity into what the node draws; nothing here.
    virtual void updateColor();

    /// Raise the three transform flags after a change of a transform field,
    /// then `transformChanged`.
    void markTransformDirty();
    /// The node-to-parent matrix changed (a transform field, or the whole
    /// matrix set); nothing here. Subclasses that keep something derived from
    /// their transform mark it stale here.
    virtual void transformChanged() {}

    // Hooks of `visit`, which calls them in this order once the model-view
    // matrix is current (`transformUpdated` tells whether it changed).

    /// Before the children and `draw`; `parentTransform` is the one the
    /// visit was given. Nothing here.
    virtual void beforeVisitingChildren(CommandRenderer* renderer, const Mat4& parentTransform, bool transformUpdated);
    /// The sorted children below z 0, this node's `draw`, the other children,
    /// each with this node's model-view matrix.
    virtual void visitChildrenAndDraw(CommandRenderer* renderer, bool transformUpdated);
    /// After the children; nothing here.
    virtual void afterVisitingChildren(CommandRenderer* renderer);

    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Point _position;
    float _positionZ = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Point _anchorPointInPoints;
    Point _anchorPoint;
    Size _contentSize;
    Mat4 _modelViewTransform;
    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    mutable Mat4 _inverse;
    mutable bool _inverseDirty = true;
    Mat4 _additionalTransform;
    bool _useAdditionalTransform = false;
    bool _transformUpdated = true;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    Vector<Node*> _children;
    Node* _parent = nullptr;
    int _tag = INVALID_TAG;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;
    RefPtr<GLProgram> _shaderProgram;
    int _orderOfArrival = 0;
    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    bool _running = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _transitionFinished = false;
    std::unique_ptr<ComponentContainer> _componentContainer;
    std::uint8_t _displayedOpacity = 255;
    std::uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    /// Kept for subclasses that label their nodes; the engine never reads it.
    std::string _name;

private:
    /// Why `child` cannot be added, null when it can.
    const char* refusalToAdd(const Node* child) const;
    /// Exit (when running), clean up when asked and detach `child`.
    void detachChild(Node* child, bool cleanup);
    /// Call `step` on each child held when the walk starts; the children stay
    /// retained meanwhile, so callbacks may add or remove children safely.
    template <class Step>
    void forEachChild(Step step);
    /// Recompute the cached node-to-parent matrix from the fields.
    void computeNodeToParentTransform() const;
    void updateAnchorPointInPoints();
};

} // namespace engine

/// Usage:
/// \code
/// Node* board = Node::create();
/// board->setContentSize(Size(480, 480));
/// board->setAnchorPoint(Point(0.5f, 0.5f));
/// board->setPosition(Point(240, 400));   // the board's centre sits there
/// scene->addChild(board);                // retained; entered when the scene runs
///
/// Node* shade = Node::create();
/// board->addChildWithZOrder(shade, -1);  // drawn before the board itself
/// board->scheduleUpdate();               // update (dt) every frame while running
/// board->removeFromParent();             // exits, unschedules and releases it
/// \endcode
