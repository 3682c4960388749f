// The built module, loaded into the test process the way the host loads it:
// dlopen with RTLD_NOW | RTLD_LOCAL, the four entry points looked up by name.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>

class LoadedModule {
public:
    using GetDataFn = void (*)(void* record, uint32_t unused);
    using LeftClickFn = int32_t (*)();
    using VoidFn = void (*)();

    static const char* Path() { return EMBERDRIFT_MODULE; }

    // True while the module is mapped into the process, loaded by anyone.
    static bool IsMapped()
    {
        void* handle = dlopen(Path(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            return false;
        dlclose(handle);
        return true;
    }

    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() { Unload(); }

    // Empty on success, else what went wrong.
    std::string Load()
    {
        handle_ = dlopen(Path(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr)
            return dlerror();
        getData = reinterpret_cast<GetDataFn>(dlsym(handle_, "tsxGetData"));
        leftClick = reinterpret_cast<LeftClickFn>(dlsym(handle_, "tsxOnLeftClick"));
        deactivate = reinterpret_cast<VoidFn>(dlsym(handle_, "tsxDeactivate"));
        rightClick = reinterpret_cast<VoidFn>(dlsym(handle_, "tsxOnRightClick"));
        if (!getData || !leftClick || !deactivate || !rightClick)
            return "an entry point is missing";
        return {};
    }

    void Unload()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
        handle_ = nullptr;
    }

    GetDataFn getData = nullptr;
    LeftClickFn leftClick = nullptr;
    VoidFn deactivate = nullptr;
    VoidFn rightClick = nullptr;

private:
    void* handle_ = nullptr;
};
