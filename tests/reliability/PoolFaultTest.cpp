// ResetPool and RebuildPool with each of their host calls refused in turn:
// the pool stays made of live objects of one family, nothing it holds is
// deleted, and the next Start works.
#include "FaultFixture.h"

#include <ostream>

namespace {

enum class PoolOperation { ResetFresh, ResetOver, Rebuild };

struct PoolCase {
    const char* name;
    PoolOperation operation;
    int32_t family;    // the pool before the operation
    int32_t newFamily; // the settings the operation builds with
    int32_t newCount;
};

std::ostream& operator<<(std::ostream& out, const PoolCase& c)
{
    return out << c.name;
}

constexpr int32_t Metaballs = FamilyCode(ParticleFamily::Metaballs);
constexpr int32_t Cubes = FamilyCode(ParticleFamily::Cubes);
constexpr int32_t Spheres = FamilyCode(ParticleFamily::Spheres);
constexpr int32_t Custom = FamilyCode(ParticleFamily::Custom);

const PoolCase PoolCases[] = {
    {"ResetFreshCubes", PoolOperation::ResetFresh, Cubes, Cubes, 6},
    {"ResetFreshMetaballs", PoolOperation::ResetFresh, Metaballs, Metaballs, 6},
    {"ResetFreshCustom", PoolOperation::ResetFresh, Custom, Custom, 6},
    {"ResetCubesIntoMetaballs", PoolOperation::ResetOver, Cubes, Metaballs, 6},
    {"ResetMetaballsAgain", PoolOperation::ResetOver, Metaballs, Metaballs, 4},
    {"ResetMetaballsIntoSpheres", PoolOperation::ResetOver, Metaballs, Spheres, 6},
    {"RebuildCubesIntoSpheres", PoolOperation::Rebuild, Cubes, Spheres, 6},
    {"RebuildCubesSmaller", PoolOperation::Rebuild, Cubes, Cubes, 3},
    {"RebuildCubesLarger", PoolOperation::Rebuild, Cubes, Cubes, 9},
    {"RebuildMetaballsLarger", PoolOperation::Rebuild, Metaballs, Metaballs, 8},
    {"RebuildCubesIntoMetaballs", PoolOperation::Rebuild, Cubes, Metaballs, 6},
    {"RebuildMetaballsIntoCustom", PoolOperation::Rebuild, Metaballs, Custom, 4},
};

class PoolFaultTest : public FaultTest, public ::testing::WithParamInterface<PoolCase> {
protected:
    void ChooseFamily(int32_t family)
    {
        if (family == Custom)
            UseCustomFamily();
        else
            Settings.Family = family;
    }

    // A pool in flight: built, then two preview frames, so that some
    // particles live and some wait.
    void Prepare()
    {
        const PoolCase& c = GetParam();
        ChooseFamily(c.family);
        if (c.operation != PoolOperation::ResetFresh) {
            ResetPool();
            RunPreview(2);
            Running = c.operation == PoolOperation::Rebuild;
        }
        ChooseFamily(c.newFamily);
        Settings.MaxCount = c.newCount;
    }

    void Operate()
    {
        if (GetParam().operation == PoolOperation::Rebuild)
            RebuildPool();
        else
            ResetPool();
    }
};

// The pool always gets the length asked for (the loops take it anew each
// frame), even when some of its particles got no object.
TEST_P(PoolFaultTest, ARefusedCallLeavesAConsistentPool)
{
    SweepRefusedCalls([this] { Prepare(); }, [this] { Operate(); },
                      [this] {
                          EXPECT_EQ(ParticleList->size(), static_cast<std::size_t>(GetParam().newCount));
                          return CheckPoolAndStart();
                      });
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolFaultTest, ::testing::ValuesIn(PoolCases),
                         [](const ::testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

} // namespace
