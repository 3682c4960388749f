/*
 * Moves an object out of the scene and back by means of a host-side copy. CopyOf makes the copy,
 * Take adds the delete, and Bring gives the copy to the scene. copy_ is the single owner of that
 * handle: 0 means nothing is held, and the moves, Bring and the destructor rely on it.
 */
#include "ObjectStash.h"

#include "TsxHost.h"

#include <utility>

namespace edgui {

std::optional<ObjectStash> ObjectStash::CopyOf(tsxHANDLE object, std::string& error)
{
    const std::string name = tsxhost::Name(object);
    tsxHANDLE copy = 0;
    if (!tsxhost::IsLive(object) || !tsxGNodeCopy(object, &copy) || copy == 0) {
        error = "The host could not keep a copy of " + name + " to undo with";
        return std::nullopt;
    }
    return ObjectStash(copy, name);
}

std::optional<ObjectStash> ObjectStash::Take(tsxHANDLE object, std::string& error)
{
    std::optional<ObjectStash> stash = CopyOf(object, error);
    if (!stash) {
        error += ", so it was not deleted";
        return std::nullopt;
    }
    const std::string& name = stash->Name();
    tsxSobjDelete(object);
    // The delete is judged by whether the handle still lives.
    if (tsxhost::IsLive(object)) {
        error = "The host kept " + name;
        return std::nullopt; // the stash deletes its copy
    }
    return stash;
}

ObjectStash::ObjectStash(ObjectStash&& other) noexcept
    : copy_(std::exchange(other.copy_, 0)), name_(std::move(other.name_))
{
}

ObjectStash& ObjectStash::operator=(ObjectStash&& other) noexcept
{
    if (this != &other) {
        // The copy held so far goes first, or its handle would be lost.
        if (copy_ != 0)
            tsxSobjDelete(copy_);
        copy_ = std::exchange(other.copy_, 0);
        name_ = std::move(other.name_);
    }
    return *this;
}

ObjectStash::~ObjectStash()
{
    if (copy_ != 0)
        tsxSobjDelete(copy_);
}

tsxHANDLE ObjectStash::Bring(std::string& error)
{
    if (copy_ == 0 || !tsxhost::IsLive(copy_)) {
        error = "The copy of " + name_ + " is gone";
        return 0;
    }
    if (!tsxSceneAddObject(copy_, 0)) {
        error = "The host could not put " + name_ + " back into the scene";
        return 0;
    }
    tsxhost::SetName(copy_, name_);
    // Zeroing copy_ keeps the destructor from deleting the object now in the scene.
    return std::exchange(copy_, 0);
}

} // namespace edgui
