// A turned node's Euler angles are worked out only when something asks for
// them. Whatever asks, after whatever came between, the answer must be the
// one a conversion made at once gives: of two twin nodes that go through
// the same steps, one is read after every step, the other only at the end.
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

// The lambda at the end turns each case's name into the name of its test, so the names must be
// unique and hold only letters, digits and underscores.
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
                               ReadPlacement}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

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
