/*
 * Drives the mass, size and rotation controls of the Properties page and checks what arrives in
 * the global Settings. The fixture first builds the whole tool window, then picks up the page
 * through the global ParticlesForm and brings it to the front. Values go in either as text
 * committed with Enter or as knob positions, and both routes end in the same Settings fields.
 * Scales differ from knob to knob, so a position means nothing without its knob.
 */
#include "PanelFormFixture.h"

#include "ToolBar.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>

#include <cstring>

namespace {

class ParticlesFormTest : public PanelFormTest {
protected:
    void SetUp() override
    {
        // Has to come first, since it creates the window that the following lines use.
        PanelFormTest::SetUp();
        page = ParticlesForm;
        ASSERT_NE(page, nullptr);
        form->PageControl1->setCurrentWidget(form->PageParticles);
    }

    // Not owned: the page is a child widget of the tool window and goes with it in TearDown.
    TParticlesForm* page = nullptr;
};

TEST_F(ParticlesFormTest, ShowsMassSizeAndRotationSideBySide)
{
    struct Group {
        QGroupBox* group;
        int left;
        int width;
        const char* caption;
    };
    // The groups lie edge to edge: 0 + 56 = 56, and 56 + 56 = 112. The 29 below is the height of
    // the tool bar above them.
    const Group shown[] = {{page->GroupBox4, 0, 56, "Mass"},
                           {page->GroupBox12, 56, 56, "Size"},
                           {page->GroupBox1, 112, 81, "Rotation"}};
    for (const Group& g : shown) {
        EXPECT_FALSE(g.group->isHidden()) << g.caption;
        EXPECT_EQ(g.group->title(), QString::fromLatin1(g.caption));
        EXPECT_EQ(g.group->geometry(), QRect(g.left, 29, g.width, page->height() - 29)) << g.caption;
    }
    EXPECT_TRUE(page->GroupBox3->isHidden());
    EXPECT_TRUE(page->GroupBox15->isHidden());

    EXPECT_EQ(page->ToolBar9->geometry(), QRect(0, 0, page->width(), 29));
    for (QWidget* item : std::initializer_list<QWidget*>{
             page->ToolButton3, page->ToolButton1, page->ToolButton21, page->ToolButton7, page->ToolButton5,
             page->Edit1, page->ToolButton6, page->ToolButton18, page->TrackBar9})
        EXPECT_TRUE(item->isHidden()) << item->objectName().toStdString();
    EXPECT_EQ(page->TrackBar9->toolTip(), QStringLiteral("Frame Shuttle"));
    EXPECT_EQ(page->Edit1->text(), QStringLiteral("0"));

    EXPECT_EQ(page->KnobEdit6->text(), QStringLiteral("100"));
    EXPECT_EQ(page->KnobEdit5->text(), QStringLiteral("0.3"));
    EXPECT_EQ(page->MassKnob->geometry(), QRect(11, 17, 32, 32));
    EXPECT_EQ(page->RotateZKnob->geometry(), QRect(52, 46, 22, 22));
    EXPECT_EQ(page->RotationJitterKnob->geometry(), QRect(26, 94, 26, 26));
}

TEST_F(ParticlesFormTest, TypedSizeAndMassReachTheSettings)
{
    TypeInto(page->KnobEdit5, QStringLiteral("2.5"));
    // The size knob counts thousandths, so 2.5 is position 2500.
    EXPECT_EQ(page->SizeKnob->Position(), 2500);
    EXPECT_EQ(Settings.Size, 2.5f);
    EXPECT_EQ(page->KnobEdit5->text(), QStringLiteral("2.5"));

    TypeInto(page->KnobEdit6, QStringLiteral("250"));
    EXPECT_EQ(Settings.Mass, 250.0f);
}

TEST_F(ParticlesFormTest, DoubleClickSendsARotationKnobHome)
{
    // Moved off zero first, or the double click would have nothing to undo.
    page->RotateXKnob->setPosition(3000);
    ASSERT_EQ(Settings.Spin.x, 3.0f);
    QTest::mouseDClick(page->RotateXKnob, Qt::LeftButton);
    EXPECT_EQ(page->RotateXKnob->Position(), 0);
    EXPECT_EQ(Settings.Spin.x, 0.0f);
}

TEST_F(ParticlesFormTest, AnyRotationKnobRewritesAllThreeComponents)
{
    // Written behind the knobs' backs: all three still stand at 0. One key press moves Y to
    // position 1, or 0.001, and the handler replaces the 7 and 9 with the zeros of the other two
    // knobs.
    Settings.Spin = TVec3f{7.0f, 8.0f, 9.0f};
    page->RotateYKnob->setFocus();
    QTest::keyClick(page->RotateYKnob, Qt::Key_Up);
    EXPECT_EQ(Settings.Spin.x, 0.0f);
    EXPECT_EQ(Settings.Spin.y, 0.001f);
    EXPECT_EQ(Settings.Spin.z, 0.0f);
}

TEST_F(ParticlesFormTest, RotationJitterKnobSetsTheSpinJitter)
{
    // This knob counts hundredths, not thousandths: 250 is 2.5.
    page->RotationJitterKnob->setPosition(250);
    EXPECT_EQ(Settings.SpinJitter, 2.5f);
}

TEST_F(ParticlesFormTest, JitterKnobsOfMassAndSizeChangeNothing)
{
    // The whole structure is compared, so a write to an unexpected field shows as well.
    const TSettings before = Settings;
    page->Knob2->setPosition(12);
    page->Knob3->setPosition(7);
    EXPECT_EQ(std::memcmp(&before, &Settings, sizeof Settings), 0);
}

} // namespace
