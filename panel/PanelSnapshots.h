// PanelSnapshots — pictures of the tool window as a user sees it, one per
// page, for the host's "panel --png" command.
#pragma once

#include <QString>
#include <QStringList>

class TTsxMainForm;

// The file names, in page order: 0-emission.png … 6-material.png.
QStringList PanelPictureNames();

// Writes one PNG of the whole window per page, with that page active, into
// `dir` (made when missing). Each file is written whole or not at all; the
// page that was active before is active again afterwards. On failure gives
// false and says why in `error`.
bool WritePanelPictures(TTsxMainForm* form, const QString& dir, QString& error);
