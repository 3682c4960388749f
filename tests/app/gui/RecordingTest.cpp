// A recording is not lost by accident: File ▸ Save Recording As writes it
// through the exporter (a valid glTF file, checked by the validator), and
// closing the window with a recording not saved asks first, and waits for a
// recording still running to end.
#include "GuiTestSupport.h"

#include "HeadlessTestSupport.h"
#include "WindowWait.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace guitest;

namespace {

constexpr int kFrames = 8;

// Answers the window's question, once it is up, with `answer`; a Save is
// followed by the file dialog, given `saveAs` (empty: cancelled). `onAsk`
// runs as the question shows.
class Answerer {
public:
    Answerer(QMessageBox::StandardButton answer, QString saveAs = {}, std::function<void()> onAsk = {})
        : answer_(answer), saveAs_(std::move(saveAs)), onAsk_(std::move(onAsk))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
        poll_.start(20);
    }
    int Asked() const { return asked_; }

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->objectName() == "UnsavedRecording") {
            ++asked_;
            if (onAsk_)
                onAsk_();
            box->button(answer_)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (saveAs_.isEmpty()) {
                dialog->reject();
            } else {
                // As a user types the name and presses Save.
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(saveAs_);
                static_cast<QDialog*>(dialog)->accept();
            }
        }
    }

    QMessageBox::StandardButton answer_;
    QString saveAs_;
    std::function<void()> onAsk_;
    QTimer poll_;
    int asked_ = 0;
};

// A key written by hand counts as a recording, as any change of the keys does.
void WriteAKey(tsxHANDLE object)
{
    tsxAnimSetActiveTime(float(tsxhost::LastKeyFrame() + 1));
    tsxGNodeCreateScript(object);
    tsxSobjSetFrame(object, tsxFRAME_PLACEMENT);
    tsxAnimSetActiveTime(0.0f);
}

} // namespace

TEST(Recording, SaveRecordingAsWritesAValidFileAndMarksItSaved)
{
    ASSERT_EQ(RunFrames("Rec", kFrames), kFrames);
    EXPECT_TRUE(Host().Recording().Unsaved());
    EXPECT_TRUE(Host().isWindowModified()) << "the title shows the unsaved recording";

    QTemporaryDir dir;
    EXPECT_FALSE(Host().SaveRecording(dir.filePath(QStringLiteral("no/such/folder/take.glb"))));
    EXPECT_TRUE(Host().StatusText().startsWith(QStringLiteral("cannot"))) << Host().StatusText().toStdString();
    EXPECT_TRUE(Host().Recording().Unsaved());

    // Without an extension, a .glb.
    ASSERT_TRUE(Host().SaveRecording(dir.filePath(QStringLiteral("take")))) << Host().StatusText().toStdString();
    const std::string file = dir.filePath(QStringLiteral("take.glb")).toStdString();
    EXPECT_TRUE(Host().StatusText().contains(QString::fromStdString(file)));
    EXPECT_FALSE(Host().Recording().Unsaved());
    EXPECT_FALSE(Host().isWindowModified());
    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(LoadGlb(file, model, error)) << error;
    EXPECT_FALSE(model.animations.empty());
    if (!ValidatorAvailable())
        GTEST_SKIP() << "the glTF validator is not installed (./emberdrift installs it in tools/node_modules)";
    std::string report;
    EXPECT_EQ(Validate(file, report), 0) << report;

    // Nothing recorded since: no question.
    Answerer none(QMessageBox::Cancel);
    EXPECT_TRUE(Host().ConfirmDropRecording(QStringLiteral("quitting")));
    EXPECT_EQ(none.Asked(), 0);
}

// Each answer to the question on closing, asked by a second window of the
// same host; the shared window takes the host's views back afterwards.
TEST(Recording, ClosingWithARecordingNotSavedAsksFirst)
{
    QTemporaryDir dir;
    MadeObjects made;
    Host().AddObject(edgui::Primitive::Cube);
    const tsxHANDLE keyed = made.Add(tsxGetCurrentSelection());
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        const char* saveAs; // the file dialog's answer (null: cancelled)
        bool closes;
    };
    const Case cases[] = {
        {"cancel", QMessageBox::Cancel, nullptr, false},
        {"discard", QMessageBox::Discard, nullptr, true},
        {"save", QMessageBox::Save, "kept.glb", true},
        {"save, then cancel the file dialog", QMessageBox::Save, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = std::make_unique<edgui::HostWindow>(nullptr);
        other->resize(900, 600);
        other->show();
        ASSERT_TRUE(edgui::WaitUntilExposed(other.get()));
        ASSERT_FALSE(other->Recording().Unsaved()) << "the keys there were when it opened count as saved";
        WriteAKey(keyed);

        const QString saveAs = c.saveAs ? dir.filePath(QString::fromLatin1(c.saveAs)) : QString();
        Answerer answer(c.answer, saveAs);
        other->close();
        EXPECT_EQ(answer.Asked(), 1);
        EXPECT_EQ(other->isVisible(), !c.closes);
        EXPECT_EQ(other->Recording().Unsaved(), !c.closes || c.answer == QMessageBox::Discard);
        if (c.saveAs) {
            std::string report;
            ASSERT_TRUE(QFile::exists(saveAs));
            if (ValidatorAvailable()) {
                EXPECT_EQ(Validate(saveAs.toStdString(), report), 0) << report;
            }
        }
        other.reset();
    }
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"kept.glb"}) << "only the saved recording was written";
    Host().BecomeMainView();
    EXPECT_EQ(tsxGetMainViewHwnd(), static_cast<tsxHWND>(&Host()));
}

// Closed while it records, the window stops the recording and asks once the
// recording has ended (its last keys written).
TEST(Recording, ClosingDuringARecordingStopsItAndThenAsks)
{
    bool recordingWhenAsked = true;
    Answerer answer(QMessageBox::Cancel, {}, [&] { recordingWhenAsked = Host().Recording().Recording(); });
    const int frames = RunFrames("Rec", 60, [](int frame) {
        if (frame == 5)
            Host().close();
    });
    EXPECT_LT(frames, 60) << "the close stopped the recording";
    EXPECT_EQ(answer.Asked(), 0) << "no question while the recording runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.Asked() == 1; }, 5000));
    EXPECT_FALSE(recordingWhenAsked);
    EXPECT_TRUE(Host().isVisible()) << "cancelled: the window stays";
    EXPECT_TRUE(Host().Recording().Unsaved());
    EXPECT_FALSE(Host().ToolWindows().isEmpty());
}

// Start and Record build the particles afresh, which drops the recorded
// ones: with a recording not saved, pressing them asks first, and only a
// yes lets the press through.
TEST(Recording, StartingARunOverARecordingNotSavedAsksFirst)
{
    ASSERT_EQ(RunFrames("Rec", kFrames), kFrames); // the host's own click: not asked
    ASSERT_TRUE(Host().Recording().Unsaved());
    QAbstractButton* start = ToolWindowButton("Start");
    QAbstractButton* record = ToolWindowButton("Rec");
    ASSERT_TRUE(start && record);
    const std::size_t keys = tsxhost::KeyCount();
    for (QAbstractButton* button : {start, record}) {
        Answerer cancel(QMessageBox::Cancel);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cancel.Asked() == 1; }, 5000));
        QTest::qWait(20);
        EXPECT_FALSE(button->isChecked()) << "cancelled: nothing runs";
        EXPECT_EQ(tsxhost::KeyCount(), keys) << "and the recording is as it was";
    }

    Answerer discard(QMessageBox::Discard);
    int frames = 0;
    const QMetaObject::Connection stopper =
        QObject::connect(&Host(), &edgui::HostWindow::HostRefreshed, [&](tsxhost::Refresh kind) {
            if (tsxhost::EndsFrame(kind) && ++frames == 3)
                ToolWindowButton("ToolButton9")->click();
        });
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= 3; }, 5000)) << "discarded: the preview runs";
    QObject::disconnect(stopper);
    EXPECT_EQ(discard.Asked(), 1);
    EXPECT_LT(tsxhost::KeyCount(), keys) << "the recorded particles went";
}
