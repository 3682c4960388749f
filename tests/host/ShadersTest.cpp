// Shader infos and parameter values, as a plug-in walks and copies them.
#include "HostTestSupport.h"

#include <cstring>

namespace {

class Shaders : public HostTest {};

// Stores the raw bytes of the float, the same form in which the data calls hand values over. The
// vector must have its 4 bytes before the copy, since memcpy does not grow it.
tsxhost::ShaderParam Float(const char* name, float f)
{
    tsxhost::ShaderParam p = FixedParam(name, tsxPARAM_FLOAT, std::vector<uint8_t>(4));
    std::memcpy(p.data.data(), &f, 4);
    return p;
}

// Keeps a missing text apart from an empty one: both leave the string empty, and only the flag
// tells them apart.
tsxhost::ShaderParam Text(const char* name, const char* text)
{
    tsxhost::ShaderParam p = FixedParam(name, tsxPARAM_TEXT, {});
    p.hasText = text != nullptr;
    p.text = text ? text : "";
    return p;
}

// The inner shader goes into the nested list and the parameter's byte data stays empty, which is
// why reading such a parameter as data has nothing to return.
tsxhost::ShaderParam Nested(const char* name, tsxhost::ShaderSpec inner)
{
    tsxhost::ShaderParam p = FixedParam(name, tsxPARAM_SHADER, {});
    p.nested.push_back(std::move(inner));
    return p;
}

TEST_F(Shaders, HandlesAreStableAndNamesFitTheBuffer)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    const tsxSHADERINFO s = tsxMaterialGetShaderInfo(m, tsxSHADER_COLOR);
    // Asking twice must give the same handle, not a fresh one for each call, so a plug-in may
    // compare handles or keep them. The same is asked of parameter values below.
    EXPECT_EQ(tsxMaterialGetShaderInfo(m, tsxSHADER_COLOR), s);
    EXPECT_EQ(tsxSobjGetType(s), tsxTYPE_SHADERINFO);
    EXPECT_NE(tsxMaterialGetShaderInfo(m, tsxSHADER_TRANSPARENCY), s);
    EXPECT_EQ(tsxMaterialGetShaderInfo(m, 0), 0u);
    EXPECT_EQ(tsxMaterialGetShaderInfo(m, 5), 0u);
    const tsxPARAMVALUE v = tsxShaderInfoGetParameterValue(s, 0);
    EXPECT_EQ(tsxShaderInfoGetParameterValue(s, 0), v);
    EXPECT_EQ(tsxSobjGetType(v), tsxTYPE_PARAMVALUE);
    // The colour shader of a new material has exactly one parameter here, so index 1 is the first
    // one past the end.
    EXPECT_EQ(tsxShaderInfoGetParameterValue(s, 1), 0u);
    EXPECT_EQ(tsxShaderInfoGetParameterValue(s, -1), 0u);

    tsxhost::SetShader(m, tsxSHADER_REFLECTANCE, {std::string(400, 'x'), {}});
    // The buffer is longer than the 256 bytes the host may fill and is painted with a marker. The
    // 400-character name has to be cut to 255 characters with the NUL at index 255, which leaves
    // index 256 as the first byte that must keep its marker.
    char name[300];
    std::memset(name, '#', sizeof name);
    ASSERT_EQ(tsxShaderInfoGetShaderName(tsxMaterialGetShaderInfo(m, tsxSHADER_REFLECTANCE), name), 1);
    EXPECT_EQ(std::strlen(name), 255u);
    EXPECT_EQ(name[256], '#') << "nothing written past the 256 bytes";
}

TEST_F(Shaders, EveryFixedTypeMovesExactlyItsBytes)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    struct Case {
        int type;
        std::size_t bytes;
    };
    // The table type appears with two lengths because its size belongs to the parameter and not to
    // the type. A host that assumed 512 bytes for each table would overrun the 37-byte one.
    const std::vector<Case> cases = {{tsxPARAM_FLOAT, 4}, {tsxPARAM_INT, 4}, {tsxPARAM_COLOR, 16},
                                     {tsxPARAM_VECTOR, 12}, {tsxPARAM_TABLE, 512}, {tsxPARAM_TABLE, 37}};
    tsxhost::ShaderSpec spec{"mixed", {}};
    for (const auto& c : cases)
        spec.params.push_back(FixedParam("p", c.type, std::vector<uint8_t>(c.bytes, 0x11)));
    tsxhost::SetShader(m, tsxSHADER_COLOR, spec);
    const tsxSHADERINFO s = tsxMaterialGetShaderInfo(m, tsxSHADER_COLOR);
    ASSERT_EQ(tsxShaderInfoGetParametersNumber(s), int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const tsxPARAMVALUE v = tsxShaderInfoGetParameterValue(s, int(i));
        EXPECT_EQ(tsxParameterValueGetType(v), cases[i].type);
        EXPECT_EQ(tsxParameterValueIsShaderInfo(v), 0);
        // One byte more than the largest value, so even the 512-byte table has a guard byte behind
        // it. After the read the last byte of the value must be 0x11 and the next one still 0xEE;
        // for the 37-byte table those are indices 36 and 37.
        unsigned char out[513];
        std::memset(out, 0xEE, sizeof out);
        ASSERT_EQ(tsxParameterValueGetData(v, out), 1);
        EXPECT_EQ(out[cases[i].bytes - 1], 0x11);
        EXPECT_EQ(out[cases[i].bytes], 0xEE) << "written past the value";
        // The source is longer than any of the values, and no length is passed along. The stored
        // vector must keep its old size, which comparing whole vectors proves along with the
        // bytes.
        unsigned char in[513];
        std::memset(in, 0x22, sizeof in);
        ASSERT_EQ(tsxParameterValueSetData(v, in), 1);
        EXPECT_EQ(tsxhost::ShaderOf(m, tsxSHADER_COLOR).params[i].data, std::vector<uint8_t>(cases[i].bytes, 0x22));
    }
}

TEST_F(Shaders, TextParameters)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    tsxhost::SetShader(m, tsxSHADER_COLOR, {"image", {Text("file", "wood.png"), Text("missing", nullptr)}});
    const tsxSHADERINFO s = tsxMaterialGetShaderInfo(m, tsxSHADER_COLOR);
    const tsxPARAMVALUE file = tsxShaderInfoGetParameterValue(s, 0), missing = tsxShaderInfoGetParameterValue(s, 1);
    EXPECT_EQ(tsxParameterValueGetType(file), tsxPARAM_TEXT);
    // For a text the data call writes a pointer, not characters, so it gets the address of a
    // pointer. Setting takes the characters themselves.
    const char* text = "unset";
    ASSERT_EQ(tsxParameterValueGetData(file, &text), 1);
    EXPECT_STREQ(text, "wood.png");
    ASSERT_EQ(tsxParameterValueGetData(missing, &text), 1);
    EXPECT_EQ(text, nullptr) << "a missing text is a null pointer";

    ASSERT_EQ(tsxParameterValueSetData(missing, "stone.png"), 1);
    tsxParameterValueGetData(missing, &text);
    EXPECT_STREQ(text, "stone.png");
    // Null does not travel both ways: it is what a missing text reads as, but writing it gives a
    // text that is present and empty.
    ASSERT_EQ(tsxParameterValueSetData(file, nullptr), 1);
    tsxParameterValueGetData(file, &text);
    EXPECT_STREQ(text, "") << "a null pointer sets the empty text";

    // A text is read up to its NUL and no further, and only so far at all.
    const std::string huge(200000, 'a');
    ASSERT_EQ(tsxParameterValueSetData(file, huge.c_str()), 1);
    tsxParameterValueGetData(file, &text);
    // The cut comes at 65536 characters out of the 200000 offered.
    EXPECT_EQ(std::strlen(text), 64u * 1024u);
    // The pointer is fetched again because the text to be set must be the value's current one.
    // Source and target may then be the same storage, so the host must not drop the old text
    // before it has copied it.
    tsxParameterValueGetData(file, &text);
    ASSERT_EQ(tsxParameterValueSetData(file, text), 1) << "setting a value from its own text";
}

TEST_F(Shaders, NestedShaders)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    tsxhost::SetShader(m, tsxSHADER_REFLECTANCE,
                       {"layered", {Float("mix", 0.5f), Nested("base", {"marble", {Float("veins", 3.0f)}})}});
    const tsxSHADERINFO s = tsxMaterialGetShaderInfo(m, tsxSHADER_REFLECTANCE);
    // The walk goes from the material to its shader info, on to parameter 1, from there to the
    // inner shader info and finally to that one's parameter 0. The inner info is an ordinary
    // shader info, so the same calls serve at both depths.
    const tsxPARAMVALUE base = tsxShaderInfoGetParameterValue(s, 1);
    EXPECT_EQ(tsxParameterValueIsShaderInfo(base), 1);
    EXPECT_EQ(tsxParameterValueGetType(base), tsxPARAM_SHADER);
    unsigned char scratch[513] = {};
    EXPECT_EQ(tsxParameterValueGetData(base, scratch), 0) << "a nested shader has no bytes of its own";
    const tsxSHADERINFO inner = tsxParameterValueGetShaderInfo(base);
    ASSERT_NE(inner, 0u);
    EXPECT_EQ(tsxParameterValueGetShaderInfo(base), inner);
    char name[256];
    tsxShaderInfoGetShaderName(inner, name);
    EXPECT_STREQ(name, "marble");
    float veins = 0;
    tsxParameterValueGetData(tsxShaderInfoGetParameterValue(inner, 0), &veins);
    EXPECT_EQ(veins, 3.0f);
    // The mix parameter is a plain float, so asking it for a shader gives the null handle.
    EXPECT_EQ(tsxParameterValueGetShaderInfo(tsxShaderInfoGetParameterValue(s, 0)), 0u);
    const auto spec = tsxhost::ShaderOf(m, tsxSHADER_REFLECTANCE);
    ASSERT_EQ(spec.params[1].nested.size(), 1u);
    EXPECT_EQ(spec.params[1].nested[0].name, "marble");
}

// Copying parameter by parameter through a 513-byte scratch buffer, as the
// plug-in does: the target takes its own byte count, whatever the source's type.
TEST_F(Shaders, CopyingThroughScratchGivesTheTargetItsOwnByteCount)
{
    const tsxMATERIAL source = tsxMaterialCreate(), target = tsxMaterialCreate();
    // The types are crossed on purpose. A 4-byte float goes into a 16-byte colour, where the
    // target takes more than the source wrote, and a 512-byte table goes into a 4-byte float,
    // where it must take less.
    tsxhost::SetShader(source, tsxSHADER_COLOR, {"s", {Float("f", 2.5f), FixedParam("t", tsxPARAM_TABLE, std::vector<uint8_t>(512, 7))}});
    tsxhost::SetShader(target, tsxSHADER_COLOR, {"s", {FixedParam("c", tsxPARAM_COLOR, std::vector<uint8_t>(16, 0)), Float("g", 0)}});
    const tsxSHADERINFO s = tsxMaterialGetShaderInfo(source, tsxSHADER_COLOR);
    const tsxSHADERINFO t = tsxMaterialGetShaderInfo(target, tsxSHADER_COLOR);
    // Zeroed once and shared by both rounds. In the first round the colour gets the 4 bytes of 2.5
    // followed by 12 zero bytes; in the second the float gets the first 4 of the 512 sevens.
    unsigned char scratch[513] = {};
    for (int i = 0; i < 2; ++i) {
        tsxParameterValueGetData(tsxShaderInfoGetParameterValue(s, i), scratch);
        tsxParameterValueSetData(tsxShaderInfoGetParameterValue(t, i), scratch);
    }
    const auto copied = tsxhost::ShaderOf(target, tsxSHADER_COLOR);
    // Checked before the memcpy below, which reads 4 bytes from this vector.
    ASSERT_EQ(copied.params[0].data.size(), 16u);
    float first = 0;
    std::memcpy(&first, copied.params[0].data.data(), 4);
    EXPECT_EQ(first, 2.5f);
    EXPECT_EQ(copied.params[1].data, std::vector<uint8_t>(4, 7));
}

} // namespace
