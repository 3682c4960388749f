// ResourceDirectory — the resource tree a module carries (format:
// docs/resources.md): directories of type, then id, then language, leading
// to the resources' bytes. Every offset is checked against the tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

inline constexpr uint32_t ResourceTypeBitmap = 2;
inline constexpr uint32_t ResourceTypeStringTable = 6;
inline constexpr uint32_t LanguageEnglishUS = 1033;

class ResourceDirectory {
public:
    explicit ResourceDirectory(std::vector<uint8_t> tree) : tree_(std::move(tree)) {}

    // The bytes of the resource, in `language` when it has that one, else
    // in the first language listed; nothing when there is no such resource
    // or the tree is damaged on the way (`error` says which).
    std::optional<std::vector<uint8_t>> Find(uint32_t type, uint32_t id, uint32_t language,
                                             std::string* error = nullptr) const;

    // String `id` from its string table block, as UTF-8. Nothing when the
    // block is missing or damaged; an empty text is a string too.
    std::optional<std::string> String(uint32_t id, uint32_t language, std::string* error = nullptr) const;

private:
    std::vector<uint8_t> tree_;
};

} // namespace edhost
