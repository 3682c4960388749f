/*
 * Records changes to the scene as steps on a QUndoStack and answers whether an object may be
 * deleted or painted. Some entry points record what has already happened, while Delete and the
 * paint calls let the push do the work through the step's first redo. Steps talk back through
 * Report, which fills lastReport_, so callers clear it before running a step and read it after.
 * refs_ gives the steps of one object a common ObjectRef, and Rebind keeps refs_ and users_ in
 * line when its handle changes.
 */
#include "SceneHistory.h"

#include "MaterialSteps.h"
#include "ObjectSteps.h"

namespace edgui {

namespace {

QString Named(const char* verb, tsxHANDLE object)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(verb), QString::fromStdString(tsxhost::Name(object)));
}

bool SamePlace(const tsxhost::Placement& a, const tsxhost::Placement& b)
{
    // The comparison is exact, so a drag that ends precisely where it began leaves no step.
    const auto same = [](const TVec3f& p, const TVec3f& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    return same(a.location, b.location) && same(a.rotation, b.rotation);
}

} // namespace

SceneHistory::SceneHistory(QObject* parent) : QObject(parent)
{
    // Qt accepts a limit only while the stack is empty, so it is set here.
    stack_.setUndoLimit(kUndoLimit);
}

QString SceneHistory::Undo()
{
    // The text is read first, because undo() moves the stack on and undoText() would then name the
    // step before.
    const QString step = stack_.undoText();
    lastReport_.clear();
    stack_.undo();
    return lastReport_.empty() ? tr("Undone: %1").arg(step) : QString::fromStdString(lastReport_);
}

QString SceneHistory::Redo()
{
    const QString step = stack_.redoText();
    lastReport_.clear();
    stack_.redo();
    return lastReport_.empty() ? tr("Redone: %1").arg(step) : QString::fromStdString(lastReport_);
}

void SceneHistory::Adopt(tsxHANDLE object)
{
    if (tsxhost::IsLive(object))
        users_.insert(object);
}

void SceneHistory::AdoptExisting()
{
    for (tsxHANDLE object : tsxhost::Objects())
        Adopt(object);
}

bool SceneHistory::IsUsers(tsxHANDLE object) const
{
    return users_.count(object) != 0;
}

std::string SceneHistory::Refusal(tsxHANDLE object, const char* verb, const char* done) const
{
    if (object == 0 || !tsxhost::IsLive(object))
        return std::string("Nothing is selected to ") + verb;
    if (IsUsers(object))
        return {};
    return tsxhost::Name(object) + " belongs to " + moduleName_ +
           ", which holds on to it: it can be moved and turned here, but not " + done;
}

ObjectRefPtr SceneHistory::RefOf(tsxHANDLE object)
{
    // On a miss, operator[] adds an empty weak_ptr whose lock() is null, the same as for a ref
    // whose steps have gone. The map does not keep refs alive; the steps do.
    if (ObjectRefPtr known = refs_[object].lock())
        return known;
    auto ref = std::make_shared<ObjectRef>();
    ref->handle = object;
    refs_[object] = ref;
    return ref;
}

void SceneHistory::Rebind(const ObjectRefPtr& ref, tsxHANDLE handle)
{
    const tsxHANDLE old = ref->handle;
    // Must be read before the erase below. A handle of 0 counts as the user's because the delete
    // took the old handle out of users_, and Delete lets none but the user's objects through. For
    // example, 7 is rebound to 0, then 0 to 9: 9 joins users_.
    const bool users = IsUsers(old) || old == 0;
    refs_.erase(old);
    users_.erase(old);
    ref->handle = handle;
    if (handle == 0)
        return;
    refs_[handle] = ref;
    if (users)
        users_.insert(handle);
}

void SceneHistory::Report(const std::string& message)
{
    lastReport_ = message;
    emit Message(QString::fromStdString(message));
}

void SceneHistory::Deselect(tsxHANDLE object)
{
    if (object != 0 && tsxGetCurrentSelection() == object)
        Select(0);
}

void SceneHistory::Created(tsxHANDLE object, const QString& text)
{
    Adopt(object);
    stack_.push(new PresenceStep(*this, RefOf(object), PresenceStep::Kind::Create, text));
}

CommandResult SceneHistory::Delete(tsxHANDLE object)
{
    const std::string refused = Refusal(object, "delete", "deleted");
    if (!refused.empty())
        return {false, refused, 0};
    // Taken before the push, after which the object no longer has a name to ask for.
    const std::string name = tsxhost::Name(object);
    lastReport_.clear();
    // The push runs redo, which deletes the object; if it is still alive afterwards, lastReport_
    // holds the reason.
    stack_.push(new PresenceStep(*this, RefOf(object), PresenceStep::Kind::Delete, Named("Delete", object)));
    if (tsxhost::IsLive(object))
        return {false, lastReport_, 0};
    return {true, "Deleted " + name, 0};
}

void SceneHistory::Placed(tsxHANDLE object, const tsxhost::Placement& before, bool turned)
{
    const tsxhost::Placement after = tsxhost::PlacementOf(object);
    if (!tsxhost::IsLive(object) || SamePlace(before, after))
        return;
    stack_.push(new PlacementStep(*this, RefOf(object), before, after, Named(turned ? "Turn" : "Move", object)));
}

void SceneHistory::MaterialEdited(tsxMATERIAL material, const MaterialState& before, const QString& what, int mergeKey)
{
    const MaterialState after = CaptureMaterial(material);
    if (SameMaterial(before, after))
        return;
    stack_.push(new MaterialEditStep(*this, material, before, after, QStringLiteral("Change %1").arg(what), mergeKey));
}

CommandResult SceneHistory::Paint(tsxHANDLE object, tsxMATERIAL material)
{
    // Surfaces branch off before the ownership check, so a metaball can be painted whoever made
    // it.
    if (tsxhost::SurfaceMaterialOf(object) != 0)
        return PaintSurface(object, material);
    if (tsxhost::KindOf(object) != tsxhost::Kind::Polyhedron)
        return {false, "Select a polyhedron or a metaball to paint", 0};
    const std::string refused = Refusal(object, "paint", "painted");
    if (!refused.empty())
        return {false, refused, 0};
    const std::string name = tsxhost::Name(object);
    lastReport_.clear();
    stack_.push(new PaintStep(*this, RefOf(object), material, Named("Paint", object)));
    // Painting leaves no dead handle to test, so an empty report is what counts as success.
    if (!lastReport_.empty())
        return {false, lastReport_, 0};
    return {true, "Painted " + name, 0};
}

// A metaball's look is its group's surface: painting one paints them all.
// The surface's material is the host's own, whoever made the group.
CommandResult SceneHistory::PaintSurface(tsxHANDLE groupOrPrimitive, tsxMATERIAL material)
{
    // A primitive is swapped for its group, so the step's ref follows the group and not the
    // primitive that was picked.
    const tsxHANDLE group = tsxhost::KindOf(groupOrPrimitive) == tsxhost::Kind::MetaballPrimitive
                                ? tsxhost::GroupOf(groupOrPrimitive)
                                : groupOrPrimitive;
    lastReport_.clear();
    stack_.push(new SurfacePaintStep(*this, RefOf(group), material, Named("Paint", group)));
    if (!lastReport_.empty())
        return {false, lastReport_, 0};
    return {true, "Painted the surface of " + tsxhost::Name(group), 0};
}

void SceneHistory::ActiveMaterialChanged(tsxMATERIAL before, const QString& text)
{
    const tsxMATERIAL after = tsxhost::ActiveMaterial();
    if (after != before)
        stack_.push(new ActiveMaterialStep(*this, before, after, text));
}

} // namespace edgui
