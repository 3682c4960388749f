// Where nodes are: location, the rotation convention, size as extent, the
// pure transform, moving the axes, turning about a line, copies.
#include "HostTestSupport.h"

#include <limits>
#include <numbers>
#include <utility>

namespace {

// Angles are in radians, so kPi / 2 is a quarter turn.
constexpr float kPi = std::numbers::pi_v<float>;

// Places nodes with the tsxGNode calls and then looks where points end up, through the placement,
// the world mesh and the transforms, so a setter and a reader that disagree on a convention fail.
// A local point is scaled to the size, then turned, then moved to the location, and the worked
// numbers below follow that order. Near takes up the rounding of the trigonometry; where a test
// compares exactly, the value must not have changed at all.
class NodeTransform : public HostTest {};

TEST_F(NodeTransform, LocationIsStoredAndReadBack)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f at{1, -2, 3}, out{};
    ASSERT_EQ(tsxGNodeSetLocation(p, &at), 1);
    ASSERT_EQ(tsxGNodeGetLocation(p, &out), 1);
    EXPECT_TRUE(Near(out, at));
    EXPECT_TRUE(Near(tsxhost::PlacementOf(p).location, at));
    EXPECT_TRUE(Near(MeshExtent(tsxhost::MeshOf(p)), V(1, 1, 1)));
    float m[3][4];
    tsxhost::WorldMatrix(p, m);
    // With no size or rotation set, the matrix only adds the location: 0.5 + 1, 0.5 - 2 and 0.5 +
    // 3.
    EXPECT_TRUE(Near(Apply(m, V(0.5f, 0.5f, 0.5f)), V(1.5f, -1.5f, 3.5f)));
}

TEST_F(NodeTransform, NonFiniteValuesAreRefusedAndTheNodeKeepsItsPlacement)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f good{1, 2, 3}, bad{NAN, 0, 0}, inf{0, INFINITY, 0};
    tsxGNodeSetLocation(p, &good);
    EXPECT_EQ(tsxGNodeSetLocation(p, &bad), 0);
    EXPECT_EQ(tsxGNodeSetRotation(p, &inf), 0);
    EXPECT_EQ(tsxGNodeSetSize(p, &bad), 0);
    EXPECT_EQ(tsxGNodeSetLocation(p, nullptr), 0);
    const auto placement = tsxhost::PlacementOf(p);
    EXPECT_TRUE(Near(placement.location, good));
    // No good rotation was ever set, so anything but zero would have come from the refused vector.
    EXPECT_TRUE(Near(placement.rotation, V(0, 0, 0)));
}

// Every component of every per-frame setter is checked; the largest and the
// smallest floats and a negative zero are finite and taken.
TEST_F(NodeTransform, EachComponentOfEachSetterIsCheckedForFiniteness)
{
    using Setter = int (*)(tsxGNODE, TVec3f*);
    const std::vector<std::pair<const char*, Setter>> setters = {
        {"location", &tsxGNodeSetLocation}, {"rotation", &tsxGNodeSetRotation}, {"size", &tsxGNodeSetSize}};
    const float bad[] = {NAN, INFINITY, -INFINITY};
    const float good[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(), -0.0f};
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    for (const auto& [what, set] : setters) {
        for (int component = 0; component < 3; ++component) {
            for (float b : bad) {
                // The other two components stay ordinary, so a refusal can only be due to the one
                // under test.
                TVec3f v{0.5f, 0.5f, 0.5f};
                (&v.x)[component] = b;
                EXPECT_EQ(set(p, &v), 0) << what << " component " << component << " value " << b;
            }
            for (float g : good) {
                TVec3f v{0.5f, 0.5f, 0.5f};
                (&v.x)[component] = g;
                EXPECT_EQ(set(p, &v), 1) << what << " component " << component << " value " << g;
            }
        }
    }
    TVec3f last{0.5f, 0.5f, -0.0f}, seen{};
    tsxGNodeSetLocation(p, &last);
    // Only x is bad, yet y must not turn into 0 either: a vector is taken whole or not at all.
    TVec3f nan{NAN, 0, 0};
    tsxGNodeSetLocation(p, &nan);
    tsxGNodeGetLocation(p, &seen);
    EXPECT_TRUE(Near(seen, last)) << "a refused value leaves the last good one";
}

// Rotation (x, y, z) turns about world x first, then y, then z; every turn
// by the right-hand rule.
TEST_F(NodeTransform, RotationConvention)
{
    struct Case {
        TVec3f rotation, point, expected;
    };
    // A turn by t about y carries the z axis towards x, so (0, 0, 1) lands near (0.296, 0, 0.955).
    // An angle this far from a quarter turn shows both the sign and the size of the turn.
    const float t = 0.3f;
    const std::vector<Case> cases = {
        {V(0, t, 0), V(0, 0, 1), V(std::sin(t), 0, std::cos(t))},
        {V(kPi / 2, 0, 0), V(0, 1, 0), V(0, 0, 1)},
        {V(0, 0, kPi / 2), V(1, 0, 0), V(0, 1, 0)},
        // x first, then z: (0, 1, 0) goes to (0, 0, 1) and stays there.
        {V(kPi / 2, 0, kPi / 2), V(0, 1, 0), V(0, 0, 1)},
        // x first, then z: (0, 0, 1) goes to (0, -1, 0), then to (1, 0, 0).
        {V(kPi / 2, 0, kPi / 2), V(0, 0, 1), V(1, 0, 0)},
    };
    const tsxPOLYHEDRON p = tsxCreatePlane(1, 1);
    for (const auto& c : cases) {
        TVec3f r = c.rotation;
        tsxGNodeSetRotation(p, &r);
        tsxTXMX3f m;
        ASSERT_EQ(tsxGNodeGetPureTransform(p, &m), 1);
        TVec3f v = c.point;
        // Source and destination are the same vector, so the call has to read all three components
        // before it writes any.
        tsxRotateVect3f(&v, &v, &m);
        EXPECT_TRUE(Near(v, c.expected)) << "rotation " << c.rotation.x << " " << c.rotation.y << " " << c.rotation.z;
    }
}

TEST_F(NodeTransform, SizeIsTheExtentAlongTheNodesAxes)
{
    struct Case {
        const char* what;
        tsxPOLYHEDRON p;
        TVec3f size, extent;
    };
    // Size replaces the extent and is not a factor: as a factor, 0.3 would shrink the 0.3 cube to
    // 0.09 and the sphere, 0.6 across, to 0.18. The 1 x 2 x 4 box is scaled by 2, 1 and 0.5 to
    // become 2 each way. The plane has no depth to stretch, so its z extent stays 0.
    const std::vector<Case> cases = {
        {"a 0.3 cube sized 0.3 stays 0.3", tsxCreateCube(1, 0.3f, 0.3f, 0.3f), V(0.3f, 0.3f, 0.3f), V(0.3f, 0.3f, 0.3f)},
        {"a sphere of radius 0.3 sized 0.3", tsxCreateSphere(12, 10, 0.3f), V(0.3f, 0.3f, 0.3f), V(0.3f, 0.3f, 0.3f)},
        {"a unit plane keeps no thickness", tsxCreatePlane(1, 1), V(1, 1, 1), V(1, 1, 0)},
        {"a box stretched per axis", tsxCreateCube(1, 1, 2, 4), V(2, 2, 2), V(2, 2, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVec3f size = c.size;
        ASSERT_EQ(tsxGNodeSetSize(c.p, &size), 1);
        EXPECT_TRUE(Near(MeshExtent(tsxhost::MeshOf(c.p)), c.extent, 1e-5f));
        // The placement reports the size as it was asked for, so the plane gives 1 in z although
        // its mesh is flat there.
        EXPECT_TRUE(Near(tsxhost::PlacementOf(c.p).size, c.size));
    }
    // Turned, the size still measures along the node's own axes.
    const tsxPOLYHEDRON box = tsxCreateCube(1, 1, 1, 1);
    TVec3f size{1, 2, 3}, turn{0, 0, kPi / 2};
    tsxGNodeSetSize(box, &size);
    tsxGNodeSetRotation(box, &turn);
    // The quarter turn about z lays the node's y extent of 2 along world x and its x extent of 1
    // along world y; 3 stays in z.
    EXPECT_TRUE(Near(MeshExtent(tsxhost::MeshOf(box)), V(2, 1, 3), 1e-5f));
}

TEST_F(NodeTransform, PureTransformHasNoScale)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f size{3, 3, 3}, at{1, 2, 3}, r{0, 0, kPi / 2};
    tsxGNodeSetSize(p, &size);
    tsxGNodeSetLocation(p, &at);
    tsxGNodeSetRotation(p, &r);
    tsxTXMX3f m;
    tsxGNodeGetPureTransform(p, &m);
    TVec3f x{1, 0, 0};
    tsxTransformVect3f(&x, &x, &m);
    // (1, 0, 0) turns to (0, 1, 0), and the location makes it (1, 3, 3). With the size of 3 mixed
    // in, y would be 5.
    EXPECT_TRUE(Near(x, V(1, 3, 3)));
    tsxTXMX3f full;
    tsxPolyhGetVxTxmx(p, &full);
    TVec3f corner{0.5f, 0, 0};
    tsxTransformVect3f(&corner, &corner, &full);
    // The 0.5 is stretched to 1.5, turned onto y and moved, which gives 2 + 1.5 in y.
    EXPECT_TRUE(Near(corner, V(1, 3.5f, 3))) << "the vertex transform carries the scale";
}

// Moving the axes changes the location but no world position, so the host has to make up for the
// move elsewhere in the object. A size and a rotation are set first because that correction must
// hold under both.
TEST_F(NodeTransform, MovingTheAxesKeepsTheGeometry)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f size{2, 1, 1}, r{0, 0, 0.7f}, at{1, 0, 0};
    tsxGNodeSetSize(p, &size);
    tsxGNodeSetRotation(p, &r);
    tsxGNodeSetLocation(p, &at);
    const auto before = tsxhost::MeshOf(p);
    TVec3f axes{5, 5, 5};
    ASSERT_EQ(tsxMNodeSetAxesPosition(p, &axes), 1);
    EXPECT_TRUE(Near(tsxhost::PlacementOf(p).location, axes));
    const auto after = tsxhost::MeshOf(p);
    ASSERT_EQ(after.positions.size(), before.positions.size());
    for (std::size_t i = 0; i < before.positions.size(); ++i)
        EXPECT_TRUE(Near(after.positions[i], before.positions[i], 1e-4f));
    // The object now turns about its new axes.
    // Half a turn more: the centre, (1, 0, 0), swings round (5, 5, 5) in z.
    TVec3f turn{0, 0, 0.7f + kPi};
    tsxGNodeSetRotation(p, &turn);
    // The mean of the corners is the centre; dividing by 8 relies on the cube having eight
    // vertices.
    TVec3f centre{};
    for (const TVec3f& v : tsxhost::MeshOf(p).positions)
        centre = {centre.x + v.x / 8, centre.y + v.y / 8, centre.z + v.z / 8};
    // From the axes the old centre lies at (-4, -5, -5). Half a turn about z makes that (4, 5,
    // -5), and adding (5, 5, 5) gives (9, 10, 0).
    EXPECT_TRUE(Near(centre, V(9, 10, 0), 1e-4f));
}

TEST_F(NodeTransform, RotateTurnsAboutALineThroughAPoint)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f at{2, 0, 0}, center{1, 0, 0}, axis{0, 0, 2};
    tsxGNodeSetLocation(p, &at);
    ASSERT_EQ(tsxGNodeRotate(p, &center, &axis, kPi / 2, 0), 1);
    const auto placement = tsxhost::PlacementOf(p);
    // The node sits at (1, 0, 0) from the centre, which turns to (0, 1, 0) and so lands on (1, 1,
    // 0). The axis has length 2 and still gives a plain quarter turn: only its direction counts.
    EXPECT_TRUE(Near(placement.location, V(1, 1, 0)));
    EXPECT_TRUE(Near(placement.rotation, V(0, 0, kPi / 2)));
    // A turn composes with the node's own rotation: about x, then about z.
    TVec3f tilt{kPi / 2, 0, 0};
    tsxGNodeSetRotation(p, &tilt);
    TVec3f zAxis{0, 0, 1}, here = placement.location;
    // The line runs through the node's own location, so it turns on the spot.
    tsxGNodeRotate(p, &here, &zAxis, kPi / 2, 0);
    tsxTXMX3f m;
    tsxGNodeGetPureTransform(p, &m);
    TVec3f up{0, 0, 1};
    tsxRotateVect3f(&up, &up, &m);
    // The tilt takes (0, 0, 1) to (0, -1, 0) and the new turn takes that to (1, 0, 0). In the
    // opposite order it would end at (0, -1, 0).
    EXPECT_TRUE(Near(up, V(1, 0, 0)));
}

TEST_F(NodeTransform, RotateByZeroChangesNothing)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f at{2, 3, 4}, r{0.1f, 0.2f, 0.3f}, center{9, 9, 9}, axis{1, 1, 0};
    tsxGNodeSetLocation(p, &at);
    tsxGNodeSetRotation(p, &r);
    EXPECT_EQ(tsxGNodeRotate(p, &center, &axis, 0.0f, 0), 1);
    const auto placement = tsxhost::PlacementOf(p);
    // Exact on purpose: a zero turn must not disturb even the last bit, or repeated ones could
    // make a node drift.
    EXPECT_EQ(placement.location.x, at.x);
    EXPECT_EQ(placement.rotation.y, r.y);
}

// At a quarter turn about y, turns about x and z have the same effect, so different angles can
// describe one rotation. The test therefore checks where a vector lands and not the angles
// themselves.
TEST_F(NodeTransform, EulerAnglesSurviveATurnNearTheGimbalPole)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f center{0, 0, 0}, axis{0, 1, 0}, forward{1, 0, 0};
    tsxGNodeRotate(p, &center, &axis, kPi / 2, 0);
    tsxTXMX3f m;
    tsxGNodeGetPureTransform(p, &m);
    tsxRotateVect3f(&forward, &forward, &m);
    EXPECT_TRUE(Near(forward, V(0, 0, -1)));
}

TEST_F(NodeTransform, CopyIsDeepAndOutsideTheScene)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    tsxSceneAddObject(p, 1);
    TVec3f at{1, 2, 3}, size{2, 2, 2};
    tsxGNodeSetLocation(p, &at);
    tsxGNodeSetSize(p, &size);
    tsxGNODE copy = 0;
    ASSERT_EQ(tsxGNodeCopy(p, &copy), 1);
    EXPECT_NE(copy, p);
    EXPECT_FALSE(tsxhost::InScene(copy));
    EXPECT_TRUE(Near(tsxhost::PlacementOf(copy).location, at));
    EXPECT_TRUE(Near(MeshExtent(tsxhost::MeshOf(copy)), size));
    EXPECT_NE(tsxPolyhGetVxArray(copy), tsxPolyhGetVxArray(p));
    EXPECT_NE(tsxPolyhGetIndexedMaterial(copy, 0), tsxPolyhGetIndexedMaterial(p, 0));
    // The key follows the geometry and not the object, so it matches although the copy has a
    // vertex array of its own.
    EXPECT_EQ(tsxhost::GeometryKey(copy), tsxhost::GeometryKey(p));
    // With the original gone, a copy that merely borrowed its data would have nothing left to
    // show.
    tsxSobjDelete(p);
    EXPECT_EQ(tsxPolyhGetNbrFaces(copy), 6) << "the copy owns its own geometry";
    EXPECT_EQ(tsxhost::MeshOf(copy).positions.size(), 8u);

    tsxMETABALL group = 0, prim = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &prim, 0);
    tsxGNODE groupCopy = 0;
    ASSERT_EQ(tsxGNodeCopy(group, &groupCopy), 1);
    // Copying a group copies its primitives as well, under new handles.
    ASSERT_EQ(tsxhost::PrimitivesOf(groupCopy).size(), 1u);
    EXPECT_NE(tsxhost::PrimitivesOf(groupCopy)[0], prim);
}

TEST_F(NodeTransform, IdenticalGeometrySharesAKey)
{
    const tsxPOLYHEDRON a = tsxCreateCube(1, 0.3f, 0.3f, 0.3f), b = tsxCreateCube(1, 0.3f, 0.3f, 0.3f);
    const tsxPOLYHEDRON c = tsxCreateCube(1, 0.4f, 0.3f, 0.3f);
    TVec3f at{5, 5, 5};
    // Only b is moved, which shows that the placement has no part in the key.
    tsxGNodeSetLocation(b, &at);
    EXPECT_EQ(tsxhost::GeometryKey(a), tsxhost::GeometryKey(b));
    EXPECT_NE(tsxhost::GeometryKey(a), tsxhost::GeometryKey(c));
    // The cube reaches only 0.15 from its centre, so 1.0 is sure to change the vertex. The write
    // goes straight into the array, and tsxPolyhMarkGeomChange is what tells the host about it.
    tsxPolyhGetVxArray(b)[0].x = 1.0f;
    tsxPolyhMarkGeomChange(b);
    EXPECT_NE(tsxhost::GeometryKey(a), tsxhost::GeometryKey(b)) << "a changed mesh gets a key of its own";
}

} // namespace
