// The modeller window's status bar: its message stays whole at any width the
// window is used at, and the gesture hint beside it gives way.
#include "GuiTestSupport.h"

#include "StatusHint.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// The window at `width` with `message` shown, once its layout has settled.
edgui::StatusHint& HintAt(int width, const QString& message)
{
    Host().resize(width, Host().height());
    Host().ShowStatus(message);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    auto* hint = Host().findChild<edgui::StatusHint*>(QStringLiteral("GestureHint"));
    EXPECT_NE(hint, nullptr);
    return *hint;
}

} // namespace

TEST(StatusBar, TheMessageStaysWholeAndTheHintGivesWay)
{
    const QSize before = Host().size();
    const QString message = QStringLiteral("Click the tool button to open Emberdrift particle system");
    struct Case {
        int width;
        bool hintWhole;
    };
    for (const Case& c : {Case{760, false}, Case{1000, false}, Case{1900, true}}) {
        SCOPED_TRACE("window width " + std::to_string(c.width));
        edgui::StatusHint& hint = HintAt(c.width, message);
        const QStatusBar* bar = Host().statusBar();
        const int messageEnd = bar->fontMetrics().horizontalAdvance(message);
        EXPECT_GT(hint.mapTo(bar, QPoint(0, 0)).x(), messageEnd);
        EXPECT_LE(hint.geometry().right(), bar->width());
        EXPECT_EQ(hint.ShownText() == hint.text(), c.hintWhole) << hint.ShownText().toStdString();
        EXPECT_EQ(hint.toolTip(), hint.text());
    }
    Host().resize(before);
}
