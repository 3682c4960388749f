// A stand-in tool module for the loader's tests: it counts the host's calls
// and carries no resources. Built once whole and once without the right-click
// entry point (FIXTURE_WITHOUT_RIGHT_CLICK).
#include <cstdint>
#include <cstring>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
__attribute__((visibility("default"))) int fixtureLeftClicks = 0;
__attribute__((visibility("default"))) int fixtureDeactivations = 0;
__attribute__((visibility("default"))) int fixtureRightClicks = 0;
}

FIXTURE_EXPORT void tsxGetData(void* record, uint32_t)
{
    std::memcpy(record, "Fixture", 8);
    std::memcpy(static_cast<char*>(record) + 32, "Tests", 6);
    const uint16_t ids[2] = {7, 3};
    std::memcpy(static_cast<char*>(record) + 96, ids, sizeof ids);
}

FIXTURE_EXPORT int32_t tsxOnLeftClick()
{
    ++fixtureLeftClicks;
    return 0;
}

FIXTURE_EXPORT void tsxDeactivate()
{
    ++fixtureDeactivations;
}

#ifndef FIXTURE_WITHOUT_RIGHT_CLICK
FIXTURE_EXPORT void tsxOnRightClick()
{
    ++fixtureRightClicks;
}
#endif
