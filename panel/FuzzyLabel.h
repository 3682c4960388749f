// FuzzyLabel — a knob companion that shows a word instead of a number: a
// word from a list picked by where the position lies in the range, with
// words of its own for the two ends.
#pragma once

#include "Knob.h"

#include <QStringList>

class TFuzzyLabel : public TKnobLabel {
    Q_OBJECT
    // The words of the two ends, for the host's list of the controls.
    Q_PROPERTY(QString MinString READ MinString)
    Q_PROPERTY(QString MaxString READ MaxString)
public:
    explicit TFuzzyLabel(QWidget* parent = nullptr);

    int32_t Min() const { return min; }
    void setMin(int32_t value);
    int32_t Max() const { return max; }
    void setMax(int32_t value);
    int32_t Position() const { return position; }
    // Clamps, then shows the position as the hint and the chosen word as
    // the caption.
    void setPosition(int32_t value);
    const QStringList& Strings() const { return strings; }
    void setStrings(const QStringList& lines);
    const QString& MaxString() const { return maxString; }
    void setMaxString(const QString& text);
    const QString& MinString() const { return minString; }
    void setMinString(const QString& text);

    // The word for the current state.
    QString ChosenWord() const;

protected:
    void UpdateFromKnob() override;

private:
    int32_t min = 0;
    int32_t max = 100;
    int32_t position = 0;
    QStringList strings;
    QString maxString;
    QString minString;
};
