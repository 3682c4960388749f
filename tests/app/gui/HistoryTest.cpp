// Edit ▸ Undo and Redo over what the user does in the window: objects made,
// imported, opened, deleted and dragged, and material edits. An object given
// back by an undo is equal to the one that went, under a new handle; the
// plug-in's own objects are moved undoably but never deleted or painted.
#include "GuiTestSupport.h"

#include "MaterialEditor.h"
#include "MaterialState.h"
#include "ShaderTree.h"

#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using namespace guitest;

namespace {

// PlaceAway puts objects here, and LookAt(kAway, ...) then brings the spot into view for a drag.
const QVector3D kAway(-40.0f, 40.0f, 0.0f);

// Everything an object is made of that an undo must give back.
struct ObjectLook {
    std::string name;
    tsxhost::WorldMesh mesh;
    tsxhost::Placement placement;
    std::vector<edgui::MaterialState> materials;
    bool inScene = false;
    bool visible = false;
};

// Copies the state into plain values, so the result can still be compared after the object itself
// is dead. The materials keep the order of the object's own list.
ObjectLook LookOf(tsxHANDLE object)
{
    ObjectLook look{tsxhost::Name(object), tsxhost::LocalMeshOf(object), tsxhost::PlacementOf(object), {},
                    tsxhost::InScene(object), tsxhost::IsVisible(object)};
    for (tsxMATERIAL m : tsxhost::MaterialsOf(object))
        look.materials.push_back(edgui::CaptureMaterial(m));
    return look;
}

// Compares the bits, with no tolerance: an object given back must carry the very same numbers, and
// even 0.0 against -0.0 counts as different.
bool SameVec(const TVec3f& a, const TVec3f& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A failed ASSERT leaves only this function, and the calling case goes on. The sizes are checked
// first because std::equal and the material loop read as many elements from b as a has.
void ExpectSameLook(const ObjectLook& a, const ObjectLook& b)
{
    EXPECT_EQ(a.name, b.name);
    ASSERT_EQ(a.mesh.positions.size(), b.mesh.positions.size());
    EXPECT_TRUE(std::equal(a.mesh.positions.begin(), a.mesh.positions.end(), b.mesh.positions.begin(), SameVec));
    EXPECT_EQ(a.mesh.faces, b.mesh.faces);
    EXPECT_EQ(a.mesh.faceMaterials, b.mesh.faceMaterials);
    EXPECT_TRUE(SameVec(a.placement.location, b.placement.location));
    EXPECT_TRUE(SameVec(a.placement.rotation, b.placement.rotation));
    EXPECT_TRUE(SameVec(a.placement.size, b.placement.size));
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t i = 0; i < a.materials.size(); ++i)
        EXPECT_TRUE(edgui::SameMaterial(a.materials[i], b.materials[i])) << "material " << i;
    EXPECT_EQ(a.inScene, b.inScene);
    EXPECT_EQ(a.visible, b.visible);
}

void PlaceAway(tsxHANDLE object)
{
    TVec3f at{kAway.x(), kAway.y(), kAway.z()};
    tsxGNodeSetLocation(object, &at);
}

// The object of the scene named `name`.
tsxHANDLE NamedObject(const std::string& name)
{
    // The copy that the history keeps for an undo bears the same name but is out of the scene, so
    // the InScene test keeps it from being found. The first match wins, and 0 means there is none.
    for (tsxHANDLE h : tsxhost::Objects())
        if (tsxhost::InScene(h) && tsxhost::Name(h) == name)
            return h;
    return 0;
}

// Sends a press, four moves and a release. Multiplying before dividing makes the last move land
// exactly on `to`: for 90 pixels to the right the moves are at 23, 45, 68 and 90. The modifiers go
// with the press and the release, not with the moves.
void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(&Viewport(), Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&Viewport(), from + (to - from) * step / 4);
    QTest::mouseRelease(&Viewport(), Qt::LeftButton, modifiers, to);
}

QString WriteObj(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("wedge.obj"));
    QFile file(path);
    // The file is closed when it goes out of scope on return, so the text is on disk before the
    // caller imports it. OBJ counts vertices from 1, and the faces mix one quad with two
    // triangles.
    file.open(QIODevice::WriteOnly);
    file.write("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nf 1 2 3 4\nf 1 2 5\nf 2 3 5\n");
    return path;
}

} // namespace

// Each way of making an object: undo takes it away, redo gives back an equal
// one (a new handle: the old one stays dead), and the menu names the step.
TEST(History, MakingAnObjectIsUndoneAndRedone)
{
    QTemporaryDir dir;
    const QString scene = dir.filePath(QStringLiteral("scene.glb"));
    {
        // The inner block deletes the sphere once the scene is saved, so the sphere that the open
        // case selects further down has to come out of the file.
        MadeObjects made;
        Host().AddObject(edgui::Primitive::Sphere);
        made.Add(tsxGetCurrentSelection());
        Host().SaveScene(scene);
    }
    const QString obj = WriteObj(dir);
    struct Case {
        const char* what;
        std::function<void()> make;
        QString step; // before the object's name, or the whole text
        bool named;   // the step ends with the object's name
    };
    const Case cases[] = {
        {"add a plane", [] { Host().AddObject(edgui::Primitive::Plane); }, QStringLiteral("Add "), true},
        {"add a cube", [] { Host().AddObject(edgui::Primitive::Cube); }, QStringLiteral("Add "), true},
        {"import a mesh", [&] { Host().ImportMeshFile(obj); }, QStringLiteral("Import wedge.obj"), false},
        {"open a scene", [&] { Host().OpenScene(scene); }, QStringLiteral("Open scene.glb"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MadeObjects made;
        // Counted before the object is made: after an undo and a redo the total must be exactly
        // one higher, which also shows that the history's own copy isn't counted.
        const std::size_t count = tsxhost::ObjectCount();
        c.make();
        const tsxHANDLE object = made.Add(tsxGetCurrentSelection());
        ASSERT_NE(object, 0u) << Host().StatusText().toStdString();
        // The name is read while the object is still alive, because the same step text is needed
        // after the undo has killed it. A named step reads "Add " plus the name; an import is
        // "Import wedge.obj" as it stands.
        const QString step = c.named ? c.step + QString::fromStdString(tsxhost::Name(object)) : c.step;
        EXPECT_EQ(UndoText(), QStringLiteral("Undo ") + step);
        const ObjectLook made1 = LookOf(object);

        Undo();
        EXPECT_FALSE(tsxhost::IsLive(object));
        EXPECT_EQ(tsxGetCurrentSelection(), 0u);
        EXPECT_EQ(RedoText(), QStringLiteral("Redo ") + step);
        EXPECT_EQ(Host().StatusText(), QStringLiteral("Undone: ") + step);

        Redo();
        // Looked up by name and not taken from the selection, so that the check further down, that
        // redo also selects the object, tests something of its own.
        const tsxHANDLE back = made.Add(NamedObject(made1.name));
        ASSERT_NE(back, 0u);
        EXPECT_NE(back, object);
        EXPECT_FALSE(tsxhost::IsLive(object));
        EXPECT_EQ(tsxGetCurrentSelection(), back);
        ExpectSameLook(LookOf(back), made1);
        EXPECT_EQ(tsxhost::ObjectCount(), count + 1) << "the copy kept for the undo went into the scene";
    }
}

TEST(History, ADeletedObjectComesBackEqualUnderANewHandle)
{
    MadeObjects made;
    Host().AddObject(edgui::Primitive::Cube);
    const tsxHANDLE cube = made.Add(tsxGetCurrentSelection());
    // The three turns differ, and so do the three sizes, so a component that is lost or swapped on
    // the way through the history shows up in the comparison.
    TVec3f at{kAway.x(), kAway.y(), 0.5f}, turn{0.1f, 0.2f, 0.3f}, size{1.0f, 2.0f, 0.5f};
    tsxGNodeSetLocation(cube, &at);
    tsxGNodeSetRotation(cube, &turn);
    tsxGNodeSetSize(cube, &size);
    TColorRGBA red{220, 30, 20, 200};
    tsxMaterialSetColor(tsxhost::MaterialAt(cube, 0), &red);
    // This is a local copy of the shader, so the new name reaches the material only through the
    // SetShader call that follows.
    tsxhost::ShaderSpec reflectance = tsxhost::ShaderOf(tsxhost::MaterialAt(cube, 0), tsxSHADER_REFLECTANCE);
    reflectance.name = "shiny";
    tsxhost::SetShader(tsxhost::MaterialAt(cube, 0), tsxSHADER_REFLECTANCE, reflectance);
    // Taken after the last edit and before the delete, since this is the state both undos have to
    // give back.
    const ObjectLook before = LookOf(cube);

    Host().DeleteSelection();
    EXPECT_FALSE(tsxhost::IsLive(cube));
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Delete ") + QString::fromStdString(before.name));
    EXPECT_EQ(NamedObject(before.name), 0u) << "the copy kept for the undo is out of the scene";

    Undo();
    const tsxHANDLE back = made.Add(NamedObject(before.name));
    ASSERT_NE(back, 0u);
    EXPECT_NE(back, cube);
    EXPECT_FALSE(tsxhost::IsLive(cube)) << "the deleted handle stays dead";
    EXPECT_EQ(tsxGetCurrentSelection(), back);
    ExpectSameLook(LookOf(back), before);

    // Again: each undo gives back another object, never a handle seen before.
    Redo();
    // The redo deletes the object the first undo gave back, so the delete step must have followed
    // it from the handle `cube` to `back`.
    EXPECT_FALSE(tsxhost::IsLive(back));
    Undo();
    const tsxHANDLE again = made.Add(NamedObject(before.name));
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, back);
    EXPECT_NE(again, cube);
    ExpectSameLook(LookOf(again), before);
}

// One drag, one step; the steps follow an object through its delete and
// the undo that gives it back; an object gone from elsewhere ends its steps.
TEST(History, ADragIsOneStepThatFollowsItsObject)
{
    MadeObjects made;
    Host().AddObject(edgui::Primitive::Cube);
    const tsxHANDLE cube = made.Add(tsxGetCurrentSelection());
    PlaceAway(cube);
    // The camera must be aimed before PixelOf is called, because the pixel to press on depends on
    // the current view.
    LookAt(kAway, 7.0f);
    const QString name = QString::fromStdString(tsxhost::Name(cube));
    // The other cases leave their steps on the shared stack, so positions are compared with this
    // one and not with zero.
    const int steps = Host().History().Stack().index();

    Drag(PixelOf(kAway), PixelOf(kAway) + QPoint(90, 0));
    const QVector3D moved = LocationOf(cube);
    EXPECT_GT((moved - kAway).length(), 0.2f);
    // The first drag has moved the cube, so the second starts from its new pixel. With Alt held
    // the drag turns the object where the plain one moved it.
    Drag(PixelOf(moved), PixelOf(moved) + QPoint(50, 0), Qt::AltModifier);
    const float turned = tsxhost::PlacementOf(cube).rotation.z;
    EXPECT_NE(turned, 0.0f);
    EXPECT_EQ(Host().History().Stack().index(), steps + 2);
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Turn ") + name);

    Undo();
    EXPECT_FLOAT_EQ(tsxhost::PlacementOf(cube).rotation.z, 0.0f);
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Move ") + name);
    Redo();
    EXPECT_FLOAT_EQ(tsxhost::PlacementOf(cube).rotation.z, turned);

    // Deleted and given back: undoing the drags moves the object given back.
    Host().DeleteSelection();
    // This undo takes back the delete; the next two take back the turn and the move. Those steps
    // were recorded for the handle `cube`, yet they must act on `back`, which ends at kAway with
    // no rotation.
    Undo();
    const tsxHANDLE back = made.Add(tsxGetCurrentSelection());
    ASSERT_NE(back, cube);
    Undo();
    Undo();
    EXPECT_EQ(LocationOf(back), kAway);
    EXPECT_FLOAT_EQ(tsxhost::PlacementOf(back).rotation.z, 0.0f);

    // Gone from elsewhere: the step says so and leaves the history.
    Redo();
    tsxSobjDelete(back);
    // The count includes undone steps, so an ordinary undo leaves it as it is and lowers just the
    // index. Here the move is applied again, then its object is deleted behind the history's back;
    // the undo finds nothing to move, and the step is dropped, which takes one off the count.
    const int before = Host().History().Stack().count();
    Undo();
    EXPECT_TRUE(Host().StatusText().contains(QStringLiteral("is gone"))) << Host().StatusText().toStdString();
    EXPECT_EQ(Host().History().Stack().count(), before - 1);
}

TEST(History, MaterialEditsAreUndoneAndRedone)
{
    edgui::MaterialEditor& editor = *Host().GetMaterialEditor();
    const tsxMATERIAL material = tsxhost::ActiveMaterial();
    // Brings the editor's fields in line with the active material, which earlier cases may have
    // changed, before the starting state is captured.
    editor.Reload();
    const edgui::MaterialState start = edgui::CaptureMaterial(material);

    // Typed digit by digit, the channel is one step.
    auto* red = editor.findChild<QSpinBox*>(QStringLiteral("Red"));
    // With the old number selected, the first digit replaces it; otherwise the digits would be
    // added to what is there.
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("37"));
    EXPECT_EQ(tsxhost::ColorOf(material).red, 37);
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Change Red"));
    auto* alpha = editor.findChild<QSpinBox*>(QStringLiteral("Alpha"));
    alpha->setValue(90);
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Change Alpha"));

    edgui::ShaderTree& tree = *editor.Shaders();
    // The path {0} picks the first parameter of the reflectance shader, which the undo text below
    // expects to be called ambient.
    QTreeWidgetItem* ambient = tree.ItemAt(tsxSHADER_REFLECTANCE, {0});
    ASSERT_NE(ambient, nullptr);
    ambient->setText(edgui::ShaderTree::ValueColumn, QStringLiteral("0.75"));
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Change ambient"));
    QTest::qWait(10); // the tree shows the material again
    tree.ItemAt(tsxSHADER_DISPLACEMENT)->setText(edgui::ShaderTree::ValueColumn, QStringLiteral("bumps"));
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Change Displacement shader"));
    const edgui::MaterialState edited = edgui::CaptureMaterial(material);

    // Undone newest first, so the names run against the order of the edits. The text is checked
    // before each undo, which also proves that the two digits typed for Red left one step and not
    // two.
    for (const char* step : {"Displacement shader", "ambient", "Alpha", "Red"}) {
        EXPECT_EQ(UndoText(), QStringLiteral("Undo Change %1").arg(QLatin1String(step)));
        Undo();
    }
    EXPECT_TRUE(edgui::SameMaterial(edgui::CaptureMaterial(material), start));
    EXPECT_EQ(red->value(), start.color.red) << "the editor shows the material as it is";
    EXPECT_EQ(tree.ItemAt(tsxSHADER_DISPLACEMENT)->text(edgui::ShaderTree::ValueColumn),
              QString::fromStdString(start.shaders[2].name));
    // Four redos bring back the edited state and four more undos take it away again, because the
    // active material is shared and the next case should find it as it was.
    for (int i = 0; i < 4; ++i)
        Redo();
    EXPECT_TRUE(edgui::SameMaterial(edgui::CaptureMaterial(material), edited));
    for (int i = 0; i < 4; ++i)
        Undo();
}

TEST(History, PaintingAndTakingAMaterialAreUndone)
{
    MadeObjects made;
    Host().AddObject(edgui::Primitive::Sphere);
    const tsxHANDLE sphere = made.Add(tsxGetCurrentSelection());
    PlaceAway(sphere);
    const edgui::MaterialState own = edgui::CaptureMaterial(tsxhost::MaterialAt(sphere, 0));
    edgui::MaterialEditor& editor = *Host().GetMaterialEditor();
    const tsxMATERIAL active = tsxhost::ActiveMaterial();
    // The active material outlives the case, so its colour is kept here and put back on the last
    // line.
    const TColorRGBA startColour = tsxhost::ColorOf(active);
    editor.SetColor({10, 200, 30, 255});

    editor.findChild<QPushButton*>(QStringLiteral("PaintSelection"))->click();
    EXPECT_EQ(tsxhost::ColorOf(tsxhost::MaterialAt(sphere, 0)).green, 200);
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Paint ") + QString::fromStdString(tsxhost::Name(sphere)));
    // Painting changes the material of this sphere in place, so unlike the undo of a delete this
    // one must leave the handle alive.
    Undo();
    EXPECT_TRUE(tsxhost::IsLive(sphere)) << "a one-material object is painted back in place";
    EXPECT_TRUE(edgui::SameMaterial(edgui::CaptureMaterial(tsxhost::MaterialAt(sphere, 0)), own));
    Redo();
    EXPECT_EQ(tsxhost::ColorOf(tsxhost::MaterialAt(sphere, 0)).green, 200);

    // From selection, then New: each makes another material the active one.
    editor.findChild<QPushButton*>(QStringLiteral("FromSelection"))->click();
    const tsxMATERIAL copy = tsxhost::ActiveMaterial();
    EXPECT_NE(copy, active);
    EXPECT_EQ(UndoText(), QStringLiteral("Undo Material from ") + QString::fromStdString(tsxhost::Name(sphere)));
    editor.findChild<QPushButton*>(QStringLiteral("NewMaterial"))->click();
    EXPECT_EQ(UndoText(), QStringLiteral("Undo New Material"));
    // The steps now end with Paint, Material from, New Material. The first undo makes the copy
    // active again, the second the original material, whose green is still the 200 set above.
    Undo();
    EXPECT_EQ(tsxhost::ActiveMaterial(), copy);
    Undo();
    EXPECT_EQ(tsxhost::ActiveMaterial(), active);
    EXPECT_EQ(editor.findChild<QSpinBox*>(QStringLiteral("Green"))->value(), 200);
    Redo();
    EXPECT_EQ(tsxhost::ActiveMaterial(), copy);
    // The original material has to be the active one again before SetColor, or the old colour
    // would go onto the copy.
    Undo();
    editor.SetColor(startColour);
}

// The plug-in holds the handles of what it made: the window moves those
// objects undoably, and refuses to delete or paint them.
TEST(History, ThePluginsObjectsAreMovedButNeitherDeletedNorPainted)
{
    ASSERT_NE(OpenToolWindow(), nullptr);
    tsxHANDLE proxy = 0;
    // Takes the first polyhedron in the scene that the history doesn't count as the user's.
    // Opening the tool window first is what makes sure there is one.
    for (tsxHANDLE h : tsxhost::Objects())
        if (tsxhost::InScene(h) && tsxhost::KindOf(h) == tsxhost::Kind::Polyhedron && !Host().History().IsUsers(h)) {
            proxy = h;
            break;
        }
    ASSERT_NE(proxy, 0u) << "the tool window made no object";
    Viewport().Select(proxy);
    const int steps = Host().History().Stack().count();
    const QVector3D home = LocationOf(proxy);

    Host().DeleteSelection();
    EXPECT_TRUE(tsxhost::IsLive(proxy));
    EXPECT_TRUE(Host().StatusText().contains(QStringLiteral("belongs to"))) << Host().StatusText().toStdString();
    Host().GetMaterialEditor()->findChild<QPushButton*>(QStringLiteral("PaintSelection"))->click();
    EXPECT_TRUE(Host().StatusText().contains(QStringLiteral("not painted"))) << Host().StatusText().toStdString();
    // Neither refusal may leave a step behind, or a later undo would seem to do nothing.
    EXPECT_EQ(Host().History().Stack().count(), steps);

    // The handle's centre is drawn in front of everything, particles too.
    LookAt(home, 6.0f);
    // Window y grows downwards, so -60 drags the object up.
    Drag(PixelOf(home), PixelOf(home) + QPoint(0, -60));
    EXPECT_GT((LocationOf(proxy) - home).length(), 0.1f);
    Undo();
    EXPECT_LE((LocationOf(proxy) - home).length(), 1e-5f);
    EXPECT_TRUE(tsxhost::IsLive(proxy));
    // The object is not this case's to delete, so there is no MadeObjects here to clear the
    // selection on the way out.
    Viewport().Select(0);
}

TEST(History, TheStandardKeysUndoAndRedo)
{
    MadeObjects made;
    Host().AddObject(edgui::Primitive::Cube);
    const tsxHANDLE cube = made.Add(tsxGetCurrentSelection());
    // The keys are the window's: it must be the active one, not the tool
    // window over it.
    Host().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == &Host(); }));
    Viewport().setFocus();
    // The keys run undo, redo, undo, redo, with Ctrl+Shift+Z for the first redo and Ctrl+Y for the
    // second, so both redo shortcuts are covered.
    QTest::keyClick(&Viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(tsxhost::IsLive(cube));
    QTest::keyClick(&Viewport(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    const tsxHANDLE back = made.Add(tsxGetCurrentSelection());
    EXPECT_NE(back, 0u);
    QTest::keyClick(&Viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(tsxhost::IsLive(back));
    QTest::keyClick(&Viewport(), Qt::Key_Y, Qt::ControlModifier);
    // The last redo makes yet another object, and adding it here gets it deleted with the rest
    // when the case ends.
    EXPECT_NE(made.Add(tsxGetCurrentSelection()), 0u);
}
