#include "PngWriter.h"

#include <QSaveFile>
#include <QString>

bool WritePngAtomically(const QImage& image, const std::string& path, std::string& error)
{
    if (image.isNull()) {
        error = "no picture to write to " + path;
        return false;
    }
    QSaveFile file(QString::fromStdString(path));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        error = "cannot encode the picture as PNG for " + path;
        return false;
    }
    if (!file.commit()) {
        error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}
