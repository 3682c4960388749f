// Paths of the modules the host application's tests load, and a scratch
// folder per test.
#pragma once

#include <QTemporaryDir>

#include <dlfcn.h>

#include <string>

inline const std::string RealModule = EMBERDRIFT_MODULE;
inline const std::string FixtureModule = FIXTURE_TOOL;
inline const std::string PartialFixtureModule = FIXTURE_TOOL_PARTIAL;

// A counter of the fixture module while the loader has it loaded.
inline int FixtureCount(const char* counter)
{
    void* handle = dlopen(FixtureModule.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return -1;
    const int value = *static_cast<int*>(dlsym(handle, counter));
    dlclose(handle);
    return value;
}

inline std::string InDir(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(QString::fromLatin1(name)).toStdString();
}
