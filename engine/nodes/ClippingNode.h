#pragma once
/// Shows its children only where its stencil node draws (or, inverted, only
/// where it does not).
///
/// Each clipping node that draws takes the next bit of the stencil buffer: the
/// stencil's pixels set that bit, and the children draw where it and the bits
/// of every enclosing clipping node are set. The node itself makes no GL call:
/// it queues, inside a group command of its own, a command before the stencil,
/// one between the stencil and the children, and one after the children; the
/// stencil and depth work of those commands lives in `StencilState`.
///
/// The stencil is retained, and it is not a child: this node enters, exits and
/// visits it, with its own model-view matrix, so the stencil moves, scales and
/// turns with the node. With an alpha threshold below 1 the stencil's texels
/// whose alpha is not above the threshold do not count: the stencil and all
/// its descendants are given the alpha-test program, and keep it.
///
/// Without a stencil the children draw as through an empty one: nothing, or
/// everything when inverted. A node nested deeper than the stencil buffer has
/// bits (or any node when there is no stencil buffer) logs that once and
/// draws its children clipped only by the enclosing nodes.
///
/// Main thread only: the current stencil layer is shared by every clipping
/// node and relies on the renderer running the commands in queue order.

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/StencilState.h"

namespace engine {

class ClippingNode : public Node {
public:
    /// A new autoreleased node without a stencil; null (logged) on failure.
    static ClippingNode* create();

    /// A new autoreleased node clipping to `stencil` (retained, may be null).
    static ClippingNode* createWithStencil(Node* stencil);

    /// "<ClippingNode | Tag = %d>" with the tag.
    std::string getDescription() const override;

    /// `initWithStencil` without a stencil.
    [[nodiscard]] bool init() override;

    /// Take `stencil` (retained, may be null), threshold 1, not inverted.
    [[nodiscard]] virtual bool initWithStencil(Node* stencil);

    /// Retain `stencil` and release the old one. While this node runs, the
    /// new stencil is entered and the old one exited.
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }

    /// Stencil texels with alpha at or below `threshold` are discarded when it
    /// is below 1; 1 (the default) keeps every texel the stencil draws.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }

    /// Clip to the outside of the stencil instead of its inside.
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    /// The stencil layer whose commands are running: -1 outside every
    /// clipping node, 0 inside the outermost one.
    static int getCurrentLayer() { return currentLayer; }

    /// The node's own operation first, then the stencil's.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    /// The stencil's operation first, then the node's own.
    void onExit() override;
    void onExitTransitionDidStart() override;

protected:
    ClippingNode();

    /// Open the node's group and queue the stencil's layer and the stencil;
    /// without a renderer nothing is queued (the subtree still takes its transforms).
    void beforeVisitingChildren(CommandRenderer* renderer, const Mat4& parentTransform, bool transformUpdated) override;
    /// Queue the layer's end and close the group.
    void afterVisitingChildren(CommandRenderer* renderer) override;

private:
    /// The command callbacks, run by the renderer in queue order.
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    /// Give the alpha-test program to the stencil's whole subtree.
    void useAlphaTestProgram();
    /// Set the alpha-test program's threshold to this node's, for its stencil
    /// drawing next.
    void applyAlphaThreshold() const;
    /// Whether the stencil buffer has a bit for `layer`; logs once when not.
    bool hasBitFor(int layer);

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    StencilState _savedState;
    unsigned int _layerMaskAndBelow = 0;
    /// This frame's layer has a stencil bit; false draws the children unclipped.
    bool _clipping = false;
    bool _reportedMissingBit = false;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCommand;
    CustomCommand _afterDrawStencilCommand;
    CustomCommand _afterVisitCommand;

    static int currentLayer;
    /// Read at the first draw, when a context is sure to exist; -1 until then.
    static int stencilBits;
};

} // namespace engine

/// Usage:
/// \code
/// Node* cells = Node::create();
/// cells->addChild(Sprite::createWithSpriteFrameName("block.png")); // one per visible cell
/// ClippingNode* board = ClippingNode::create();
/// board->setStencil(cells);              // retained; turns with the board
/// board->addChildWithZOrder(piece, 2);   // shows only inside the cells
/// scene->addChild(board);
/// \endcode
