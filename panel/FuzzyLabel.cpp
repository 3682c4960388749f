#include "FuzzyLabel.h"

namespace {

// End words are short strings of at most this many characters.
constexpr int MaxEndWordLength = 255;

} // namespace

TFuzzyLabel::TFuzzyLabel(QWidget* parent) : TKnobLabel(parent) {}

void TFuzzyLabel::setMin(int32_t value)
{
    min = value;
    if (min > max)
        min = max;
    setPosition(position);
}

void TFuzzyLabel::setMax(int32_t value)
{
    max = value;
    if (min > max)
        min = max;
    setPosition(position);
}

void TFuzzyLabel::setPosition(int32_t value)
{
    position = value;
    if (position > max)
        position = max;
    if (position < min)
        position = min;
    setToolTip(QString::number(position));
    setText(ChosenWord());
}

void TFuzzyLabel::setStrings(const QStringList& lines)
{
    strings = lines;
    setPosition(position);
}

void TFuzzyLabel::setMaxString(const QString& text)
{
    maxString = text.left(MaxEndWordLength);
    setPosition(position);
}

void TFuzzyLabel::setMinString(const QString& text)
{
    minString = text.left(MaxEndWordLength);
    setPosition(position);
}

QString TFuzzyLabel::ChosenWord() const
{
    // 64-bit arithmetic: a range spanning most of int32 must not overflow.
    const int64_t offset = static_cast<int64_t>(position) - min;
    const int64_t range = static_cast<int64_t>(max) - min;
    const int64_t count = strings.size();
    const int64_t last = count - 1;
    int64_t index = 0;
    if (range > 0 && last > 0) {
        // The bins are not equal: the first is short and the others are
        // shifted towards it by almost one bin's width.
        int64_t q = range / count;
        if (q != 0)
            q -= 1;
        index = (offset + q) * last / range;
        if (index < 0)
            index = 0;
    }
    QString word;
    if (index < count)
        word = strings.at(static_cast<qsizetype>(index));
    if (position == min && !minString.isEmpty())
        word = minString;
    if (position == max && !maxString.isEmpty())
        word = maxString;
    return word;
}

void TFuzzyLabel::UpdateFromKnob()
{
    TKnob* knob = Knob();
    if (!knob)
        return;
    if (knob->Min() != min)
        setMin(knob->Min());
    if (knob->Max() != max)
        setMax(knob->Max());
    setPosition(knob->Position());
}
