// Files in and out of the modeller: a bad file is reported in the status
// bar and changes nothing; a saved scene opens again as geometry.
#include "GuiTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // The local file is closed as the function returns, so the bytes are written out before a
    // caller uses the path.
    return path;
}

} // namespace

TEST(SceneFiles, BadFilesAreReportedAndChangeNothing)
{
    QTemporaryDir dir;
    const std::size_t count = tsxhost::ObjectCount();
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* statusStart;
    };
    // Begins with the magic word of binary glTF, but no valid header follows.
    const QString garbage = Write(dir, "broken.glb", "glTF but not really");
    const QString emptyObj = Write(dir, "empty.obj", "# nothing here\n");
    // An empty statusStart matches any text, so the save case is held only to the check that some
    // status was shown.
    const Case cases[] = {
        {"open garbage", [&] { Host().OpenScene(garbage); }, "cannot import"},
        {"open a missing file", [&] { Host().OpenScene(dir.filePath("missing.glb")); }, "cannot read"},
        {"open a mesh as a scene", [&] { Host().OpenScene(emptyObj); }, "cannot open"},
        {"import a faceless OBJ", [&] { Host().ImportMeshFile(emptyObj); }, "cannot import"},
        {"save into no folder", [&] { Host().SaveScene(dir.filePath("no/such/folder/scene.glb")); }, ""},
    };
    for (const Case& c : cases) {
        // Cleared first, or the message of the case before could pass for this one's.
        Host().ShowStatus({});
        c.act();
        EXPECT_TRUE(Host().StatusText().startsWith(QString::fromLatin1(c.statusStart))) << c.what << ": " << Host().StatusText().toStdString();
        EXPECT_FALSE(Host().StatusText().isEmpty()) << c.what;
        EXPECT_EQ(tsxhost::ObjectCount(), count) << c.what;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/scene.glb")));
}

TEST(SceneFiles, ASavedSceneOpensAgainAsOneObject)
{
    QTemporaryDir dir;
    // Deletes the objects at the end of the case even when an assertion returns early.
    MadeObjects made;
    Host().AddObject(edgui::Primitive::Sphere);
    // Adding an object selects it, which is how its handle is obtained.
    made.Add(tsxGetCurrentSelection());
    const QString path = dir.filePath(QStringLiteral("scene.glb"));
    Host().SaveScene(path);
    ASSERT_TRUE(QFile::exists(path)) << Host().StatusText().toStdString();

    // Taken after the sphere was added, so the sphere is not counted among the opened objects.
    const std::set<tsxHANDLE> before = LiveObjects();
    Host().OpenScene(path);
    const std::vector<tsxHANDLE> opened = NewObjects(before);
    ASSERT_EQ(opened.size(), 1u) << Host().StatusText().toStdString();
    made.Add(opened.front());
    EXPECT_EQ(tsxGetCurrentSelection(), opened.front());
    EXPECT_TRUE(Host().StatusText().contains(QStringLiteral("not read back")));
    EXPECT_FALSE(tsxhost::MeshOf(opened.front()).faces.empty());
}
