// PluginModule — a tool module loaded into the host: its four entry points,
// the description record it fills and the resources its file carries.
// Destroying it unloads the module; the host does that before its widget
// application goes away, since the module's windows live in it.
#pragma once

#include "ResourceDirectory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

// The description record as the module filled it in.
struct TsxDescription {
    static constexpr std::size_t RecordSize = 100;
    // Every byte starts as this, so that what the module wrote can be told
    // from what it left alone.
    static constexpr uint8_t Marker = 0xA5;

    std::vector<uint8_t> record; // all RecordSize bytes
    std::string name;            // text at 0, up to its NUL (at most 32 bytes)
    std::string vendor;          // text at 32, up to its NUL (at most 64 bytes)
    uint16_t bitmapId = 0;       // at 96
    uint16_t stringId = 0;       // at 98
};

class PluginModule {
public:
    // Loads the module at `path` and fills its description; nothing, with
    // `error` naming the file and what is wrong, when the file is missing,
    // is not a loadable module or lacks one of the four entry points.
    static std::unique_ptr<PluginModule> Open(const std::string& path, std::string* error);
    ~PluginModule();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    const std::string& Path() const { return path_; }
    const TsxDescription& Description() const { return description_; }

    // The module's resources, when its file carries a readable tree.
    const std::optional<ResourceDirectory>& Resources() const { return resources_; }
    const std::string& ResourcesError() const { return resourcesError_; }
    // The tool-button bitmap (Description().bitmapId) and the description
    // string (Description().stringId), in US English; empty when missing.
    std::vector<uint8_t> Bitmap() const;
    std::string DescriptionString() const;

    int32_t LeftClick();
    void Deactivate();
    void RightClick();

private:
    using GetDataFn = void (*)(void* record, uint32_t unused);
    using LeftClickFn = int32_t (*)();
    using VoidFn = void (*)();

    PluginModule() = default;
    bool Resolve(std::string* error);
    void ReadDescription();

    std::string path_;
    void* handle_ = nullptr;
    GetDataFn getData_ = nullptr;
    LeftClickFn leftClick_ = nullptr;
    VoidFn deactivate_ = nullptr;
    VoidFn rightClick_ = nullptr;
    TsxDescription description_;
    std::optional<ResourceDirectory> resources_;
    std::string resourcesError_;
};

} // namespace edhost
