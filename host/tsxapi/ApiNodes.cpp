// The C interface: nodes — placement, visibility, copies, scripts. The
// getters and setters are on the per-particle path: they work on the node's
// slot alone, store and return.
#include "Animation.h"
#include "ApiSupport.h"
#include "NodeTransform.h"
#include "Objects.h"

using namespace tsxhost;
using namespace tsxhost::internal;

namespace {

// Out of line and reached by a jump, so that the getter's usual path calls
// nothing and saves no registers.
[[gnu::noinline]] int SettledLocation(const Slot* n, TVec3f* location)
{
    SettleTurn(*static_cast<const Node*>(n->object), const_cast<NodeState&>(n->node));
    *location = n->node.location;
    return 1;
}

} // namespace

extern "C" {

TSXAPI_EXPORT int tsxGNodeGetLocation(tsxGNODE node, TVec3f* location)
{
    if (!Admit())
        return 0;
    const Slot* n = FindSlot(node, kNodeKinds);
    if (!n || !location)
        return 0;
    // The slot tells whether a turn is pending; only then is the node itself read.
    if (n->node.turn & kTurnMovePending) [[unlikely]]
        return SettledLocation(n, location);
    *location = n->node.location;
    return 1;
}

// Non-finite values are refused: the node keeps its last good placement
// rather than carry a NaN into the views and the exported file.
TSXAPI_EXPORT int tsxGNodeSetLocation(tsxGNODE node, TVec3f* location)
{
    if (!Admit())
        return 0;
    NodeState* n = FindNodeState(node);
    if (!n || !location || !Finite(*location))
        return 0;
    n->location = *location;
    n->turn &= std::uint8_t(~kTurnMovePending);
    return 1;
}

TSXAPI_EXPORT int tsxGNodeSetRotation(tsxGNODE node, TVec3f* rotation)
{
    if (!Admit())
        return 0;
    NodeState* n = FindNodeState(node);
    if (!n || !rotation || !Finite(*rotation))
        return 0;
    n->rotation = *rotation;
    n->turn &= std::uint8_t(~(kTurnRotatePending | kTurnOrientation | kTurnEulerKnown));
    return 1;
}

TSXAPI_EXPORT int tsxGNodeSetSize(tsxGNODE node, TVec3f* size)
{
    if (!Admit())
        return 0;
    NodeState* n = FindNodeState(node);
    if (!n || !size || !Finite(*size))
        return 0;
    n->size = *size;
    // Marks the size as explicit. From now on WritePlacementKey records this value instead of the
    // node's natural extent.
    n->sized = true;
    return 1;
}

TSXAPI_EXPORT int tsxGNodeRotate(tsxGNODE node, TVec3f* center, TVec3f* axis, float angle, int flags)
{
    (void)flags;
    if (!Admit())
        return 0;
    Slot* n = FindSlot(node, kNodeKinds);
    if (!n || !center || !axis || !std::isfinite(angle))
        return 0;
    if (angle == 0.0f)
        return 1;
    if (!Finite(*center) || !Finite(*axis))
        return 0;
    RotateAbout(*static_cast<Node*>(n->object), n->node, *center, *axis, angle);
    return 1;
}

TSXAPI_EXPORT int tsxGNodeGetPureTransform(tsxGNODE node, tsxTXMX3f* transform)
{
    if (!Admit())
        return 0;
    Node* n = FindNode(node);
    if (!n || !transform)
        return 0;
    *transform = ToTxmx(PureTransform(*n));
    return 1;
}

TSXAPI_EXPORT int tsxGNodeCopy(tsxGNODE source, tsxGNODE* copy)
{
    if (!Admit())
        return 0;
    Node* n = FindNode(source);
    // The destination is checked before CopyObject runs, so no copy is made whose handle the
    // caller would never learn.
    if (!n || !copy)
        return 0;
    Node* c = CopyObject(*n);
    if (!c)
        return 0;
    *copy = c->handle;
    return 1;
}

TSXAPI_EXPORT int tsxGNodeCreateScript(tsxGNODE node)
{
    if (!Admit())
        return 0;
    NodeState* n = FindNodeState(node);
    if (!n)
        return 0;
    // Only the flag is set and no key is written. Writing a placement or visibility key sets it
    // too, and DropNodeKeys clears it.
    n->hasScript = true;
    return 1;
}

TSXAPI_EXPORT int tsxIsMNode(tsxSOBJ obj)
{
    if (!Admit())
        return 0;
    // True for a handle of any kind in kNodeKinds; other kinds, such as materials, and unknown
    // handles give 0.
    return FindSlot(obj, kNodeKinds) ? 1 : 0;
}

TSXAPI_EXPORT int tsxMNodeSetVisible(tsxMNODE node)
{
    if (!Admit())
        return 0;
    NodeState* n = FindNodeState(node);
    if (!n)
        return 0;
    // Changes the current state only. Visibility at a frame is recorded when the caller follows up
    // with tsxSobjSetFrame and tsxFRAME_VISIBILITY.
    n->visible = true;
    return 1;
}

TSXAPI_EXPORT int tsxMNodeSetInvisible(tsxMNODE node)
{
    if (!Admit())
        return 0;
    NodeState* n = FindNodeState(node);
    if (!n)
        return 0;
    n->visible = false;
    return 1;
}

TSXAPI_EXPORT int tsxMNodeSetAxesPosition(tsxMNODE node, TVec3f* position)
{
    if (!Admit())
        return 0;
    Node* n = FindNode(node);
    if (!n || !position || !Finite(*position))
        return 0;
    // MoveAxes can refuse even a finite position, and that refusal is passed on as 0.
    return MoveAxes(*n, *position) ? 1 : 0;
}

} // extern "C"
