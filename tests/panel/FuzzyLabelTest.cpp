/*
 * Checks how a label turns a position into a word and shows the bare number as its tooltip. Words
 * come from a list spread over the range and from two separate end words, which apply at the
 * minimum and maximum. The position is either set directly or follows a bound knob, from which the
 * label also takes its range. The tests rely on a fresh label running from 0 to 100 with no words
 * set.
 */
#include "FuzzyLabel.h"
#include "KnobTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FuzzyLabelTest : public ::testing::Test {
protected:
    FuzzyLabelTest() : label(new TFuzzyLabel(window.get())) {}

    // A two-position knob like the panels' direction and polarity knobs.
    TKnob* TwoPositionKnob()
    {
        auto* knob = new TKnob(window.get());
        knob->setMax(1);
        return knob;
    }

    // Must stay declared before the label: members are initialised in order of declaration, and
    // the label is built on this window.
    ShownWindow window;
    TFuzzyLabel* label;
};

TEST_F(FuzzyLabelTest, FiveWordsSplitTheRangeIntoUnequalBins)
{
    // The first word covers 6 positions (0 to 5), the next three 25 each, and the last one 20 (81
    // to 100). The cases sit on both sides of each border.
    label->setStrings({"a", "b", "c", "d", "e"});
    const struct {
        int32_t position;
        const char* word;
    } cases[] = {{0, "a"},  {5, "a"},  {6, "b"},  {30, "b"}, {31, "c"},
                 {55, "c"}, {56, "d"}, {80, "d"}, {81, "e"}, {100, "e"}};
    for (const auto& c : cases) {
        label->setPosition(c.position);
        EXPECT_EQ(label->text(), c.word) << c.position;
        EXPECT_EQ(label->toolTip(), QString::number(c.position));
    }
}

TEST_F(FuzzyLabelTest, EndWordsFollowATwoPositionKnob)
{
    TKnob* knob = TwoPositionKnob();
    label->setMinString("Up");
    label->setMaxString("Down");
    // Binding takes over the knob's range and position at once, before the knob has moved. With
    // only two positions, each is an end, so no word list is needed.
    label->setKnob(knob);
    EXPECT_EQ(label->Max(), 1);
    EXPECT_EQ(label->text(), "Up");
    EXPECT_EQ(label->toolTip(), "0");
    knob->setPosition(1);
    EXPECT_EQ(label->text(), "Down");
    EXPECT_EQ(label->toolTip(), "1");
}

TEST_F(FuzzyLabelTest, NoWordsAtAllShowNothing)
{
    for (int32_t position : {0, 40, 100}) {
        label->setPosition(position);
        EXPECT_EQ(label->text(), "") << position;
    }
}

TEST_F(FuzzyLabelTest, ASingleLineShowsEverywhereButTheEnds)
{
    label->setStrings({"only"});
    label->setMinString("low");
    const struct {
        int32_t position;
        // Only the lower end has a word of its own here, so the upper end falls back to the line.
        const char* word;
    } cases[] = {{0, "low"}, {1, "only"}, {50, "only"}, {100, "only"}};
    for (const auto& c : cases) {
        label->setPosition(c.position);
        EXPECT_EQ(label->text(), c.word) << c.position;
    }
}

TEST_F(FuzzyLabelTest, EndsThatCrossPullTheMinimumAlong)
{
    label->setPosition(60);
    // A minimum above the maximum stops at the maximum, 100, and the position is lifted from 60 to
    // stay in range. A maximum below the minimum is taken as given, and drags both the minimum and
    // the position down to 50.
    label->setMin(150);
    EXPECT_EQ(label->Min(), 100);
    EXPECT_EQ(label->Position(), 100);
    label->setMax(50);
    EXPECT_EQ(label->Min(), 50);
    EXPECT_EQ(label->Max(), 50);
    EXPECT_EQ(label->Position(), 50);
}

TEST_F(FuzzyLabelTest, MaxStringWinsOnAnEmptyRange)
{
    label->setMinString("Pos");
    label->setMaxString("Neg");
    // The range shrinks to 0 to 0, so the position is at both ends at once and both end words
    // would apply.
    label->setMax(0);
    EXPECT_EQ(label->text(), "Neg");
}

TEST_F(FuzzyLabelTest, ChangedWordsShowAtOnceWhileBound)
{
    TKnob* knob = TwoPositionKnob();
    label->setKnob(knob);
    EXPECT_EQ(label->text(), "");
    // The knob does not move here, so the label has to redraw when a word is set and not wait for
    // the next position.
    label->setMinString("Pos");
    EXPECT_EQ(label->text(), "Pos");
    label->setStrings({"x", "y"});
    knob->setPosition(1);
    EXPECT_EQ(label->text(), "y");
}

TEST_F(FuzzyLabelTest, EndWordsKeepTheirFirst255Characters)
{
    label->setMaxString(QString(300, 'w'));
    EXPECT_EQ(label->MaxString().size(), 255);
    // 256 is the shortest text that gets cut, by a single character.
    label->setMinString(QString(256, 'v'));
    EXPECT_EQ(label->MinString(), QString(255, 'v'));
}

} // namespace
