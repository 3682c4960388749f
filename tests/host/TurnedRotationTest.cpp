// A turn is worked out only when something reads the node's location or
// rotation, and its Euler angles only when something asks for them. Whatever
// asks, after whatever came between, the answer must be the one the work
// done at once gives: of two twin nodes that go through the same steps, one
// is read after every step, the other only at the end.
#include "HostTestSupport.h"

#include <cstring>
#include <functional>
#include <ostream>

namespace {

using Step = std::function<void(tsxPOLYHEDRON)>;
using Reader = std::function<tsxhost::Placement(tsxPOLYHEDRON)>;

// A sequence of steps and the way its outcome is read. The reader varies because each way of
// asking is a separate place where the angles have to be brought up to date.
struct TurnCase {
    const char* name;
    std::vector<Step> steps;
    Reader read;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it the struct would be shown as raw bytes.
void PrintTo(const TurnCase& c, std::ostream* out)
{
    *out << c.name;
}

// The centre lies off the node and the axis is oblique, so one turn changes the location as well
// as the angles.
void Turn(tsxPOLYHEDRON p)
{
    TVec3f center{0.5f, -1.0f, 2.0f}, axis{0.3f, 0.9f, -0.4f};
    EXPECT_EQ(tsxGNodeRotate(p, &center, &axis, 0.7f, 0), 1);
}

void SetRotation(tsxPOLYHEDRON p, TVec3f r)
{
    EXPECT_EQ(tsxGNodeSetRotation(p, &r), 1);
}

// The key is recorded at the active time, so the time has to be set first.
void KeyAt(tsxPOLYHEDRON p, float frame)
{
    tsxAnimSetActiveTime(frame);
    EXPECT_EQ(tsxSobjSetFrame(p, tsxFRAME_PLACEMENT), 1);
}

tsxhost::Placement ReadPlacement(tsxPOLYHEDRON p)
{
    return tsxhost::PlacementOf(p);
}

// The last key is the one the case has just set. With no keys a default placement is returned, as
// back() on an empty vector is undefined.
tsxhost::Placement ReadLastKey(tsxPOLYHEDRON p)
{
    const auto keys = tsxhost::PlacementKeys(p);
    return keys.empty() ? tsxhost::Placement{} : keys.back().placement;
}

// Only the copy is read, so it is the copying itself that must hand over up-to-date angles.
tsxhost::Placement ReadCopy(tsxPOLYHEDRON p)
{
    tsxGNODE copy = 0;
    EXPECT_EQ(tsxGNodeCopy(p, &copy), 1);
    return tsxhost::PlacementOf(copy);
}

tsxhost::Placement ReadLocationCall(tsxPOLYHEDRON p)
{
    tsxhost::Placement out;
    EXPECT_EQ(tsxGNodeGetLocation(p, &out.location), 1);
    return out;
}

// The matrix's rows stand in for the rotation and the size.
tsxhost::Placement ReadLastKeyMatrix(tsxPOLYHEDRON p)
{
    const auto keys = tsxhost::KeyedPlacements(p);
    if (keys.empty())
        return {};
    const auto& m = keys.back().rotation;
    return {keys.back().location, TVec3f{m[0][0], m[0][1], m[0][2]}, TVec3f{m[1][0], m[2][1], m[2][2]}};
}

tsxhost::Placement ReadVertexTransform(tsxPOLYHEDRON p)
{
    tsxTXMX3f m;
    EXPECT_EQ(tsxPolyhGetVxTxmx(p, &m), 1);
    return {TVec3f{m.m[0][3], m.m[1][3], m.m[2][3]}, TVec3f{m.m[0][0], m.m[1][1], m.m[2][2]},
            TVec3f{m.m[0][1], m.m[1][2], m.m[2][0]}};
}

void SetLocation(tsxPOLYHEDRON p, TVec3f at)
{
    EXPECT_EQ(tsxGNodeSetLocation(p, &at), 1);
}

// The pure transform's columns stand in for the rotation.
tsxhost::Placement ReadPureTransform(tsxPOLYHEDRON p)
{
    // SameBits compares three vectors, so the first two columns and the translation column are put
    // into the placement's three slots. They are not a location, rotation and size here.
    tsxTXMX3f m;
    EXPECT_EQ(tsxGNodeGetPureTransform(p, &m), 1);
    return {TVec3f{m.m[0][0], m.m[1][0], m.m[2][0]}, TVec3f{m.m[0][1], m.m[1][1], m.m[2][1]},
            TVec3f{m.m[0][3], m.m[1][3], m.m[2][3]}};
}

::testing::AssertionResult SameBits(const tsxhost::Placement& a, const tsxhost::Placement& b)
{
    // Bitwise equality is stricter than a tolerance or ==: even 0 and -0 differ. Putting off the
    // conversion must not change the last bit. The three members are compared one by one, so
    // padding between them could not matter.
    if (std::memcmp(&a.location, &b.location, sizeof a.location) == 0 &&
        std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0 &&
        std::memcmp(&a.size, &b.size, sizeof a.size) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotation (" << a.rotation.x << ", " << a.rotation.y << ", "
                                         << a.rotation.z << ") vs (" << b.rotation.x << ", " << b.rotation.y
                                         << ", " << b.rotation.z << ")";
}

class TurnedRotation : public HostTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedRotation, ReadsAsAConversionMadeAtOnce)
{
    const TurnCase& c = GetParam();
    const tsxPOLYHEDRON readAtEnd = tsxCreateCube(1, 1, 1, 1), readEachStep = tsxCreateCube(1, 1, 1, 1);
    // Both twins must start out identical, down to the script that later keys are recorded in, or
    // a difference at the end would prove nothing.
    for (tsxPOLYHEDRON p : {readAtEnd, readEachStep}) {
        tsxSceneAddObject(p, 1);
        TVec3f at{3, 1, -2};
        tsxGNodeSetLocation(p, &at);
        SetRotation(p, V(0.2f, -0.7f, 1.1f));
        tsxGNodeCreateScript(p);
    }
    for (const Step& step : c.steps)
        step(readAtEnd);
    for (const Step& step : c.steps) {
        step(readEachStep);
        // The result is dropped on purpose. The read forces the conversion after this step, which
        // is what sets this twin apart from the other.
        tsxhost::PlacementOf(readEachStep);
    }
    EXPECT_TRUE(SameBits(c.read(readAtEnd), c.read(readEachStep)));
}

// Shared by the playback case and the separate test below, so both key the same angles.
const tsxhost::Placement kKeyed{V(3, 1, -2), V(-0.4f, 0.1f, 2.5f), V(1, 1, 1)};

INSTANTIATE_TEST_SUITE_P(
    Readers, TurnedRotation,
    ::testing::Values(TurnCase{"Placement", {Turn}, ReadPlacement},
                      TurnCase{"PlacementAfterTwoTurns", {Turn, Turn}, ReadPlacement},
                      TurnCase{"PureTransform", {Turn, Turn}, ReadPureTransform},
                      TurnCase{"Key", {Turn, [](tsxPOLYHEDRON p) { KeyAt(p, 3); }}, ReadLastKey},
                      TurnCase{"Copy", {Turn}, ReadCopy},
                      TurnCase{"RotationSetAfterTheTurn",
                               {Turn, [](tsxPOLYHEDRON p) { SetRotation(p, V(1.5f, 0.25f, -3.0f)); }},
                               ReadPlacement},
                      // Playback puts the keyed rotation back over the turn.
                      TurnCase{"KeyPlayedBackAfterTheTurn",
                               {[](tsxPOLYHEDRON p) { SetRotation(p, kKeyed.rotation); },
                                [](tsxPOLYHEDRON p) { KeyAt(p, 2); }, Turn,
                                [](tsxPOLYHEDRON) { tsxhost::ApplyKeysAt(2); }},
                               ReadPlacement},
                      TurnCase{"Location", {Turn}, ReadLocationCall},
                      TurnCase{"LocationAfterTwoTurns", {Turn, Turn}, ReadLocationCall},
                      TurnCase{"VertexTransform", {Turn}, ReadVertexTransform},
                      TurnCase{"KeyMatrix", {Turn, [](tsxPOLYHEDRON p) { KeyAt(p, 3); }}, ReadLastKeyMatrix},
                      TurnCase{"KeyAfterTwoTurns", {Turn, Turn, [](tsxPOLYHEDRON p) { KeyAt(p, 3); }}, ReadLastKey},
                      // Each half of the turn stays for the part not set afresh.
                      TurnCase{"LocationSetAfterTheTurn",
                               {Turn, [](tsxPOLYHEDRON p) { SetLocation(p, V(-1.0f, 0.5f, 4.0f)); }},
                               ReadPlacement},
                      TurnCase{"RotationSetAfterTheTurnThenTurned",
                               {Turn, [](tsxPOLYHEDRON p) { SetRotation(p, V(0.5f, 0.25f, -1.0f)); }, Turn},
                               ReadPlacement},
                      TurnCase{"LocationSetAfterTheTurnThenKeyed",
                               {Turn, [](tsxPOLYHEDRON p) { SetLocation(p, V(-1.0f, 0.5f, 4.0f)); },
                                [](tsxPOLYHEDRON p) { KeyAt(p, 3); }},
                               ReadLastKeyMatrix},
                      // A turned key played back gives the turn's orientation again.
                      TurnCase{"TurnedKeyPlayedBack",
                               {Turn, [](tsxPOLYHEDRON p) { KeyAt(p, 2); },
                                [](tsxPOLYHEDRON p) { SetRotation(p, V(1.0f, 1.0f, 1.0f)); },
                                [](tsxPOLYHEDRON) { tsxhost::ApplyKeysAt(2); }},
                               ReadPureTransform}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

// A turned key keeps the turn's matrix; its Euler angles are the ones read
// back from that matrix (y = asin(-m20), x = atan2(m21, m22), z = atan2(m10,
// m00)). An unturned key's matrix is its angles' matrix, as the node's
// transform uses it.
TEST_F(HostTest, KeyedPlacementsGiveTheMatrixOfEachKey)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    tsxGNodeCreateScript(p);
    SetRotation(p, V(0.2f, -0.7f, 1.1f));
    KeyAt(p, 1);
    tsxTXMX3f pure;
    ASSERT_EQ(tsxGNodeGetPureTransform(p, &pure), 1);
    Turn(p);
    KeyAt(p, 2);
    float world[3][4];
    tsxhost::WorldMatrix(p, world);

    const auto keys = tsxhost::KeyedPlacements(p);
    const auto euler = tsxhost::PlacementKeys(p);
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(euler.size(), 2u);
    EXPECT_EQ(keys[0].frame, 1);
    EXPECT_EQ(keys[1].frame, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(keys[0].rotation[i][j], pure.m[i][j]) << i << j;
            // The cube is unscaled: the world transform's rotation is the
            // matrix of the turned key's Euler angles, close to the turn's own.
            EXPECT_NEAR(keys[1].rotation[i][j], world[i][j], 1e-6f) << i << j;
        }
    const auto& m = keys[1].rotation;
    const TVec3f readBack{std::atan2(m[2][1], m[2][2]), std::asin(-m[2][0]), std::atan2(m[1][0], m[0][0])};
    EXPECT_TRUE(Near(euler[1].placement.rotation, readBack, 0.0f));
    EXPECT_TRUE(Near(keys[1].location, euler[1].placement.location, 0.0f));
    EXPECT_TRUE(Near(keys[1].size, V(1, 1, 1), 0.0f));

    std::vector<int> visited;
    tsxhost::VisitPlacementKeys(p, [&](const tsxhost::KeyedPlacement& k) { visited.push_back(k.frame); });
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
    EXPECT_TRUE(tsxhost::KeyedPlacements(0).empty());
}

// Comparing twins cannot notice when both are wrong in the same way. This test therefore compares
// with the keyed angles themselves, at a tolerance of zero, so playback must bring them back
// exactly and not by way of the turned matrix.
TEST_F(HostTest, PlaybackOverATurnShowsTheKeyedRotation)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    tsxSceneAddObject(p, 1);
    tsxGNodeCreateScript(p);
    SetRotation(p, kKeyed.rotation);
    // The key has to be set before the turn, or it would record the turned angles.
    KeyAt(p, 2);
    Turn(p);
    tsxhost::ApplyKeysAt(2);
    EXPECT_TRUE(Near(tsxhost::PlacementOf(p).rotation, kKeyed.rotation, 0.0f));
}

} // namespace
