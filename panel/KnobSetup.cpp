/*
 * Builds knobs, edit boxes, labels and group boxes at fixed places, gives each an object name and
 * leaves ownership to the Qt parent. A knob has to exist before the edit box that follows it is
 * placed.
 */
#include "KnobSetup.h"

#include <QFont>
#include <QGroupBox>

TKnob* PlaceKnob(QWidget* parent, const TKnobSpec& spec, QPoint at)
{
    auto* knob = new TKnob(parent);
    knob->setObjectName(QString::fromLatin1(spec.name));
    knob->setImage(spec.face);
    // Max first: every Min of the panels lies within the default range,
    // and no Max lies below its Min, so neither assignment is refused.
    knob->setMax(spec.max);
    knob->setMin(spec.min);
    knob->setPosition(spec.position);
    knob->setMultiplier(1);
    // Setting the divider notifies nobody, so it has to be in place before a companion binds and
    // reads the value.
    knob->setDivider(spec.divider);
    knob->setRevolutions(0);
    knob->setGranularity(spec.granularity);
    knob->setCenterX(spec.centerX);
    knob->setCenterY(spec.centerY);
    knob->setRadius(spec.radius);
    knob->setDotSize(spec.dotSize);
    knob->setTag(0);
    knob->move(at);
    return knob;
}

TKnobEdit* PlaceKnobEdit(QWidget* parent, const char* name, TKnob* knob, const QRect& geometry, const QFont& font)
{
    auto* edit = new TKnobEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFont(font);
    edit->setGeometry(geometry);
    // Binding fills in the knob's current value straight away.
    edit->setKnob(knob);
    return edit;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint at, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setMargin(0);
    // Measures the label with its text, font and margin, so it must come after all three are set.
    label->adjustSize();
    label->move(at);
    return label;
}

QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QString& caption, int width, int height)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->resize(width, height);
    return group;
}
