/*
 * Clips children to a stencil node by queueing commands around them and running the stencil work
 * when the renderer reaches those commands. A visit opens a group, queues the start of the layer,
 * the stencil and the switch to testing; the children follow, then the closing command. Each
 * callback depends on the one before it: the first saves the state and picks the layer, the second
 * uses both, the third restores the state and gives the layer back. The layer counter is shared by
 * all clipping nodes, so these calls must stay paired.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringFormat.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"

namespace engine {
namespace {
/// `node` and every node below it draw with `program`.
void setProgramOnSubtree(Node* node, GLProgram* program)
{
    node->setShaderProgram(program);
    for (Node* child : node->getChildren())
        setProgramOnSubtree(child, program);
}

GLProgram* alphaTestProgram()
{
    return ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_ALPHA_TEST_NO_MV);
}

} // namespace

// Starts at -1 so that the first increment yields layer 0, which is also the index of its stencil
// bit.
int ClippingNode::currentLayer = -1;
int ClippingNode::stencilBits = -1;

ClippingNode* ClippingNode::create()
{
    return createWith("ClippingNode::create", new ClippingNode(), [](ClippingNode* node) { return node->init(); });
}

ClippingNode* ClippingNode::createWithStencil(Node* stencil)
{
    return createWith("ClippingNode::createWithStencil", new ClippingNode(),
                      [stencil](ClippingNode* node) { return node->initWithStencil(stencil); });
}

ClippingNode::ClippingNode()
{
    // The callbacks capture this, and the commands are queued by address, so the node has to
    // outlive the renderer's run over them.
    _beforeVisitCommand.callback = [this] { onBeforeVisit(); };
    _afterDrawStencilCommand.callback = [this] { onAfterDrawStencil(); };
    _afterVisitCommand.callback = [this] { onAfterVisit(); };
}

std::string ClippingNode::getDescription() const
{
    return formatString("<ClippingNode | Tag = %d>", _tag);
}

bool ClippingNode::init()
{
    return initWithStencil(nullptr);
}

bool ClippingNode::initWithStencil(Node* stencil)
{
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    // Setting the same stencil again must not exit and re-enter it.
    if (_stencil == stencil)
        return;
    // Kept alive until it has been exited, even when this was its last owner.
    RefPtr<Node> old = _stencil;
    _stencil.reset(stencil);
    if (_running) {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (_stencil) {
            _stencil->onEnter();
            // Replays the second stage for a stencil that arrives after the node's transition has
            // ended, since the node will not forward that call again for this entry.
            if (_transitionFinished)
                _stencil->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExit()
{
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::beforeVisitingChildren(CommandRenderer* renderer, const Mat4&, bool transformUpdated)
{
    if (!renderer)
        return;
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // What is queued from here to popGroup lands in this node's own queue, which keeps the stencil
    // steps and the children together and in order.
    renderer->pushGroup(_groupCommand.getRenderQueueId());

    _beforeVisitCommand.init(_globalZOrder);
    renderer->addCommand(&_beforeVisitCommand);
    if (_stencil) {
        if (_alphaThreshold < 1.0f)
            useAlphaTestProgram();
        _stencil->visit(renderer, _modelViewTransform, transformUpdated);
    }
    // Queued even without a stencil, because the callback still has to set up the test that the
    // children draw under.
    _afterDrawStencilCommand.init(_globalZOrder);
    renderer->addCommand(&_afterDrawStencilCommand);
}

void ClippingNode::afterVisitingChildren(CommandRenderer* renderer)
{
    if (!renderer)
        return;
    _afterVisitCommand.init(_globalZOrder);
    renderer->addCommand(&_afterVisitCommand);
    renderer->popGroup();
}

void ClippingNode::useAlphaTestProgram()
{
    if (GLProgram* program = alphaTestProgram())
        setProgramOnSubtree(_stencil.get(), program);
}

void ClippingNode::applyAlphaThreshold() const
{
    // NOTE: set here rather than during the visit: the program is shared, and
    // each clipping node's stencil must draw with that node's own threshold.
    if (GLProgram* program = alphaTestProgram())
        program->setUniform1f(program->getUniformLocation(BuiltinUniformName::ALPHA_TEST_VALUE), _alphaThreshold);
}

bool ClippingNode::hasBitFor(int layer)
{
    // Asked once, from a running command, and then shared by every clipping node.
    if (stencilBits < 0)
        stencilBits = StencilState::stencilBits();
    // Also keeps the shift below within an unsigned int.
    const int usableBits = stencilBits < 32 ? stencilBits : 32;
    // Layers count from 0: with 8 bits, layers 0 to 7 fit and layer 8 does not; with 0 bits even
    // layer 0 fails.
    if (layer < usableBits)
        return true;
    if (!_reportedMissingBit) {
        log("ClippingNode: nesting level %d has no stencil bit (%d bits); its children are not clipped by it",
            layer + 1, stencilBits);
        _reportedMissingBit = true;
    }
    return false;
}

void ClippingNode::onBeforeVisit()
{
    // Counted even when no bit is left, so that the decrement in onAfterVisit always matches.
    const int layer = ++currentLayer;
    _savedState = StencilState::capture();
    _clipping = hasBitFor(layer);
    if (!_clipping) {
        // The stencil must not show in the picture when it cannot clip.
        StencilState::suppressWrites();
        return;
    }
    const unsigned int mask = 1u << layer;
    // Covers this layer's bit and all lower ones: layer 2 gives mask 4 and 4 | 3 = 7, so the
    // children are tested against the enclosing layers as well.
    _layerMaskAndBelow = mask | (mask - 1);
    StencilState::beginLayer(mask, _inverted);
    if (_alphaThreshold < 1.0f)
        applyAlphaThreshold();
}

void ClippingNode::onAfterDrawStencil()
{
    if (_clipping)
        StencilState::testLayer(_layerMaskAndBelow, _savedState);
    else
        _savedState.restoreWriteMasks();
}

void ClippingNode::onAfterVisit()
{
    // Brings back the state captured in onBeforeVisit, so an enclosing clipping node goes on with
    // its own test for its remaining children.
    _savedState.restoreStencil();
    --currentLayer;
}

} // namespace engine
