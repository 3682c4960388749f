/*
 * Builds host materials from specs held in memory, runs the particle utilities on their handles,
 * and reads the host's state back to compare. A copy test goes from a ShaderSpec list through
 * MaterialWith to two materials, calls CopyMaterialShaders, and hands what ShaderOf returns to
 * ExpectSameShader. The target starts with values unlike the source's, so a value that was not
 * copied shows up. Shader slots count from 1 while the spec vectors count from 0, hence the shifts
 * by one. The list tests at the end check which nodes stay live and what is left in the list.
 */
#include "EngineFixture.h"
#include "Particle.h"
#include "ShaderParams.h"
#include "Utils.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using tsxhost::ShaderParam;
using tsxhost::ShaderSpec;

using UtilsTest = EngineTest;

// Fills the whole block, tsxPARAM_MAX_DATA bytes, with one value, so a copy that stopped short
// would leave bytes of the target's old fill.
ShaderParam TableParam(const std::string& name, uint8_t fill)
{
    ShaderParam p;
    p.name = name;
    p.type = tsxPARAM_TABLE;
    p.data.assign(tsxPARAM_MAX_DATA, fill);
    return p;
}

// With hasText false the parameter has no text at all, which is a different state from having an
// empty one.
ShaderParam TextParam(const std::string& name, const std::string& text, bool hasText = true)
{
    ShaderParam p;
    p.name = name;
    p.type = tsxPARAM_TEXT;
    p.text = text;
    p.hasText = hasText;
    return p;
}

ShaderParam NestedParam(const std::string& name, const ShaderSpec& shader)
{
    ShaderParam p;
    p.name = name;
    p.type = tsxPARAM_SHADER;
    p.nested = {shader};
    return p;
}

// Four slots of a material; `base` shifts every number so that two materials
// built with different bases differ in every value.
std::vector<ShaderSpec> Shaders(float base, const std::string& nestedName = "checker")
{
    // to_string prints a float with six decimals: base 10 gives scale 11 and the map
    // "tiles10.000000".
    const ShaderSpec checker{nestedName, {FloatParam("scale", base + 1), TextParam("map", "tiles" + std::to_string(base))}};
    return {
        {"plain", {FloatParam("shine", base), NestedParam("pattern", checker), FloatParam("roughness", base + 2)}},
        {"mirror", {FloatParam("mirror", base + 3), TableParam("curve", static_cast<uint8_t>(base))}},
        {"bumps", {TextParam("image", "bump" + std::to_string(base))}},
        {"glass", {FloatParam("clarity", base + 4)}},
    };
}

tsxMATERIAL MaterialWith(const std::vector<ShaderSpec>& shaders)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    for (std::size_t slot = 0; slot < shaders.size(); ++slot)
        tsxhost::SetShader(m, static_cast<int>(slot + 1), shaders[slot]);
    return m;
}

// Recurses into nested shaders. The ASSERT on the parameter count must come before the loop, which
// indexes both lists by the expected size; a failed ASSERT leaves only the current call, so an
// outer shader goes on to its next parameter.
void ExpectSameShader(const ShaderSpec& actual, const ShaderSpec& expected)
{
    EXPECT_EQ(actual.name, expected.name);
    ASSERT_EQ(actual.params.size(), expected.params.size()) << expected.name;
    for (std::size_t i = 0; i < expected.params.size(); ++i) {
        const ShaderParam& a = actual.params[i];
        const ShaderParam& e = expected.params[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(a.type, e.type);
        // The expected type picks the field to compare, since a shader, a text and a plain value
        // each keep their content in a different member.
        if (e.type == tsxPARAM_SHADER) {
            ASSERT_EQ(a.nested.size(), 1u);
            ExpectSameShader(a.nested[0], e.nested[0]);
        } else if (e.type == tsxPARAM_TEXT) {
            EXPECT_EQ(a.text, e.text);
        } else {
            EXPECT_EQ(a.data, e.data);
        }
    }
}

struct CopyCase {
    const char* name;
    std::vector<ShaderSpec> target; // before the copy
    std::vector<ShaderSpec> after;  // what the target must hold afterwards
};

class ShaderCopyTest : public UtilsTest, public ::testing::WithParamInterface<CopyCase> {};

// The source is Shaders(10) in each case; only the target varies. An `after` list needs four
// entries, because slots 1 to 4 are read.
TEST_P(ShaderCopyTest, CopiesBetweenShadersOfTheSameNameOnly)
{
    const tsxMATERIAL source = MaterialWith(Shaders(10));
    const tsxMATERIAL target = MaterialWith(GetParam().target);
    CopyMaterialShaders(source, target);
    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        ExpectSameShader(tsxhost::ShaderOf(target, slot), GetParam().after[slot - 1]);
    }
}

// The list is taken by value, so the caller's copy stays as it was; slot counts from 1, as in the
// host.
std::vector<ShaderSpec> WithSlot(std::vector<ShaderSpec> shaders, int slot, const ShaderSpec& replacement)
{
    shaders[slot - 1] = replacement;
    return shaders;
}

// Slot 1 of `expected` with its nested shader taken from `nestedFrom`.
std::vector<ShaderSpec> WithNested(std::vector<ShaderSpec> expected, const std::vector<ShaderSpec>& nestedFrom)
{
    expected[0].params[1] = nestedFrom[0].params[1];
    return expected;
}

// Has the parameter names and types of "mirror" under another shader name. A copy that matched
// parameters alone would overwrite 0.5 with 13 and the sevens with tens.
const ShaderSpec Metal{"metal", {FloatParam("mirror", 0.5f), TableParam("curve", 7)}};

// In NestedDiffers the outer shader still matches, so shine goes from 20 to 10 and roughness from
// 22 to 12, while the nested "dots" keeps its scale of 21.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderCopyTest,
    ::testing::Values(CopyCase{"SameNames", Shaders(20), Shaders(10)},
                      CopyCase{"OneSlotDiffers", WithSlot(Shaders(20), 2, Metal), WithSlot(Shaders(10), 2, Metal)},
                      CopyCase{"NestedDiffers", Shaders(20, "dots"), WithNested(Shaders(10), Shaders(20, "dots"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilsTest, AMissingTextBecomesTheEmptyText)
{
    // The missing text comes first, so the check on shine also proves that the copy carries on
    // after it.
    const tsxMATERIAL source = MaterialWith({{"plain", {TextParam("map", "", false), FloatParam("shine", 3)}}});
    const tsxMATERIAL target = MaterialWith({{"plain", {TextParam("map", "old"), FloatParam("shine", 1)}}});
    CopyMaterialShaders(source, target);
    const ShaderSpec copied = tsxhost::ShaderOf(target, 1);
    ASSERT_EQ(copied.params.size(), 2u);
    EXPECT_TRUE(copied.params[0].hasText);
    EXPECT_EQ(copied.params[0].text, "");
    EXPECT_EQ(copied.params[1].data, FloatParam("shine", 3).data);
}

// The target reads a block of its own size from what a text copy hands it:
// it must get the text followed by zeros, never bytes from beyond the text.
TEST_F(UtilsTest, TextOntoABlockParameterGivesTheTextThenZeros)
{
    const tsxMATERIAL source = MaterialWith({{"plain", {TextParam("map", "hello")}}});
    // The fill of 0xAA is not zero, so a byte the copy left unwritten would differ from the
    // expected zeros after the five letters.
    const tsxMATERIAL target = MaterialWith({{"plain", {TableParam("map", 0xAA)}}});
    CopyMaterialShaders(source, target);
    const ShaderSpec copied = tsxhost::ShaderOf(target, 1);
    ASSERT_EQ(copied.params.size(), 1u);
    std::vector<uint8_t> expected(tsxPARAM_MAX_DATA, 0);
    std::memcpy(expected.data(), "hello", 5);
    EXPECT_EQ(copied.params[0].data, expected);
}

TEST_F(UtilsTest, AShaderWithoutParametersMakesNoParameterCalls)
{
    const tsxMATERIAL source = MaterialWith({{"empty", {}}});
    const tsxMATERIAL target = MaterialWith({{"empty", {}}});
    const tsxSHADERINFO from = tsxMaterialGetShaderInfo(source, 1);
    const tsxSHADERINFO to = tsxMaterialGetShaderInfo(target, 1);
    // Counted only after both shader infos are fetched, so that the difference holds nothing but
    // the calls of CopyShaderParameters.
    const std::uint64_t calls = tsxhost::CallCount();
    CopyShaderParameters(from, to);
    EXPECT_EQ(tsxhost::CallCount() - calls, 3u); // two names and the count
}

TEST_F(UtilsTest, FreeListObjectsOnNoListOrAnEmptyOne)
{
    FreeListObjects(nullptr);
    TParticleList empty;
    FreeListObjects(&empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(UtilsTest, FreeListObjectsFreesAllAndKeepsTheCount)
{
    TParticleList list;
    // Keeps the node handles apart from the particles, whose list entries are null once
    // FreeListObjects has run.
    std::vector<tsxGNODE> nodes;
    for (int i = 0; i < 3; ++i) {
        auto* p = new TPolyParticle();
        p->Node = tsxCreateCube(1, 1.0f, 1.0f, 1.0f);
        tsxSceneAddObject(p->Node, 1);
        nodes.push_back(p->Node);
        list.push_back(p);
    }
    FreeListObjects(&list);
    EXPECT_EQ(list.size(), 3u);
    for (tsxGNODE node : nodes)
        EXPECT_FALSE(tsxhost::IsLive(node));
    // The list keeps its three entries but each is set to null, so no pointer to a freed particle
    // stays behind.
    for (const TParticleBase* entry : list)
        EXPECT_EQ(entry, nullptr);
}

} // namespace
