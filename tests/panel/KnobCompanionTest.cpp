/*
 * Binds labels and an edit box to one knob and checks the order in which they hear of a change and
 * the text they show. The first fixture sets a maximum of 100000 and a divider of 1000, so
 * position 300 reads as 0.3; the second derives from it and adds an edit that holds the focus. The
 * knob's handlers and the logging labels append to one shared log, so a test clears the log after
 * its setup and then compares the whole sequence that a single action leaves.
 */
#include "Knob.h"
#include "KnobTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A label that logs each of its updates.
class LoggingLabel : public TKnobLabel {
public:
    // The log is kept by reference, so it must outlive the label. The tests pass the fixture's log
    // and keep the labels as locals of the test body.
    LoggingLabel(QWidget* parent, EventLog& log, std::string name) : TKnobLabel(parent), log(log), name(std::move(name))
    {
    }

protected:
    void UpdateFromKnob() override
    {
        // Logging comes before the base update, so the entries stand in the order in which the
        // labels are called.
        log.entries.push_back(name);
        TKnobLabel::UpdateFromKnob();
    }

private:
    EventLog& log;
    std::string name;
};

class KnobCompanionTest : public ::testing::Test {
protected:
    KnobCompanionTest() : knob(new TKnob(window.get()))
    {
        knob->setMax(100000);
        knob->setDivider(1000);
        // Set after the range, because an accepted range end also notifies and would otherwise log
        // a "change" here.
        knob->OnChange = log.Recorder("change");
    }

    // The log outlives the window: closing it still notifies.
    EventLog log;
    ShownWindow window;
    // The window owns the knob as its Qt parent. A test may still delete it, since a destroyed
    // child takes itself off its parent's list.
    TKnob* knob;
};

TEST_F(KnobCompanionTest, LabelShowsTheValueFromTheMomentItBinds)
{
    // Set before the label exists, so the "0.3" below can only come from binding.
    knob->setPosition(300);
    TKnobLabel label(window.get());
    label.setKnob(knob);
    EXPECT_EQ(label.text(), "0.3");
    knob->setPosition(100000);
    EXPECT_EQ(label.text(), "100");
    knob->setPosition(5);
    EXPECT_EQ(label.text(), "0.005");
}

TEST_F(KnobCompanionTest, CompanionsUpdateAfterOnChangeEarliestBoundFirst)
{
    LoggingLabel earlier(window.get(), log, "earlier");
    LoggingLabel later(window.get(), log, "later");
    earlier.setKnob(knob);
    later.setKnob(knob);
    // Drops whatever the binding itself logged, leaving only the effect of the next assignment.
    log.entries.clear();
    knob->setPosition(7);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"change", "earlier", "later"}));
}

TEST_F(KnobCompanionTest, UnbindingTheLaterKeepsTheEarlier)
{
    LoggingLabel earlier(window.get(), log, "earlier");
    LoggingLabel later(window.get(), log, "later");
    earlier.setKnob(knob);
    later.setKnob(knob);
    // The last label bound leaves first: it gives up its link to the one before it, and the
    // earlier label goes on receiving updates.
    later.setKnob(nullptr);
    EXPECT_EQ(later.Knob(), nullptr);
    EXPECT_FALSE(later.PreviousLink());
    log.entries.clear();
    knob->setPosition(7);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"change", "earlier"}));
}

TEST_F(KnobCompanionTest, UnbindingTheEarlierEmptiesTheChain)
{
    LoggingLabel earlier(window.get(), log, "earlier");
    LoggingLabel later(window.get(), log, "later");
    earlier.setKnob(knob);
    later.setKnob(knob);
    // The earlier label had nothing before it in the chain, so unbinding it leaves the knob with
    // no handler at all. The later label was never unbound, yet it gets no more updates.
    earlier.setKnob(nullptr);
    EXPECT_FALSE(knob->LinkHandler);
    log.entries.clear();
    knob->setPosition(7);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"change"}));
}

TEST_F(KnobCompanionTest, ChainSurvivesACompanionDestroyedBeforeTheKnob)
{
    LoggingLabel earlier(window.get(), log, "earlier");
    {
        LoggingLabel later(window.get(), log, "later");
        earlier.setKnob(knob);
        // The later label dies at the end of this block while still bound to a living knob, so its
        // destruction has to take it out of the chain.
        later.setKnob(knob);
    }
    log.entries.clear();
    knob->setPosition(7);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"change", "earlier"}));
    // Now the other order: the knob goes first, and the label still bound to it must drop its
    // pointer.
    delete knob;
    EXPECT_EQ(earlier.Knob(), nullptr);
}

// An edit bound to a knob of 0–100 in steps of 0.001, with the focus.
class KnobEditTest : public KnobCompanionTest {
protected:
    KnobEditTest() : edit(new TKnobEdit(window.get())), other(new TKnobEdit(window.get()))
    {
        edit->setKnob(knob);
        edit->OnEnterValue = log.Recorder("enter");
        // Moved clear of the first edit. Its one use is to take the focus away.
        other->move(0, 60);
        edit->show();
        other->show();
        window.get()->activateWindow();
        // Focus needs an active window, and the key tests depend on focus. ADD_FAILURE is used
        // because the ASSERT macros return from the function and so cannot stand in a constructor.
        if (!QTest::qWaitForWindowActive(window.get()))
            ADD_FAILURE() << "the test window never became active";
        edit->setFocus();
        // Read before anything is typed, so it is the unedited colour that later checks compare
        // with.
        normal = edit->FontColor();
        log.entries.clear();
    }

    // Selecting everything first makes the first key replace the old text instead of adding to it.
    // No Enter is sent, so the value stays uncommitted.
    void Type(const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    TKnobEdit* edit;
    TKnobEdit* other;
    QColor normal;
};

TEST_F(KnobEditTest, EnterCommitsTheValueTheKnobReaches)
{
    const struct {
        const char* typed;
        int32_t position;
        const char* shown;
    } cases[] = {{"0.3", 300, "0.3"}, {"150", 100000, "100"}, {"1e30", 100000, "100"}, {" 2.5e-1 ", 250, "0.25"}};
    // The text shown afterwards comes from the position reached, not from what was typed: 150 ×
    // 1000 = 150000 is clamped to 100000 and reads back as 100.
    for (const auto& c : cases) {
        log.entries.clear();
        Type(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(knob->Position(), c.position) << c.typed;
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
        EXPECT_EQ(log.entries, (std::vector<std::string>{"change", "enter"})) << c.typed;
    }
}

TEST_F(KnobEditTest, EnterOnANonNumberKeepsKnobAndText)
{
    knob->setPosition(300);
    log.entries.clear();
    Type("abc");
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(knob->Position(), 300);
    EXPECT_EQ(edit->text(), "abc");
    EXPECT_EQ(edit->FontColor(), normal);
    // Enter raises its own event even when the text is no number; the missing "change" shows that
    // the knob was not assigned.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter"}));
}

TEST_F(KnobEditTest, TypingShowsRedUntilEnter)
{
    QTest::keyClick(edit, Qt::Key_5);
    EXPECT_EQ(edit->FontColor(), QColor(255, 0, 0));
    // The first edit saves the normal colour in Tag as a QRgb before turning the text red, and
    // Enter brings it back.
    EXPECT_EQ(QColor(static_cast<QRgb>(edit->Tag())), normal);
    // Further keys keep the saved colour, not the red.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(QColor(static_cast<QRgb>(edit->Tag())), normal);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->FontColor(), normal);
}

// The typed-value colour is the colour of live text only: a box disabled
// after a commit still shows its text greyed out.
TEST_F(KnobEditTest, ADisabledBoxGreysItsTextAfterACommit)
{
    const QColor greyed = edit->palette().color(QPalette::Disabled, QPalette::Text);
    // If both colours were equal, the last check would pass whatever the commit did to the
    // palette.
    ASSERT_NE(greyed, normal);
    Type("0.5");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(edit->FontColor(), normal);
    edit->setEnabled(false);
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), greyed);
}

TEST_F(KnobEditTest, ArrowKeysDoNotMarkTheTextAsEdited)
{
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->FontColor(), normal);
}

TEST_F(KnobEditTest, LeavingTheBoxCommitsWithoutEnterValue)
{
    Type("0.5");
    ASSERT_EQ(edit->FontColor(), QColor(255, 0, 0));
    // Moving the focus commits 0.5 × 1000 = 500 as Enter would, but the log holds "change" alone.
    other->setFocus();
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->FontColor(), normal);
    EXPECT_EQ(knob->Position(), 500);
    EXPECT_EQ(edit->text(), "0.5");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"change"}));
}

TEST_F(KnobEditTest, UnboundEditStillRaisesEnterValue)
{
    edit->setKnob(nullptr);
    Type("0.7");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(knob->Position(), 0);
    EXPECT_EQ(edit->text(), "0.7");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter"}));
}

TEST_F(KnobEditTest, KnobChangesRewriteTheText)
{
    knob->setPosition(98);
    EXPECT_EQ(edit->text(), "0.098");
    // The new maximum pulls position 98 down to 50, and the edit follows with 50 / 1000 = 0.05.
    knob->setMax(50);
    EXPECT_EQ(edit->text(), "0.05");
}

} // namespace
