#include "ToolButton.h"

#include "BitmapFile.h"
#include "PluginModule.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QImage>
#include <QPixmap>

namespace edhost {

namespace {

QPixmap ToolPicture(const PluginModule& module)
{
    const std::optional<std::vector<uint8_t>> file = BitmapFileBytes(module.Bitmap());
    if (!file)
        return {};
    const QImage image = QImage::fromData(file->data(), static_cast<int>(file->size()), "BMP");
    return QPixmap::fromImage(image);
}

} // namespace

TsxToolButton::TsxToolButton(PluginModule& module, QWidget* parent) : QToolButton(parent), module_(module)
{
    const QPixmap picture = ToolPicture(module);
    if (!picture.isNull()) {
        setIcon(QIcon(picture));
        setIconSize(picture.size());
    }
    setText(QString::fromStdString(module.Description().name));
    setToolTip(QString::fromStdString(module.DescriptionString()));
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, [this] { module_.LeftClick(); });
    connect(this, &QToolButton::toggled, this, &TsxToolButton::Toggled);
}

void TsxToolButton::Deactivate()
{
    if (!isChecked()) {
        module_.Deactivate();
        return;
    }
    // An exclusive group keeps its checked button down; the host letting go
    // of the tool must bring it up all the same.
    QButtonGroup* tools = group();
    const bool exclusive = tools != nullptr && tools->exclusive();
    if (exclusive)
        tools->setExclusive(false);
    setChecked(false); // Toggled tells the module
    if (exclusive)
        tools->setExclusive(true);
}

// Qt asks for the next state on a click, and an exclusive group asks the
// button that was down when another one goes down. A click on the button
// that is already down activates the tool again and leaves the button down.
void TsxToolButton::nextCheckState()
{
    const QButtonGroup* tools = group();
    const bool replaced = isChecked() && tools != nullptr && tools->checkedButton() != this;
    if (replaced)
        QToolButton::nextCheckState();
    else
        setChecked(true);
}

void TsxToolButton::contextMenuEvent(QContextMenuEvent* event)
{
    module_.RightClick();
    event->accept();
}

void TsxToolButton::Toggled(bool down)
{
    if (!down)
        module_.Deactivate();
}

} // namespace edhost
