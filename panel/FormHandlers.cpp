/*
 * Walks a form's descendant widgets at any depth, cutting signals with disconnect and emptying
 * callback members, which disconnect does not reach.
 */
#include "FormHandlers.h"

#include "Knob.h"
#include "PaintBox.h"

#include <QWidget>

void DetachHandlers(QWidget* form)
{
    for (QWidget* control : form->findChildren<QWidget*>()) {
        QObject::disconnect(control, nullptr, form, nullptr);
        if (auto* knob = qobject_cast<TKnob*>(control))
            knob->OnChange = nullptr;
        else if (auto* box = qobject_cast<TPaintBox*>(control))
            box->OnPaint = nullptr;
    }
}
