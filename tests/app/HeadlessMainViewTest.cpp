// The host's main view: its material preview, the 80 × 90 window a tool
// grabs its material pictures from, shows the active material's colour.
#include "MainView.h"
#include "TsxHost.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(HeadlessMainView, MaterialPreviewShowsTheActiveMaterialLitAndTranslucency)
{
    tsxhost::ResetScene();
    edhost::MainView view;
    const edhost::MaterialPreview* preview = view.Preview();
    ASSERT_EQ(preview->size(), QSize(80, 90));
    ASSERT_EQ(preview->parentWidget(), &view);

    const tsxMATERIAL material = tsxMaterialCreate();
    tsxMaterialSetActive(material);
    TColorRGBA colours[] = {{220, 40, 30, 255}, {30, 60, 220, 255}};
    for (TColorRGBA& colour : colours) {
        tsxMaterialSetColor(material, &colour);
        const QImage picture = view.Preview()->grab().toImage();
        // The ball's body, below the caption strip, in the material's colour.
        const QColor body = picture.pixelColor(48, 60);
        EXPECT_NEAR(body.red(), colour.red, 60);
        EXPECT_NEAR(body.green(), colour.green, 60);
        EXPECT_NEAR(body.blue(), colour.blue, 60);
        // Lit from the upper left: brighter there than at the lower right.
        EXPECT_GT(picture.pixelColor(28, 36).lightness(), picture.pixelColor(62, 74).lightness());
    }
    // A translucent material lets the checks behind it through: two
    // neighbouring pixels on either side of a check's edge differ.
    const auto acrossCheckEdge = [&] {
        const QImage picture = view.Preview()->grab().toImage();
        return std::abs(picture.pixelColor(39, 50).lightness() - picture.pixelColor(40, 50).lightness());
    };
    const int opaque = acrossCheckEdge();
    TColorRGBA glass{220, 40, 30, 60};
    tsxMaterialSetColor(material, &glass);
    EXPECT_GT(acrossCheckEdge(), opaque + 8);
    tsxhost::ResetScene();
}

} // namespace
