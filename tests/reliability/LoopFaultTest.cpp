// The preview and the record loop with each host call of a short run
// refused in turn, start and closing pass included: the guard ends the loop
// quietly, the pool stays consistent, and the next Start works.
#include "FaultFixture.h"
#include "ShaderParams.h"
#include "Utils.h"

#include <cstring>
#include <ostream>

namespace {

enum class Loop { Preview, Record };

struct LoopCase {
    const char* name;
    Loop loop;
    int32_t family;
    bool rebuildBetweenFrames; // the user changes the family and count after frame 1
};

std::ostream& operator<<(std::ostream& out, const LoopCase& c)
{
    return out << c.name;
}

constexpr int32_t Metaballs = FamilyCode(ParticleFamily::Metaballs);
constexpr int32_t Cubes = FamilyCode(ParticleFamily::Cubes);
constexpr int32_t Spheres = FamilyCode(ParticleFamily::Spheres);
constexpr int kFrames = 3;

const LoopCase LoopCases[] = {
    {"PreviewCubes", Loop::Preview, Cubes, false},
    {"PreviewMetaballs", Loop::Preview, Metaballs, false},
    {"PreviewCubesRebuiltIntoMetaballs", Loop::Preview, Cubes, true},
    {"RecordCubes", Loop::Record, Cubes, false},
    {"RecordMetaballs", Loop::Record, Metaballs, false},
    {"RecordMetaballsRebuiltIntoSpheres", Loop::Record, Metaballs, true},
};

// A captured material whose colour shader holds a number and a text, so the
// copy onto the particles walks every branch.
tsxMATERIAL CapturedMaterial(float shine, const char* map)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    tsxhost::ShaderParam text;
    text.name = "map";
    text.type = tsxPARAM_TEXT;
    text.text = map;
    tsxhost::SetShader(m, tsxSHADER_COLOR, {"plain", {FloatParam("shine", shine), text}});
    tsxhost::SetShader(m, tsxSHADER_REFLECTANCE, {"mirror", {FloatParam("mirror", shine * 2)}});
    return m;
}

class LoopFaultTest : public FaultTest, public ::testing::WithParamInterface<LoopCase> {
protected:
    void Prepare()
    {
        const LoopCase& c = GetParam();
        Settings.Family = c.family;
        MaterialA = CapturedMaterial(1, "a");
        MaterialB = CapturedMaterial(2, "b");
        MaterialC = CapturedMaterial(3, "c");
        ResetPool();
        if (c.rebuildBetweenFrames) {
            LoopDriver::BetweenFrames = [](int frame) {
                if (frame != 1)
                    return;
                Settings.Family = Settings.Family == Metaballs ? Spheres : Metaballs;
                Settings.MaxCount = kPoolSize + 2;
                RebuildPool();
            };
        }
    }

    void Operate()
    {
        if (GetParam().loop == Loop::Preview)
            RunPreview(kFrames);
        else
            RunRecord(kFrames);
    }
};

TEST_P(LoopFaultTest, ARefusedCallEndsTheRunQuietly)
{
    SweepRefusedCalls([this] { Prepare(); }, [this] { Operate(); }, [this] { return CheckPoolAndStart(); });
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopFaultTest, ::testing::ValuesIn(LoopCases),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

} // namespace
