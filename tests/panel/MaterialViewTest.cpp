/*
 * Clicks the Get and Set buttons of the material page and checks the slot pictures and the handles
 * MaterialA, MaterialB and MaterialC. Get looks below the main view for a child window of a known
 * preview size, copies a 76 × 74 block of it into the slot's picture and stores a new material in
 * the slot. Set makes the stored material active again. The previews are painted with a pattern
 * that depends on position and seed, so a copied block tells both its window and its offset.
 */
#include "PanelFormFixture.h"

#include "Image.h"
#include "MaterialSlots.h"

#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A stand-in for the host's material preview: every pixel has its own
// colour, so a copied block shows where it came from.
QRgb PatternAt(int x, int y, int seed)
{
    // Pixel (2, 14) with seed 1 is (7, 29, 40). Over 80 × 90 pixels and the small seeds used here,
    // red and green never wrap, so no two pixels of a window match; blue tells the seeds apart.
    return qRgb((x * 3 + seed) % 256, (y * 2 + seed) % 256, (seed * 40) % 256);
}

class PatternWindow : public QWidget {
public:
    PatternWindow(QWidget* parent, QSize size, int patternSeed) : QWidget(parent), seed(patternSeed)
    {
        resize(size);
        // A child added to a window that is already visible stays hidden until it is shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage picture(size(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                picture.setPixel(x, y, PatternAt(x, y, seed));
        QPainter(this).drawImage(0, 0, picture);
    }

private:
    int seed;
};

class MaterialFormTest : public PanelFormTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first: the page, the form and the host calls are used right
        // after it.
        PanelFormTest::SetUp();
        page = MaterialForm;
        ASSERT_NE(page, nullptr);
        // Brings the page to the front so that its buttons can be clicked.
        form->PageControl1->setCurrentWidget(form->PageMaterials);
        TColorRGBA teal{0, 128, 128, 255};
        // Gives the active material a known colour by which its copy can be recognised.
        tsxMaterialSetColor(tsxhost::ActiveMaterial(), &teal);
    }

    // Whether `picture` is the 76 × 74 block of a pattern starting at `from`.
    static ::testing::AssertionResult ShowsBlock(const QPixmap& picture, QPoint from, int seed)
    {
        // Checked first, so the pixel reads below stay inside the image.
        if (picture.size() != QSize(76, 74))
            return ::testing::AssertionFailure() << "picture of " << picture.width() << " x " << picture.height();
        // RGB32 pixels read back fully opaque, as qRgb makes them, so the two can be compared
        // directly.
        const QImage pixels = picture.toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 74; ++y)
            for (int x = 0; x < 76; ++x)
                if (pixels.pixel(x, y) != PatternAt(from.x() + x, from.y() + y, seed))
                    return ::testing::AssertionFailure() << "differs at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }

    TMaterialForm* page = nullptr;
};

TEST_F(MaterialFormTest, GetGrabsBelowTheTitleOfAn80x90Preview)
{
    // The preview may sit deep inside the main view.
    auto* frame = new QWidget(mainView.get());
    frame->setGeometry(10, 10, 300, 200);
    frame->show();
    new PatternWindow(frame, {80, 90}, 1);
    const tsxMATERIAL active = tsxhost::ActiveMaterial();

    Click(page->BitBtn1);
    // The block leaves a border of 2 on three sides and 14 above: 2 + 76 + 2 = 80 and 14 + 74 + 2
    // = 90.
    EXPECT_TRUE(ShowsBlock(page->Image1->Picture(), {2, 14}, 1));
    ASSERT_NE(MaterialA, 0u);
    // The slot holds a material of its own with the active one's colour, not the active handle
    // itself.
    EXPECT_NE(MaterialA, active);
    const TColorRGBA copied = tsxhost::ColorOf(MaterialA);
    EXPECT_EQ((std::vector<int>{copied.red, copied.green, copied.blue}), (std::vector<int>{0, 128, 128}));
}

TEST_F(MaterialFormTest, GetFallsBackToAn80x78Preview)
{
    new PatternWindow(mainView.get(), {80, 78}, 2);
    Click(page->BitBtn1);
    // Without the title the block starts at 2 from the top: 2 + 74 + 2 = 78.
    EXPECT_TRUE(ShowsBlock(page->Image1->Picture(), {2, 2}, 2));
}

TEST_F(MaterialFormTest, WithoutAPreviewTheSlotStillGetsItsMaterial)
{
    auto* preview = new PatternWindow(mainView.get(), {80, 90}, 3);
    Click(page->BitBtn1);
    const tsxMATERIAL first = MaterialA;
    ASSERT_FALSE(page->Image1->Picture().isNull());

    delete preview;
    // With no preview left, the old picture is cleared rather than kept, while the slot still
    // receives a fresh material.
    Click(page->BitBtn1);
    EXPECT_TRUE(page->Image1->Picture().isNull());
    EXPECT_NE(MaterialA, 0u);
    EXPECT_NE(MaterialA, first);
}

TEST_F(MaterialFormTest, TheFirstPreviewInEnumerationOrderWins)
{
    // Created first but of the fallback size, so it loses to either 80 × 90 window. Between those
    // two the earlier one, seed 5, wins.
    new PatternWindow(mainView.get(), {80, 78}, 4);
    new PatternWindow(mainView.get(), {80, 90}, 5);
    new PatternWindow(mainView.get(), {80, 90}, 6);
    Click(page->BitBtn1);
    EXPECT_TRUE(ShowsBlock(page->Image1->Picture(), {2, 14}, 5));

    // The window found was brought to the top of its siblings, which puts it
    // last in the enumeration: the next search finds the other one.
    int width = 0, height = 0, topOffset = 0;
    auto* second = static_cast<QWidget*>(FindPreviewWindow(mainView.get(), width, height, topOffset));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(0, 0), PatternAt(0, 0, 6));
    EXPECT_EQ((std::vector<int>{width, height, topOffset}), (std::vector<int>{80, 90, 14}));
}

TEST_F(MaterialFormTest, EachGetFillsItsOwnSlot)
{
    new PatternWindow(mainView.get(), {80, 90}, 7);
    struct Slot {
        QPushButton* get;
        tsxMATERIAL* material;
        TImage* picture;
    };
    const Slot cases[] = {{page->BitBtn1, &MaterialA, page->Image1},
                          {page->BitBtn2, &MaterialB, page->Image2},
                          {page->BitBtn6, &MaterialC, page->Image3}};
    for (const Slot& slot : cases) {
        // Taken before each click, because slots filled by earlier rounds keep their handles.
        const tsxMATERIAL a = MaterialA, b = MaterialB, c = MaterialC;
        Click(slot.get);
        EXPECT_NE(*slot.material, 0u) << slot.get->objectName().toStdString();
        EXPECT_TRUE(ShowsBlock(slot.picture->Picture(), {2, 14}, 7));
        // The other two slots are left as they were.
        EXPECT_EQ((MaterialA != a) + (MaterialB != b) + (MaterialC != c), 1);
    }
}

TEST_F(MaterialFormTest, SetMakesTheSlotActiveAndLeavesThePicture)
{
    new PatternWindow(mainView.get(), {80, 90}, 8);
    Click(page->BitBtn2);
    // The cache key identifies the pixmap's contents, so an equal key later shows that the picture
    // was not replaced.
    const qint64 picture = page->Image2->Picture().cacheKey();
    const tsxMATERIAL other = tsxMaterialCreate();
    // Another material has to be active first, or Set would have nothing visible to change.
    tsxMaterialSetActive(other);
    ASSERT_EQ(tsxhost::ActiveMaterial(), other);

    Click(page->BitBtn4);
    EXPECT_EQ(tsxhost::ActiveMaterial(), MaterialB);
    EXPECT_EQ(page->Image2->Picture().cacheKey(), picture);
}

TEST_F(MaterialFormTest, SetOnAnEmptySlotDoesNothing)
{
    const tsxMATERIAL active = tsxhost::ActiveMaterial();
    Click(page->BitBtn5);
    // Zero marks an empty slot, and Set must not fill it or touch the active material.
    EXPECT_EQ(MaterialC, 0u);
    EXPECT_EQ(tsxhost::ActiveMaterial(), active);
}

} // namespace
