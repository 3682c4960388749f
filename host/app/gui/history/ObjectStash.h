// ObjectStash — a deleted object kept for its undo. Before the object is
// deleted the host makes a copy of it (tsxGNodeCopy: geometry, placement,
// size, visibility, its materials as copies of their own) which stays out
// of the scene, so nothing draws, picks or exports it. Bringing it back puts
// the copy into the scene under the deleted object's name: an object equal
// to the deleted one, with a new handle. The deleted handle stays dead, as
// the host never hands a freed handle out again, so whoever still holds it
// (the plug-in, say) is refused by every call rather than given another
// object. Keys are not copied; the objects the window lets go of have none.
#pragma once

#include "TsxApi43.h"

#include <optional>
#include <string>

namespace edgui {

class ObjectStash {
public:
    // Copies `object` and deletes it. Nothing, with `error`, when the host
    // refuses the copy or the delete; the object is then left as it was.
    static std::optional<ObjectStash> Take(tsxHANDLE object, std::string& error);
    // Copies `object` and leaves it: for a change that only a whole copy
    // can undo.
    static std::optional<ObjectStash> CopyOf(tsxHANDLE object, std::string& error);

    ObjectStash(ObjectStash&& other) noexcept;
    ObjectStash& operator=(ObjectStash&& other) noexcept;
    ObjectStash(const ObjectStash&) = delete;
    ObjectStash& operator=(const ObjectStash&) = delete;
    // A copy never brought back is deleted.
    ~ObjectStash();

    // The copy in the scene, named as the object was; 0 with `error` when
    // the host refuses. The stash is empty afterwards.
    tsxHANDLE Bring(std::string& error);
    const std::string& Name() const { return name_; }

private:
    ObjectStash(tsxHANDLE copy, std::string name) : copy_(copy), name_(std::move(name)) {}

    tsxHANDLE copy_ = 0;
    std::string name_;
};

} // namespace edgui
