// The C interface: views and the selection.
#include "ApiSupport.h"
#include "Objects.h"

using namespace tsxhost;
using namespace tsxhost::internal;

extern "C" {

TSXAPI_EXPORT tsxHWND tsxGetMainViewHwnd(void)
{
    if (!Admit())
        return nullptr;
    return TheScene().mainView;
}

TSXAPI_EXPORT void tsxAViewRefresh(void)
{
    if (Admit())
        NotifyRefresh(Refresh::ActiveView);
}

TSXAPI_EXPORT void tsxAllViewsRefresh(void)
{
    if (Admit())
        NotifyRefresh(Refresh::AllViews);
}

TSXAPI_EXPORT tsxSOBJ tsxGetCurrentSelection(void)
{
    if (!Admit())
        return 0;
    Scene& s = TheScene();
    // The stored handle can outlive its object, so it is tested on each read and a stale one is
    // reported as no selection.
    return IsLiveObject(s.selection) ? s.selection : 0;
}

TSXAPI_EXPORT int tsxSelectSobj(tsxSOBJ obj, int addToSelection, int flags)
{
    (void)addToSelection; // one selection only: adding replaces it
    (void)flags;
    if (!Admit())
        return 0;
    Node* n = FindNode(obj);
    // An existing node is not enough; it must also be in the scene. On refusal the earlier
    // selection stays.
    if (!n || !NodeInScene(*n))
        return 0;
    TheScene().selection = obj;
    return 1;
}

} // extern "C"
