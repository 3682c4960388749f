// The material editor works on the host's active material, and its preview
// is the window the tool window's Get grabs.
#include "GuiTestSupport.h"

#include "MainView.h"
#include "MaterialEditor.h"
#include "ShaderParamText.h"
#include "ShaderTree.h"

#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using namespace guitest;

namespace {

// A widget counts as its own descendant, since the walk starts at the widget itself. It ends at a
// window without a parent.
bool IsDescendant(QWidget* widget, QWidget* ancestor)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// The value is stored as raw bytes, so it is copied out and not read through a cast pointer. The
// parameter must hold at least the four bytes of a float.
float FloatOf(const tsxhost::ShaderParam& param)
{
    float v = 0;
    std::memcpy(&v, param.data.data(), sizeof v);
    return v;
}

} // namespace

TEST(MaterialEditor, GetInTheToolWindowGrabsThePreviewOfTheActiveMaterial)
{
    edgui::MaterialEditor& editor = *Host().GetMaterialEditor();
    edhost::MaterialPreview* preview = editor.Preview();
    EXPECT_TRUE(IsDescendant(preview, static_cast<QWidget*>(tsxGetMainViewHwnd())));
    EXPECT_EQ(preview->size(), QSize(80, 90));

    editor.findChild<QSpinBox*>(QStringLiteral("Green"))->setValue(20);
    editor.findChild<QSpinBox*>(QStringLiteral("Blue"))->setValue(20);
    editor.findChild<QSpinBox*>(QStringLiteral("Red"))->setValue(230);
    const TColorRGBA active = tsxhost::ColorOf(tsxhost::ActiveMaterial());
    EXPECT_EQ(active.red, 230);
    EXPECT_EQ(active.green, 20);

    QAbstractButton* getA = ToolWindowButton("BitBtn1");
    ASSERT_NE(getA, nullptr);
    getA->click();
    QWidget* image = OpenToolWindow()->findChild<QWidget*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    const QImage picture = image->grab().toImage();
    // The position is in logical pixels and is scaled to the picture's real ones: at a ratio of 2,
    // (38, 37) becomes (76, 74).
    const QRgb middle = picture.pixel(38 * picture.devicePixelRatio(), 37 * picture.devicePixelRatio());
    // Shading changes the exact colour, so just the balance is tested. The material's red is 230
    // against 20, more than eleven times as much, which leaves ample room above the factor of 2.
    EXPECT_GT(qRed(middle), 2 * qGreen(middle)) << "the grabbed ball is not in the active red";
    EXPECT_GT(qRed(middle), 2 * qBlue(middle));
    // Later cases share the active material, so it is left in a neutral grey.
    editor.SetColor({200, 200, 200, 255});
}

TEST(MaterialEditor, ShaderValuesAreEditedInPlaceAndBadOnesRefused)
{
    const tsxMATERIAL material = tsxhost::ActiveMaterial();
    // The case writes its own one-parameter shader, so the path {0} and the starting 0.1 don't
    // depend on what earlier cases left in the material.
    tsxhost::ShaderSpec reflectance{"plain", {}};
    tsxhost::ShaderParam ambient{"ambient", tsxPARAM_FLOAT, {}, {}, true, {}};
    ambient.data.resize(4);
    const float start = 0.1f;
    std::memcpy(ambient.data.data(), &start, 4);
    reflectance.params.push_back(ambient);
    tsxhost::SetShader(material, tsxSHADER_REFLECTANCE, reflectance);

    edgui::ShaderTree& tree = *Host().GetMaterialEditor()->Shaders();
    // SetShader went straight to the material and not through the editor, so the tree is told to
    // show it before an item is looked up.
    tree.ShowMaterial(material);
    QTreeWidgetItem* item = tree.ItemAt(tsxSHADER_REFLECTANCE, {0});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(edgui::ShaderTree::ValueColumn), QStringLiteral("0.1"));

    item->setText(edgui::ShaderTree::ValueColumn, QStringLiteral("0.35"));
    EXPECT_FLOAT_EQ(FloatOf(tsxhost::ShaderOf(material, tsxSHADER_REFLECTANCE).params[0]), 0.35f);

    tree.ItemAt(tsxSHADER_REFLECTANCE, {0})->setText(edgui::ShaderTree::ValueColumn, QStringLiteral("plenty"));
    // Read back from the material and not from the tree: the refused text must leave the stored
    // 0.35 alone. The tree itself returns to 0.35 a moment later.
    EXPECT_FLOAT_EQ(FloatOf(tsxhost::ShaderOf(material, tsxSHADER_REFLECTANCE).params[0]), 0.35f);
    EXPECT_TRUE(Host().StatusText().contains(QStringLiteral("not a number")));
    QTest::qWait(10); // the tree shows the material again
    EXPECT_EQ(tree.ItemAt(tsxSHADER_REFLECTANCE, {0})->text(edgui::ShaderTree::ValueColumn), QStringLiteral("0.35"));
}

// What each type takes from the editor, and what it refuses.
TEST(MaterialEditor, ParameterTextIsReadByItsType)
{
    struct Case {
        int type;
        const char* text;
        bool taken;
        const char* shownAfter; // the value's text once stored
    };
    // Refused rows carry no text to show. A colour of three numbers gets an alpha of 1, while 2 is
    // too much for a channel; a vector takes three numbers and not four; a table is read as hex
    // bytes, so "100", which is 256, doesn't fit in one.
    const Case cases[] = {
        {tsxPARAM_FLOAT, "2.5", true, "2.5"},
        {tsxPARAM_FLOAT, "2,5", false, nullptr},
        {tsxPARAM_FLOAT, "inf", false, nullptr},
        {tsxPARAM_INT, " 42 ", true, "42"},
        {tsxPARAM_INT, "4.2", false, nullptr},
        {tsxPARAM_COLOR, "1 0.5 0", true, "1 0.5 0 1"},
        {tsxPARAM_COLOR, "1 0.5 0 0.25", true, "1 0.5 0 0.25"},
        {tsxPARAM_COLOR, "1 2 0", false, nullptr},
        {tsxPARAM_COLOR, "1 0", false, nullptr},
        {tsxPARAM_VECTOR, "1 -2 3", true, "1 -2 3"},
        {tsxPARAM_VECTOR, "1 2 3 4", false, nullptr},
        {tsxPARAM_TEXT, "marble.png", true, "marble.png"},
        {tsxPARAM_TABLE, "00 ff 7a", true, "00 ff 7a"},
        {tsxPARAM_TABLE, "100", false, nullptr},
    };
    for (const Case& c : cases) {
        // Each row starts from sixteen zero bytes and the text "old", so the comparison with
        // `untouched` shows whether a refused text wrote part of its value before it failed.
        tsxhost::ShaderParam param{"p", c.type, std::vector<uint8_t>(16, 0), "old", true, {}};
        const tsxhost::ShaderParam untouched = param;
        QString error;
        const bool taken = edgui::ParseParamValue(QString::fromLatin1(c.text), param, error);
        EXPECT_EQ(taken, c.taken) << c.type << " '" << c.text << "'";
        if (taken)
            EXPECT_EQ(edgui::ParamValueText(param), QString::fromLatin1(c.shownAfter)) << c.text;
        else {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            EXPECT_EQ(param.data, untouched.data) << c.text;
        }
    }
    tsxhost::ShaderParam nested{"inner", tsxPARAM_SHADER, {}, {}, true, {tsxhost::ShaderSpec{"wood", {}}}};
    QString error;
    // The longest name taken is 255 characters. The refused 256 is tried first, and the same
    // parameter must still accept the shorter one after it.
    EXPECT_FALSE(edgui::ParseParamValue(QString(256, QLatin1Char('n')), nested, error));
    EXPECT_TRUE(edgui::ParseParamValue(QString(255, QLatin1Char('n')), nested, error));
    EXPECT_EQ(nested.nested.front().name.size(), 255u);
}

// A metaball's look is its group's surface material: the editor paints it
// through a selected primitive, the viewport draws the surface in it, and
// the editor takes it back from the selection like any object's.
TEST(MaterialEditor, PaintsAMetaballGroupsSurfaceThroughASelectedPrimitive)
{
    MadeObjects made;
    tsxMETABALL group = 0, primitive = 0;
    // These calls return nonzero on success, hence the check against 0.
    ASSERT_NE(tsxMetaballCreate(&group), 0);
    made.Add(group);
    tsxSceneAddObject(group, 0);
    ASSERT_NE(tsxMetaballPrimitiveCreate(group, &primitive, 0), 0);
    const QVector3D at(0, -6, 1);
    TVec3f location{at.x(), at.y(), at.z()};
    tsxGNodeSetLocation(primitive, &location);
    // The primitive is selected and not its group, so painting has to find the way from the
    // particle to the group's surface material.
    tsxhost::SetCurrentSelection(primitive);

    edgui::MaterialEditor& editor = *Host().GetMaterialEditor();
    editor.SetColor({20, 30, 220, 255});
    QAbstractButton* paint = editor.findChild<QAbstractButton*>(QStringLiteral("PaintSelection"));
    ASSERT_NE(paint, nullptr);
    paint->click();
    const TColorRGBA surface = tsxhost::ColorOf(tsxhost::SurfaceMaterialOf(group));
    EXPECT_EQ(surface.blue, 220);
    EXPECT_EQ(surface.red, 20);
    EXPECT_NE(tsxhost::ColorOf(tsxhost::MaterialAt(primitive, 0)).blue, 220) << "the particle's own stays";
    Undo();
    EXPECT_EQ(tsxhost::ColorOf(tsxhost::SurfaceMaterialOf(group)).blue, 200) << "undone: the default grey";
    // The paint is put back because the picture below must show the surface in blue.
    Redo();
    EXPECT_EQ(tsxhost::ColorOf(tsxhost::SurfaceMaterialOf(group)).blue, 220);

    tsxhost::SetCurrentSelection(0); // no selection overlay over the picture
    LookAt(at, 4.0f);
    const QImage picture = Viewport().Picture();
    const QRgb drawn = picture.pixel(PixelOf(at) * picture.devicePixelRatio());
    // The surface is lit, so blue is compared with red and not with 220. The painted colour has
    // eleven times as much blue as red, well above the 3 asked for.
    EXPECT_GT(qBlue(drawn), 3 * qRed(drawn)) << std::hex << drawn;

    // The active material is turned grey first, so a blue of 220 after the click can only have
    // come from the selection.
    editor.SetColor({200, 200, 200, 255});
    tsxhost::SetCurrentSelection(primitive);
    QAbstractButton* take = editor.findChild<QAbstractButton*>(QStringLiteral("FromSelection"));
    ASSERT_NE(take, nullptr);
    take->click();
    EXPECT_EQ(tsxhost::ColorOf(tsxhost::ActiveMaterial()).blue, 220);
    EXPECT_NE(tsxhost::ActiveMaterial(), tsxhost::SurfaceMaterialOf(group)) << "a copy, out of the editor's reach";
    editor.SetColor({200, 200, 200, 255});
    tsxhost::SetCurrentSelection(0);
}
