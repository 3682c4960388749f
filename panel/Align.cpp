/*
 * Docks child widgets to the edges of their parent and gives the Client ones the space left over.
 * SetAlign stores the alignment as a dynamic property on the control and registers it with the
 * parent's TAligner, an event filter created on first use. Place then lays the controls out again
 * whenever the parent is resized or a control is shown or hidden; Realign asks for the same by
 * hand.
 */
#include "Align.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace {

const char* const AlignProperty = "emberdriftAlign";

// Watches a parent and its aligned children; one per parent, owned by it.
class TAligner : public QObject {
public:
    explicit TAligner(QWidget* parent) : QObject(parent), host(parent)
    {
        setObjectName(QStringLiteral("_aligner"));
        parent->installEventFilter(this);
    }

    void Add(QWidget* control)
    {
        for (const QPointer<QWidget>& known : controls)
            if (known == control)
                return;
        controls.emplace_back(control);
        control->installEventFilter(this);
    }

    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Place resizes the controls, but only the host's own Resize counts here, so a layout does
        // not set off another one.
        if (watched == host && type == QEvent::Resize)
            Place();
        else if (watched != host && (type == QEvent::ShowToParent || type == QEvent::HideToParent))
            Place();
        return false;
    }

private:
    void PlaceKind(TAlign kind, QRect& room);

    QWidget* host;
    std::vector<QPointer<QWidget>> controls;
};

void TAligner::PlaceKind(TAlign kind, QRect& room)
{
    for (const QPointer<QWidget>& control : controls) {
        // A deleted control leaves a null QPointer and is skipped; a hidden one gives up its
        // space.
        if (!control || control->isHidden() || AlignOf(control) != kind)
            continue;
        const int width = control->width();
        const int height = control->height();
        switch (kind) {
        case TAlign::Top:
            control->setGeometry(room.left(), room.top(), room.width(), height);
            room.setTop(room.top() + height);
            break;
        case TAlign::Bottom:
            // QRect's bottom() is the last row inside: for rows 0 to 99 and height 20, the control
            // starts at 99 + 1 - 20 = 80 and the room then ends at 79.
            control->setGeometry(room.left(), room.bottom() + 1 - height, room.width(), height);
            room.setBottom(room.bottom() - height);
            break;
        case TAlign::Left:
            control->setGeometry(room.left(), room.top(), width, room.height());
            room.setLeft(room.left() + width);
            break;
        case TAlign::Right:
            control->setGeometry(room.right() + 1 - width, room.top(), width, room.height());
            room.setRight(room.right() - width);
            break;
        case TAlign::Client:
            control->setGeometry(room);
            break;
        case TAlign::None:
            break;
        }
    }
}

void TAligner::Place()
{
    // Earlier kinds take the full remaining width or height: in a 200 x 100 host, a Top control 20
    // high leaves a Left one 80 high.
    QRect room = host->rect();
    for (TAlign kind : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client})
        PlaceKind(kind, room);
}

TAligner* AlignerOf(QWidget* parent, bool create)
{
    // Only this unit makes children of that name.
    if (QObject* aligner = parent->findChild<QObject*>(QStringLiteral("_aligner"), Qt::FindDirectChildrenOnly))
        return static_cast<TAligner*>(aligner);
    return create ? new TAligner(parent) : nullptr;
}

} // namespace

void SetAlign(QWidget* control, TAlign align)
{
    // Set before Place runs, which reads the alignment back through AlignOf.
    control->setProperty(AlignProperty, static_cast<int>(align));
    QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return;
    TAligner* aligner = AlignerOf(parent, true);
    aligner->Add(control);
    aligner->Place();
}

TAlign AlignOf(const QWidget* control)
{
    const QVariant value = control->property(AlignProperty);
    return value.isValid() ? static_cast<TAlign>(value.toInt()) : TAlign::None;
}

void Realign(QWidget* parent)
{
    if (TAligner* aligner = AlignerOf(parent, false))
        aligner->Place();
}
