// MaterialView — the material page of the tool window, where the user
// captures the three materials that a recording animates each particle
// through (MaterialA, MaterialB, MaterialC, kept by the engine). Get takes a
// copy of the host's active material into its slot together with a small
// picture grabbed from the host's material preview window; Set makes the
// slot's material the host's active one again.
#pragma once

#include "TsxApi43.h"
#include "WindowCalls.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class TBevel;
class TImage;

class TMaterialForm : public QWidget {
    Q_OBJECT
public:
    explicit TMaterialForm(QWidget* parent = nullptr);
    ~TMaterialForm() override;

    // Get: material A, B and C.
    void GetFinalMaterial(QObject* Sender);
    void SetFinalMaterial(QObject* Sender);
    void BitBtn6Click(QObject* Sender);
    // Set: material A, B and C.
    void BitBtn3Click(QObject* Sender);
    void BitBtn4Click(QObject* Sender);
    void BitBtn5Click(QObject* Sender);

    // A 76 × 74 copy of the host's material preview, or nothing when the
    // preview cannot be found or read.
    std::optional<QImage> GrabPreview();

    QLabel* Label1;
    TBevel* Bevel1;
    QGroupBox* GroupBox2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;
    TImage* Image1;
    QGroupBox* GroupBox1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn4;
    TImage* Image2;
    QGroupBox* GroupBox3;
    QPushButton* BitBtn6;
    QPushButton* BitBtn5;
    TImage* Image3;

private:
    QGroupBox* BuildSlotGroup(const char* name, const QString& caption, QPushButton*& get, const char* getName,
                              QPushButton*& set, const char* setName, TImage*& picture, const char* pictureName);
    void GetMaterial(tsxMATERIAL& slot, TImage* picture);
    void SetMaterial(tsxMATERIAL slot);
};

// The single instance, made by the main panel while it is created.
extern QPointer<TMaterialForm> MaterialForm;

// Looks among the descendants of `Parent` (the host's main view) for the
// material preview: first a window whose client area is 80 × 90 (the picture
// then starts 14 pixels down), then one of 80 × 78 (2 pixels down). The first
// match in enumeration order wins; it is brought to the top of its siblings
// and repainted, and its size and top offset are given back.
WindowHandle FindPreviewWindow(WindowHandle Parent, int& Width, int& Height, int& TopOffset);

// The enumeration callback of FindPreviewWindow: stores the first window of
// the wanted client size in *Found (a WindowHandle) and stops there.
bool MatchPreviewWindow(WindowHandle Window, std::intptr_t Found);
