/*
 * Steps the tool window through its tabs, grabs the whole window at each one and saves it as a
 * PNG. WritePanelPictures drives the loop and takes each file name from PanelPictureNames by page
 * index, while WritePicture does the saving and words its own errors.
 */
#include "PanelSnapshots.h"

#include "TsxMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QTabWidget>

namespace {

bool WritePicture(const QImage& picture, const QString& path, QString& error)
{
    // QSaveFile collects the data aside and replaces the target only in commit, so a failure
    // leaves an earlier picture of that name intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!picture.save(&file, "PNG")) {
        file.cancelWriting();
        error = QStringLiteral("cannot encode %1 as PNG").arg(path);
        return false;
    }
    if (!file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

QStringList PanelPictureNames()
{
    // The position in this list is the tab index, so a change in the order of the tabs needs the
    // same change here.
    return {QStringLiteral("0-emission.png"),  QStringLiteral("1-flow.png"),       QStringLiteral("2-forces.png"),
            QStringLiteral("3-effectors.png"), QStringLiteral("4-properties.png"), QStringLiteral("5-color.png"),
            QStringLiteral("6-material.png")};
}

bool WritePanelPictures(TTsxMainForm* form, const QString& dir, QString& error)
{
    if (form == nullptr) {
        error = QStringLiteral("there is no tool window to picture");
        return false;
    }
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("cannot make the folder %1").arg(dir);
        return false;
    }
    const QStringList names = PanelPictureNames();
    QTabWidget* pages = form->PageControl1;
    const int shown = pages->currentIndex();
    bool written = true;
    // The loop ends at the shorter of the two lists or at the first failure, which keeps that
    // failure's message in `error`; pictures already written stay.
    for (int page = 0; page < pages->count() && page < names.size() && written; ++page) {
        pages->setCurrentIndex(page);
        // Lets the page take its size and paint once before it is grabbed.
        QCoreApplication::processEvents();
        const QImage picture = form->grab().toImage();
        written = WritePicture(picture, QDir(dir).filePath(names[page]), error);
    }
    pages->setCurrentIndex(shown);
    return written;
}
