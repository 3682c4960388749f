// The control setter on a small window built like a panel group: knobs
// with their edit boxes under them (two side by side, as in the turbulence
// group), a small knob without one, a combo box and a track bar. The knob
// and its edit box here are stand-ins that behave like the panel's: the
// setter knows them only by their class names and Qt's own classes.
#include "ControlSetter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

// A knob with a position in steps of 1/divider between min and max, which
// offers its value to the host.
class TKnob : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float Value READ Value WRITE setValue)
public:
    TKnob(QWidget* parent, int max, int divider) : QWidget(parent), max_(max), divider_(divider) {}
    float Value() const { return float(position_) / float(divider_); }
    void setValue(float value) { position_ = std::clamp(int(std::lround(value * divider_)), 0, max_); }

private:
    int max_;
    int divider_;
    int position_ = 0;
};

// Enter puts the typed number into its knob and shows what the knob took.
class TKnobEdit : public QLineEdit {
    Q_OBJECT
public:
    TKnobEdit(QWidget* parent, TKnob* knob) : QLineEdit(parent), knob_(knob) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Return)
            return QLineEdit::keyPressEvent(event);
        bool number = false;
        const float typed = text().toFloat(&number);
        if (number)
            knob_->setValue(typed);
        setText(QString::asprintf("%.4g", double(knob_->Value())));
    }

private:
    QPointer<TKnob> knob_;
};

namespace {

using edhost::ControlSetter;
using edhost::ControlSetting;
using edhost::ControlValue;

struct Panel {
    QWidget window;
    QWidget* group = new QWidget(&window);
    TKnob* strength = Knob("TurbKnob", {13, 37, 32, 32}, 1000, 1000);
    TKnob* radius = Knob("TurbSpanKnob", {65, 37, 32, 32}, 10000, 1000);
    TKnob* jitter = Knob("JitterKnob", {14, 110, 26, 26}, 500, 100);
    TKnobEdit* strengthEdit = Edit("KnobEdit2", {13, 76, 33, 20}, strength);
    TKnobEdit* radiusEdit = Edit("KnobEdit3", {65, 76, 33, 20}, radius);
    QComboBox* shape = new QComboBox(&window);
    int picks = 0;

    Panel()
    {
        group->setObjectName(QStringLiteral("Turbulence"));
        group->setGeometry(0, 0, 120, 140);
        shape->setObjectName(QStringLiteral("ParticleCombo"));
        shape->addItems({QStringLiteral("Metaballs..."), QStringLiteral("Spheres"), QStringLiteral("Custom...")});
        QObject::connect(shape, &QComboBox::activated, [this] { ++picks; });
        auto* other = new QWidget(&window);
        other->setObjectName(QStringLiteral("Other"));
        (new QSlider(Qt::Horizontal, group))->setObjectName(QStringLiteral("Track"));
        (new QSlider(Qt::Horizontal, other))->setObjectName(QStringLiteral("Track"));
    }

    TKnob* Knob(const char* name, QRect place, int max, int divider)
    {
        auto* knob = new TKnob(group, max, divider);
        knob->setObjectName(QString::fromLatin1(name));
        knob->setGeometry(place);
        return knob;
    }
    TKnobEdit* Edit(const char* name, QRect place, TKnob* knob)
    {
        auto* edit = new TKnobEdit(group, knob);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(place);
        return edit;
    }
};

bool Set(const ControlSetter& setter, const char* control, const std::string& value, std::string& error)
{
    return setter.Set(ControlSetting{control, ControlValue::FromText(value), "--set"}, error);
}

TEST(HeadlessControlSetter, KnobsAreTypedIntoTheEditBoxUnderThemOrSetByTheirValue)
{
    Panel panel;
    const ControlSetter setter(&panel.window);
    std::string error;
    EXPECT_TRUE(Set(setter, "TurbSpanKnob", "2.5", error)) << error;
    EXPECT_EQ(panel.radiusEdit->text(), QStringLiteral("2.5"));
    EXPECT_FLOAT_EQ(panel.radius->Value(), 2.5f);
    EXPECT_FLOAT_EQ(panel.strength->Value(), 0); // its neighbour's box was left alone

    EXPECT_FALSE(Set(setter, "TurbKnob", "3", error));
    EXPECT_EQ(error, "--set: TurbKnob cannot take 3: it goes to 1");
    EXPECT_FALSE(Set(setter, "TurbKnob", "strong", error));
    EXPECT_EQ(error, "--set: TurbKnob takes a number, not 'strong'");

    // The small knob further down has no box: its value is set directly.
    EXPECT_TRUE(Set(setter, "JitterKnob", "0.25", error)) << error;
    EXPECT_FLOAT_EQ(panel.jitter->Value(), 0.25f);
    EXPECT_FALSE(Set(setter, "JitterKnob", "0.255", error));
    EXPECT_EQ(error, "--set: JitterKnob cannot take 0.255: it goes to 0.26");
}

TEST(HeadlessControlSetter, ListItemsArePickedAsAUserPicksThem)
{
    Panel panel;
    const ControlSetter setter(&panel.window);
    std::string error;
    EXPECT_TRUE(Set(setter, "ParticleCombo", "custom", error)) << error;
    EXPECT_EQ(panel.shape->currentIndex(), 2);
    // Picking the item already shown tells the owner again ("Custom..."
    // takes the selection anew).
    EXPECT_TRUE(Set(setter, "ParticleCombo", "Custom...", error)) << error;
    EXPECT_EQ(panel.picks, 2);
    EXPECT_FALSE(panel.shape->view()->isVisible());
}

TEST(HeadlessControlSetter, SharedNamesAreToldApartByAWindowAboveThem)
{
    Panel panel;
    const ControlSetter setter(&panel.window);
    std::string error;
    EXPECT_FALSE(Set(setter, "Track", "3", error));
    EXPECT_EQ(error, "--set: 'Track' names 2 controls: say which, as one of Turbulence/Track, Other/Track");
    EXPECT_TRUE(Set(setter, "Other/Track", "3", error)) << error;
    EXPECT_EQ(panel.window.findChild<QWidget*>(QStringLiteral("Other"))->findChild<QSlider*>()->value(), 3);
    EXPECT_FALSE(Set(setter, "Other/Track", "3.5", error));
    EXPECT_EQ(error, "--set: Other/Track takes a whole number from 0 to 99, not 3.5");
}

} // namespace

#include "HeadlessControlSetterTest.moc"
