/*
 * Builds a form with three like groups, each pairing a Get and a Set button with a picture, and
 * moves materials between the host and the three slots. A Get click runs through GetMaterial to
 * GrabPreview, which locates the host's preview window by its client size and copies its pixels;
 * only then is the material itself copied. A Set click hands the slot's handle back to the host.
 * The window search passes its wanted size through two file-level variables, so one search must
 * end before another starts.
 */
#include "MaterialView.h"

#include "Align.h"
#include "Bevel.h"
#include "FormHandlers.h"
#include "Image.h"
#include "MaterialSlots.h"
#include "PanelFonts.h"
#include "PanelPictures.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <functional>
#include <memory>

// A QPointer turns null by itself when the form is deleted, so this does not dangle if a parent
// widget destroys it.
QPointer<TMaterialForm> MaterialForm;

namespace {

// The client size the enumeration looks for; FindPreviewWindow sets it
// before each pass, so the search is not reentrant.
int WantedWidth = 80;
int WantedHeight = 90;

// GrabPreview uses this size for the bitmap, for the block it copies and for centring that block,
// so the three stay in step.
constexpr int PictureWidth = 76;
constexpr int PictureHeight = 74;

// The callback's one spare argument carries the address of the result, which is why the wanted
// size travels in the variables above. `found` must be null on entry, because it is written only
// on a match and the return value is read from it.
bool EnumeratePreviews(WindowHandle parent, int width, int height, WindowHandle& found)
{
    WantedWidth = width;
    WantedHeight = height;
    EnumChildWindows(parent, MatchPreviewWindow, reinterpret_cast<std::intptr_t>(&found));
    return found != nullptr;
}

QPushButton* MakeGlyphButton(QWidget* parent, const char* name, const QString& caption, const QImage& glyph,
                             const QRect& geometry)
{
    auto* button = new QPushButton(QIcon(QPixmap::fromImage(glyph)), caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(16, 16));
    button->setGeometry(geometry);
    // Tab can reach the button, but a mouse click does not move the keyboard focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

bool MatchPreviewWindow(WindowHandle Window, std::intptr_t Found)
{
    TRect client;
    // Returning true continues the enumeration, so a window whose size cannot be read is skipped
    // and does not end the search.
    if (!GetClientRect(Window, &client))
        return true;
    if (client.right - client.left != WantedWidth || client.bottom - client.top != WantedHeight)
        return true;
    *reinterpret_cast<WindowHandle*>(Found) = Window;
    return false;
}

WindowHandle FindPreviewWindow(WindowHandle Parent, int& Width, int& Height, int& TopOffset)
{
    WindowHandle found = nullptr;
    int width = 80;
    int height = 90;
    TopOffset = 14;
    // The second size is tried only when no window of the first size exists, so an 80 × 90 window
    // wins over an 80 × 78 one wherever they stand in the enumeration.
    if (!EnumeratePreviews(Parent, width, height, found)) {
        width = 80;
        height = 78;
        TopOffset = 2;
        EnumeratePreviews(Parent, width, height, found);
    }
    // Width and Height are written only on success, whereas TopOffset is set either way and is
    // left at 2 when nothing is found. Raising the window and painting it at once matters to
    // GrabPreview, which reads the pixels straight afterwards.
    if (found != nullptr) {
        BringWindowToTop(found);
        UpdateWindow(found);
        Width = width;
        Height = height;
    }
    return found;
}

TMaterialForm::TMaterialForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MaterialForm"));
    setWindowTitle(QStringLiteral("MaterialForm"));
    setFont(ArialFont(9));
    // The parts add up to this size: 26 for the label, 2 for the bevel and 125 for the groups make
    // 153, and three groups of 89 take 267 of the 269 pixels across.
    resize(269, 153);

    Label1 = new QLabel(
        QStringLiteral("[Rec Only]: particles will animate from A -> B over their first life, and then C -> B for "
                       "each subsequent life."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->resize(width(), 26);
    SetAlign(Label1, TAlign::Top);

    Bevel1 = new TBevel(TBevelShape::TopLine, this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->resize(width(), 2);
    SetAlign(Bevel1, TAlign::Top);

    // BuildSlotGroup fills the button and picture members through its reference parameters, so the
    // connections below must come after these three calls.
    GroupBox2 = BuildSlotGroup("GroupBox2", QStringLiteral("Material A"), BitBtn1, "BitBtn1", BitBtn3, "BitBtn3",
                               Image1, "Image1");
    GroupBox1 = BuildSlotGroup("GroupBox1", QStringLiteral("Material B"), BitBtn2, "BitBtn2", BitBtn4, "BitBtn4",
                               Image2, "Image2");
    GroupBox3 = BuildSlotGroup("GroupBox3", QStringLiteral("Material C"), BitBtn6, "BitBtn6", BitBtn5, "BitBtn5",
                               Image3, "Image3");

    connect(BitBtn1, &QPushButton::clicked, this, [this] { GetFinalMaterial(BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SetFinalMaterial(BitBtn2); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(BitBtn6); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(BitBtn3); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(BitBtn4); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(BitBtn5); });
}

TMaterialForm::~TMaterialForm()
{
    // This runs while the child widgets still exist; QWidget's destructor deletes them afterwards.
    DetachHandlers(this);
}

QGroupBox* TMaterialForm::BuildSlotGroup(const char* name, const QString& caption, QPushButton*& get,
                                         const char* getName, QPushButton*& set, const char* setName, TImage*& picture,
                                         const char* pictureName)
{
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(QString::fromLatin1(name));
    group->resize(89, 125);
    SetAlign(group, TAlign::Left);
    get = MakeGlyphButton(group, getName, QStringLiteral("Get"), GetGlyphPicture(), {4, 14, 40, 25});
    set = MakeGlyphButton(group, setName, QStringLiteral("Set"), SetGlyphPicture(), {45, 14, 38, 25});
    picture = new TImage(group);
    picture->setObjectName(QString::fromLatin1(pictureName));
    picture->setGeometry(4, 39, 80, 78);
    return group;
}

void TMaterialForm::GetFinalMaterial(QObject*)
{
    GetMaterial(MaterialA, Image1);
}

// Despite its name this is the Get action of material B, connected to BitBtn2; the Set action for
// that slot is BitBtn4Click.
void TMaterialForm::SetFinalMaterial(QObject*)
{
    GetMaterial(MaterialB, Image2);
}

void TMaterialForm::BitBtn6Click(QObject*)
{
    GetMaterial(MaterialC, Image3);
}

void TMaterialForm::BitBtn3Click(QObject*)
{
    SetMaterial(MaterialA);
}

void TMaterialForm::BitBtn4Click(QObject*)
{
    SetMaterial(MaterialB);
}

void TMaterialForm::BitBtn5Click(QObject*)
{
    SetMaterial(MaterialC);
}

// The picture is grabbed before the copy, while the preview still shows the
// material being captured. The host writes the copy's handle into the slot;
// the copy it replaces is the host's to keep.
void TMaterialForm::GetMaterial(tsxMATERIAL& slot, TImage* picture)
{
    const std::optional<QImage> grabbed = GrabPreview();
    // A failed grab clears the old picture, as the slot is still given a new copy and the old
    // picture would show a different material.
    picture->setPicture(grabbed ? QPixmap::fromImage(*grabbed) : QPixmap());
    tsxMaterialCreateCopyActive(&slot);
}

// An empty slot has nothing to make active: the click is ignored.
void TMaterialForm::SetMaterial(tsxMATERIAL slot)
{
    if (slot != 0)
        tsxMaterialSetActive(slot);
}

std::optional<QImage> TMaterialForm::GrabPreview()
{
    int width = 0;
    int height = 0;
    int topOffset = 0;
    const WindowHandle window = FindPreviewWindow(AsWindow(tsxGetMainViewHwnd()), width, height, topOffset);
    if (window == nullptr)
        return std::nullopt;
    const DCHandle source = GetDC(window);
    // Leaving here, before `release` exists, means that ReleaseDC is called only for a context
    // that was obtained.
    if (source == nullptr)
        return std::nullopt;
    // The window's context goes back however the copy ends.
    const std::unique_ptr<DeviceContext, std::function<void(DCHandle)>> release(
        source, [window](DCHandle dc) { ReleaseDC(window, dc); });
    QImage bitmap(PictureWidth, PictureHeight, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    const DCHandle destination = CreateBitmapDC(&bitmap);
    // Integer division truncates toward zero, as the block's place is defined.
    const int left = (width - PictureWidth) / 2;
    // For the 80 × 90 window this gives (90 - 14 - 74) / 2 + 14 - 1 = 14, and for the 80 × 78 one
    // (78 - 2 - 74) / 2 + 2 - 1 = 2; left is 2 in both cases.
    const int top = (height - topOffset - PictureHeight) / 2 + topOffset - 1;
    BitBlt(destination, 0, 0, PictureWidth, PictureHeight, source, left, top, SRCCOPY);
    DeleteDC(destination);
    return bitmap;
}
