// The material copy with each of its host calls refused in turn: a refused
// call may leave a parameter as it was, but never gives it a value that is
// neither the target's own nor the source's.
#include "FaultFixture.h"
#include "ShaderParams.h"
#include "Utils.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using tsxhost::ShaderParam;
using tsxhost::ShaderSpec;

// The value is plain bytes, so floats and tables share this helper and are later compared byte by
// byte.
ShaderParam Number(const char* name, int type, std::vector<uint8_t> bytes)
{
    ShaderParam p;
    p.name = name;
    p.type = type;
    p.data = std::move(bytes);
    return p;
}

// A text has its own field and leaves the bytes empty; SameValue therefore has to choose the field
// by type.
ShaderParam TextParam(const char* name, const std::string& text)
{
    ShaderParam p;
    p.name = name;
    p.type = tsxPARAM_TEXT;
    p.text = text;
    return p;
}

ShaderParam NestedParam(const char* name, ShaderSpec shader)
{
    ShaderParam p;
    p.name = name;
    p.type = tsxPARAM_SHADER;
    // Exactly one shader is nested, which ExpectOwnOrCopied relies on when it descends.
    p.nested = {std::move(shader)};
    return p;
}

// Every value depends on `base`, so source and target differ everywhere.
// Slot 4's shader is named after the base: it is never copied.
std::vector<ShaderSpec> Shaders(uint8_t base)
{
    // Base 1 gives the floats 1 to 6 and base 10 gives 10 to 15. No number occurs twice, so a
    // value that lands in the wrong parameter is noticed as well.
    const auto b = static_cast<float>(base);
    // This shader sits inside the first slot's one, so the copy has to go down a level and come
    // back for the roughness after it.
    const ShaderSpec checker{"checker", {FloatParam("scale", b + 1), TextParam("map", "tiles" + std::to_string(base))}};
    return {
        {"plain", {FloatParam("shine", b), NestedParam("pattern", checker), FloatParam("roughness", b + 2)}},
        {"mirror", {Number("curve", tsxPARAM_TABLE, std::vector<uint8_t>(tsxPARAM_MAX_DATA, base)),
                    FloatParam("mirror", b + 3)}},
        {"bumps", {TextParam("image", "bump" + std::to_string(base)), FloatParam("depth", b + 4)}},
        {"glass" + std::to_string(base), {FloatParam("clarity", b + 5)}},
    };
}

tsxMATERIAL MaterialWith(const std::vector<ShaderSpec>& shaders)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    // The host numbers its slots from 1 and the vector from 0, so the first shader goes to slot 1.
    for (std::size_t slot = 0; slot < shaders.size(); ++slot)
        tsxhost::SetShader(m, static_cast<int>(slot + 1), shaders[slot]);
    return m;
}

bool SameValue(const ShaderParam& a, const ShaderParam& b)
{
    // The type is read from the first argument alone; callers pass the same parameter of two
    // shaders.
    return a.type == tsxPARAM_TEXT ? a.text == b.text : a.data == b.data;
}

// A refused text read reads as a missing text, which the copy writes as the
// empty text.
void ExpectOwnOrCopied(const ShaderSpec& actual, const ShaderSpec& own, const ShaderSpec& source,
                       const std::string& where)
{
    // Names belong to the target whatever was refused; the copy touches values.
    EXPECT_EQ(actual.name, own.name) << where;
    // The size is asserted before indexing. The source is indexed by the same number, which works
    // because Shaders gives every base the same layout.
    ASSERT_EQ(actual.params.size(), own.params.size()) << where;
    for (std::size_t i = 0; i < own.params.size(); ++i) {
        const ShaderParam& a = actual.params[i];
        const std::string at = where + "." + own.params[i].name;
        if (own.params[i].type == tsxPARAM_SHADER) {
            ASSERT_EQ(a.nested.size(), 1u) << at;
            ExpectOwnOrCopied(a.nested[0], own.params[i].nested[0], source.params[i].nested[0], at);
            continue;
        }
        // Accepted for texts alone; a number that lost its bytes still fails.
        const bool emptied = a.type == tsxPARAM_TEXT && a.text.empty();
        EXPECT_TRUE(SameValue(a, own.params[i]) || SameValue(a, source.params[i]) || emptied)
            << at << " holds a value that is neither its own nor the source's";
    }
}

class MaterialCopyFaultTest : public FaultTest {
protected:
    const std::vector<ShaderSpec> sourceShaders = Shaders(1);
    const std::vector<ShaderSpec> targetShaders = Shaders(10);
    tsxMATERIAL source = 0;
    tsxMATERIAL target = 0;

    // Runs again after every fresh start, since materials of the previous round are gone with
    // their host state. The two lists of shaders are constant and serve all rounds.
    void Prepare()
    {
        source = MaterialWith(sourceShaders);
        target = MaterialWith(targetShaders);
    }

    std::size_t Check()
    {
        for (int slot = 1; slot <= 4; ++slot) {
            const std::size_t i = static_cast<std::size_t>(slot - 1);
            ExpectOwnOrCopied(tsxhost::ShaderOf(target, slot), targetShaders[i], sourceShaders[i],
                              "slot " + std::to_string(slot));
            EXPECT_EQ(tsxhost::ShaderOf(source, slot).name, sourceShaders[i].name) << "the source was changed";
        }
        // No pool is built by the preparation, so this mainly proves that a Start after a refused
        // copy gets its objects and its frames.
        return CheckPoolAndStart();
    }
};

TEST_F(MaterialCopyFaultTest, ARefusedCallNeverWritesAStrayValue)
{
    const std::uint64_t calls = SweepRefusedCalls([this] { Prepare(); },
                                                  [this] { CopyMaterialShaders(source, target); },
                                                  [this] { return Check(); });
    // A copy that gave up at once would pass every round of the sweep; the lower bound shows that
    // it really went through the parameters.
    EXPECT_GT(calls, 20u) << "the copy made fewer calls than its shaders need";
}

} // namespace
