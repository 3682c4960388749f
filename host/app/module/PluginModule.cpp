/*
 * Loads a plug-in module with dlopen, binds its four entry points and keeps what it says about
 * itself. Open does this in a fixed order and returns an object only when the module loaded and
 * exports all four. Resources are optional: they are read from the file separately, and the
 * lookups come back empty without them. The object owns the library handle, so the entry points
 * are valid only while it lives.
 */
#include "PluginModule.h"

#include "ModuleResources.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace edhost {

namespace {

std::string Problem(const std::string& path, const std::string& what)
{
    return "cannot load module '" + path + "': " + what;
}

// A text field up to its NUL, or the whole field when the module left none.
std::string TextField(const std::vector<uint8_t>& record, std::size_t at, std::size_t width)
{
    // The record must reach at + width, as no range is checked here.
    const auto first = record.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = first + static_cast<std::ptrdiff_t>(width);
    return std::string(first, std::find(first, last, uint8_t{0}));
}

uint16_t U16(const std::vector<uint8_t>& record, std::size_t at)
{
    return static_cast<uint16_t>(record[at] | (record[at + 1] << 8));
}

} // namespace

std::unique_ptr<PluginModule> PluginModule::Open(const std::string& path, std::string* error)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        *error = Problem(path, "no such file");
        return nullptr;
    }
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->path_ = path;
    // RTLD_NOW makes unresolved symbols fail here rather than at some later call. RTLD_LOCAL keeps
    // the module's symbols from serving libraries loaded later, which matters as modules export
    // the same names.
    module->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle_ == nullptr) {
        // Fetched once and kept, because dlerror clears its message when read and may return null.
        const char* reason = dlerror();
        *error = Problem(path, std::string("not a loadable module (") + (reason ? reason : "unknown reason") + ")");
        return nullptr;
    }
    // Has to come before ReadDescription, which calls the module. On failure the destructor closes
    // the handle.
    if (!module->Resolve(error))
        return nullptr;
    module->ReadDescription();
    // A failure here does not reject the module; the reason stays in resourcesError_.
    module->resources_ = ReadModuleResources(path, &module->resourcesError_);
    return module;
}

PluginModule::~PluginModule()
{
    // Null when dlopen failed in Open.
    if (handle_ != nullptr)
        dlclose(handle_);
}

bool PluginModule::Resolve(std::string* error)
{
    const auto find = [this](const char* name) { return dlsym(handle_, name); };
    getData_ = reinterpret_cast<GetDataFn>(find("tsxGetData"));
    leftClick_ = reinterpret_cast<LeftClickFn>(find("tsxOnLeftClick"));
    deactivate_ = reinterpret_cast<VoidFn>(find("tsxDeactivate"));
    rightClick_ = reinterpret_cast<VoidFn>(find("tsxOnRightClick"));
    // Collects every missing name, so one message can read "tsxGetData, tsxOnRightClick".
    std::string missing;
    const auto note = [&missing](bool present, const char* name) {
        if (!present)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    note(getData_ != nullptr, "tsxGetData");
    note(leftClick_ != nullptr, "tsxOnLeftClick");
    note(deactivate_ != nullptr, "tsxDeactivate");
    note(rightClick_ != nullptr, "tsxOnRightClick");
    if (missing.empty())
        return true;
    *error = Problem(path_, "it does not export " + missing);
    return false;
}

void PluginModule::ReadDescription()
{
    TsxDescription& d = description_;
    // Filled before the call, so bytes the module leaves alone hold Marker rather than zeros.
    d.record.assign(TsxDescription::RecordSize, TsxDescription::Marker);
    getData_(d.record.data(), 0);
    // The record holds the name in bytes 0 to 31, the vendor in 32 to 95, then two 16-bit ids at
    // 96 and 98.
    d.name = TextField(d.record, 0, 32);
    d.vendor = TextField(d.record, 32, 64);
    d.bitmapId = U16(d.record, 96);
    d.stringId = U16(d.record, 98);
}

std::vector<uint8_t> PluginModule::Bitmap() const
{
    if (!resources_)
        return {};
    // Looked up by the id from the module's own record; a missing bitmap and missing resources
    // both give an empty vector.
    return resources_->Find(ResourceTypeBitmap, description_.bitmapId, LanguageEnglishUS)
        .value_or(std::vector<uint8_t>{});
}

std::string PluginModule::DescriptionString() const
{
    if (!resources_)
        return {};
    return resources_->String(description_.stringId, LanguageEnglishUS).value_or(std::string{});
}

int32_t PluginModule::LeftClick()
{
    // Called without a null check, here and in the two methods below, because Open hands out no
    // module with an entry point missing.
    return leftClick_();
}

void PluginModule::Deactivate()
{
    deactivate_();
}

void PluginModule::RightClick()
{
    rightClick_();
}

} // namespace edhost
