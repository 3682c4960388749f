// The host window's commands on the scene and its files, and the question
// before an unsaved recording is dropped.
#include "HostWindow.h"

#include "MaterialEditor.h"
#include "ViewportWidget.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

namespace edgui {

namespace {

const char* const kRecordingFilter = "glTF binary (*.glb);;glTF with its data beside it (*.gltf)";

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

void HostWindow::StepTaken(const QString& message)
{
    viewport_->update();
    materialEditor_->Reload();
    ShowStatus(message);
}

void HostWindow::AddObject(Primitive kind)
{
    const CommandResult result = AddPrimitive(kind);
    // A zero handle means nothing was made: no undo step is recorded and the selection stays, but
    // the message is still reported. Report comes last so that its text is the one left in the
    // status bar.
    if (result.object) {
        history_->Created(result.object, tr("Add %1").arg(QString::fromStdString(tsxhost::Name(result.object))));
        viewport_->Select(result.object);
    }
    Report(result);
}

void HostWindow::DeleteSelection()
{
    // The history does the deleting itself, whereas adding and importing make the object first and
    // tell the history afterwards.
    Report(history_->Delete(tsxGetCurrentSelection()));
}

void HostWindow::ImportMeshFile(const QString& path)
{
    // The edgui:: is needed: inside the class the bare name finds this member function, which
    // hides the free one.
    const CommandResult result = edgui::ImportMeshFile(path.toStdString());
    if (result.object) {
        history_->Created(result.object, tr("Import %1").arg(FileName(path)));
        viewport_->Select(result.object);
    }
    Report(result);
}

// A scene file comes back as geometry: what the glTF keeps of the host's
// objects (their names, materials, animation, one node each) is not read.
// It is added to the scene as it stands, so nothing is dropped.
void HostWindow::OpenScene(const QString& path)
{
    // The lower-case copy serves only the test, so "Room.GLB" is accepted and the file is still
    // opened under the path as given.
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".glb")) && !lower.endsWith(QLatin1String(".gltf"))) {
        ShowStatus(tr("cannot open %1: a scene is a .glb or .gltf file").arg(path));
        return;
    }
    CommandResult result = edgui::ImportMeshFile(path.toStdString());
    if (result.object) {
        history_->Created(result.object, tr("Open %1").arg(FileName(path)));
        viewport_->Select(result.object);
        // Only a successful import has its message replaced; a failed one keeps the importer's
        // own.
        result.message = "Opened " + path.toStdString() + " as one object, " + tsxhost::Name(result.object) +
                         " (object names, materials and animation are not read back)";
    }
    Report(result);
}

void HostWindow::SaveScene(const QString& path)
{
    Report(edgui::SaveScene(path.toStdString()));
}

bool HostWindow::SaveRecording(const QString& path)
{
    // The save runs inside this call, so repaint() draws each step at once instead of leaving it
    // to the event loop. The percentage is cut, not rounded: 0.379 shows as 37%.
    const CommandResult result = edgui::SaveRecording(path.toStdString(), [this](double fraction) {
        statusBar()->showMessage(tr("Saving the recording: %1%").arg(int(fraction * 100.0)));
        statusBar()->repaint();
    });
    // A failed write leaves the recording marked as unsaved.
    if (result.ok)
        recording_->Saved();
    Report(result);
    return result.ok;
}

bool HostWindow::SaveRecordingAs()
{
    if (tsxhost::LastKeyFrame() < 0) {
        ShowStatus(tr("There is no recording to save: press Record in the tool window first"));
        return false;
    }
    const QString path =
        AskSavePath(tr("Save recording"), QStringLiteral("recording.glb"), QString::fromLatin1(kRecordingFilter));
    // A cancelled file dialog gives an empty path and so false, which ConfirmDropRecording passes
    // on as "do not go on".
    return !path.isEmpty() && SaveRecording(path);
}

bool HostWindow::ConfirmDropRecording(const QString& doing)
{
    // Keys written since the last poll or refresh would otherwise be missed here.
    recording_->Observe();
    if (!recording_->Unsaved())
        return true;
    QMessageBox ask(QMessageBox::Warning, tr("Emberdrift host"),
                    tr("The recording (frames 0 to %1) has not been saved.").arg(recording_->LastFrame()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    ask.setObjectName(QStringLiteral("UnsavedRecording"));
    ask.setInformativeText(tr("Save it before %1?").arg(doing));
    ask.setDefaultButton(QMessageBox::Save);
    switch (ask.exec()) {
    case QMessageBox::Save:
        // Choosing Save lets the caller go on only if the file was really written.
        return SaveRecordingAs();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

} // namespace edgui
