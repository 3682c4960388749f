// A recording played back in the timeline: scrubbing to a frame puts each
// particle where its keys say, and the viewport draws it there.
#include "ControlSetter.h"
#include "GuiTestSupport.h"

#include "Timeline.h"
#include "ViewportColors.h"

#include <QComboBox>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

constexpr int kFrames = 16;

bool IsBackground(QRgb pixel)
{
    return qRed(pixel) == kBackgroundColor.r && qGreen(pixel) == kBackgroundColor.g && qBlue(pixel) == kBackgroundColor.b;
}

// A particle visible at `frame` by its keys, with its placement key there.
struct KeyedParticle {
    tsxHANDLE object = 0;
    QVector3D location;
};

// Replays the visibility keys up to frame, the last one winning, which relies on keys sorted by
// frame. With keys hidden at 0, visible at 5 and hidden at 9, frame 7 is visible; without a key by
// then the particle counts as hidden. It must also have a placement key on exactly that frame, or
// the next candidate is tried. Object 0 means none fits.
KeyedParticle VisibleAt(const std::vector<tsxHANDLE>& candidates, int frame)
{
    for (tsxHANDLE h : candidates) {
        bool visible = false;
        for (const tsxhost::VisibilityKey& key : tsxhost::VisibilityKeys(h))
            if (key.frame <= frame)
                visible = key.visible;
        if (!visible)
            continue;
        for (const tsxhost::PlacementKey& key : tsxhost::PlacementKeys(h))
            if (key.frame == frame)
                return {h, QVector3D(key.placement.location.x, key.placement.location.y, key.placement.location.z)};
    }
    return {};
}

// The tool window's family for as long as a case lasts, then the one it had.
class FamilyForCase {
public:
    explicit FamilyForCase(const std::string& family)
    {
        QWidget* window = OpenToolWindow();
        std::string error;
        auto* combo = window ? qobject_cast<QComboBox*>(edhost::ControlSetter(window).Find("ParticleCombo", error))
                             : nullptr;
        if (combo == nullptr) {
            ADD_FAILURE() << "no family to pick: " << error;
            return;
        }
        window_ = window;
        was_ = combo->currentText().toStdString();
        set_ = Pick(family);
    }
    ~FamilyForCase()
    {
        if (window_ != nullptr)
            Pick(was_);
    }
    bool Set() const { return set_; }

private:
    bool Pick(const std::string& family)
    {
        std::string error;
        const bool picked = edhost::ControlSetter(window_).Set(
            {"ParticleCombo", edhost::ControlValue::FromText(family), "the case"}, error);
        EXPECT_TRUE(picked) << error;
        return picked;
    }

    QWidget* window_ = nullptr;
    std::string was_;
    bool set_ = false;
};

// The primitives of the metaball groups made since `before`.
std::vector<tsxHANDLE> NewPrimitives(const std::set<tsxHANDLE>& before)
{
    std::vector<tsxHANDLE> made;
    for (tsxHANDLE h : tsxhost::Objects())
        if (!before.count(h) && tsxhost::KindOf(h) == tsxhost::Kind::MetaballPrimitive)
            made.push_back(h);
    return made;
}

} // namespace

TEST(Playback, ScrubbingShowsAParticleWhereItsKeySays)
{
    // Taken before the recording, so that only this run's particles are candidates.
    const std::set<tsxHANDLE> before = LiveObjects();
    ASSERT_EQ(RunFrames("Rec", kFrames), kFrames);
    const std::vector<tsxHANDLE> particles = NewObjects(before);
    edgui::Timeline& timeline = *Host().GetTimeline();
    auto* slider = timeline.findChild<QSlider*>(QStringLiteral("TimeSlider"));
    ASSERT_NE(slider, nullptr);
    Host().GetTimeline()->SyncFromHost();
    EXPECT_EQ(slider->maximum(), tsxhost::LastKeyFrame());
    // Two frames of slack: 16 recorded frames need a last key at 14 or later.
    EXPECT_GE(tsxhost::LastKeyFrame(), kFrames - 2);

    const int frame = tsxhost::LastKeyFrame() / 2;
    const KeyedParticle particle = VisibleAt(particles, frame);
    ASSERT_NE(particle.object, 0u) << "no particle is visible at frame " << frame;

    slider->setValue(frame); // as a drag of the slider does
    EXPECT_FLOAT_EQ(tsxhost::ActiveTime(), float(frame));
    // Exact equality is meant, since VisibleAt chose a frame that has a key and nothing needs
    // interpolating.
    EXPECT_EQ(LocationOf(particle.object), particle.location);
    EXPECT_TRUE(tsxhost::IsVisible(particle.object));

    LookAt(particle.location, 1.5f);
    const QImage picture = Viewport().Picture();
    // PixelOf gives logical pixels, while the picture has device pixels. A point that cannot be
    // projected gives (-1, -1) and fails the check below.
    const QPoint at = PixelOf(particle.location) * picture.devicePixelRatio();
    ASSERT_TRUE(picture.rect().contains(at));
    EXPECT_FALSE(IsBackground(picture.pixel(at))) << "nothing drawn where the particle's key puts it";

    // The first frame has it elsewhere or not yet born: the timeline moves it.
    timeline.ShowFrame(0);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(!tsxhost::IsVisible(particle.object) || LocationOf(particle.object) != particle.location);
}

TEST(Playback, PlayAdvancesTheActiveTime)
{
    // Records only when no earlier case left keys, so this case also runs alone.
    if (tsxhost::LastKeyFrame() <= 0) {
        ASSERT_EQ(RunFrames("Rec", kFrames), kFrames);
    }
    edgui::Timeline& timeline = *Host().GetTimeline();
    // Starting from 0 makes a time of 2 proof that playing moved it.
    timeline.ShowFrame(0);
    timeline.Play();
    ASSERT_TRUE(timeline.IsPlaying());
    EXPECT_TRUE(QTest::qWaitFor([] { return tsxhost::ActiveTime() >= 2.0f; }, 5000));
    timeline.Pause();
    EXPECT_FALSE(timeline.IsPlaying());
    const float paused = tsxhost::ActiveTime();
    // Lets events run, so a timer still going would move the time.
    QTest::qWait(150);
    EXPECT_EQ(tsxhost::ActiveTime(), paused);
}

// The plug-in keys no visibility at a metaball's birth, only hidden at the
// start: scrubbing a metaball recording still shows each ball keyed at the
// frame, and the group's surface is drawn through it.
TEST(Playback, ScrubbingAMetaballRecordingDrawsItsSurface)
{
    const FamilyForCase metaballs("Metaballs...");
    ASSERT_TRUE(metaballs.Set());
    const std::set<tsxHANDLE> before = LiveObjects();
    ASSERT_EQ(RunFrames("Rec", kFrames), kFrames);
    const std::vector<tsxHANDLE> primitives = NewPrimitives(before);
    ASSERT_FALSE(primitives.empty());
    edgui::Timeline& timeline = *Host().GetTimeline();
    timeline.SyncFromHost();
    const int frame = tsxhost::LastKeyFrame() / 2;
    timeline.ShowFrame(0);
    timeline.ShowFrame(frame);

    tsxHANDLE shown = 0;
    for (tsxHANDLE h : primitives)
        if (tsxhost::IsVisible(h) && shown == 0)
            shown = h;
    ASSERT_NE(shown, 0u) << "no metaball is shown at frame " << frame;
    const QVector3D at = LocationOf(shown);
    LookAt(at, 1.5f);
    const QImage picture = Viewport().Picture();
    const QPoint pixel = PixelOf(at) * picture.devicePixelRatio();
    ASSERT_TRUE(picture.rect().contains(pixel));
    EXPECT_FALSE(IsBackground(picture.pixel(pixel))) << "no surface where a shown metaball is";

    // Frame 0 is the start, where every metaball is keyed hidden.
    timeline.ShowFrame(0);
    for (tsxHANDLE h : primitives)
        EXPECT_FALSE(tsxhost::IsVisible(h)) << h;
}
