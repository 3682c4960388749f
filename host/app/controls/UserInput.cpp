/*
 * Sends key events to Qt widgets and converts numbers to and from local text. TypeAndEnter and
 * PickComboItem send their keys through Press, which delivers them directly, so each key has been
 * handled when the call returns. LocalNumberText and ReadLocalNumber wrap the '.'-only conversions
 * of ControlValue and swap the decimal mark given by DecimalPoint.
 */
#include "UserInput.h"

#include "ControlValue.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <clocale>

namespace edhost {

namespace {

QChar DecimalPoint()
{
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr || conventions->decimal_point[0] == '\0')
        return QLatin1Char('.');
    return QLatin1Char(conventions->decimal_point[0]);
}

int KeyFor(QChar c)
{
    // Qt's codes for 0 to 9 and for A to Z are consecutive: '7' gives Key_0 + 7, 'c' gives Key_A +
    // 2.
    if (c.isDigit())
        return Qt::Key_0 + c.digitValue();
    if (c.isLetter())
        return Qt::Key_A + (c.toUpper().unicode() - 'A');
    switch (c.unicode()) {
    case '.':
        return Qt::Key_Period;
    case ',':
        return Qt::Key_Comma;
    case '-':
        return Qt::Key_Minus;
    case '+':
        return Qt::Key_Plus;
    case ' ':
        return Qt::Key_Space;
    default:
        return Qt::Key_unknown;
    }
}

void Press(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

void TypeAndEnter(QLineEdit* edit, const QString& text)
{
    // The first typed character replaces the selected text; an empty `text` sends Enter alone.
    edit->selectAll();
    for (const QChar c : text)
        Press(edit, KeyFor(c), QString(c));
    Press(edit, Qt::Key_Return, QStringLiteral("\r"));
}

void PickComboItem(QComboBox* combo, int index)
{
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // This only moves the list's current item; the choice is made by the Enter that follows. The
    // index is built from the box's own model column and root, which need not be the defaults.
    list->setCurrentIndex(combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex()));
    // The open list takes Enter as the user's choice and closes.
    Press(list, Qt::Key_Return, QStringLiteral("\r"));
    if (list->isVisible())
        combo->hidePopup();
}

QString LocalNumberText(double number)
{
    QString text = QString::fromStdString(NumberText(number));
    return text.replace(QLatin1Char('.'), DecimalPoint());
}

std::optional<double> ReadLocalNumber(const QString& text)
{
    QString plain = text.trimmed();
    // With ',' as the mark, "1,5" becomes "1.5" for FromText, while "1.5" is refused rather than
    // read.
    if (DecimalPoint() != QLatin1Char('.')) {
        if (plain.contains(QLatin1Char('.')))
            return std::nullopt;
        plain.replace(DecimalPoint(), QLatin1Char('.'));
    }
    const ControlValue value = ControlValue::FromText(plain.toStdString());
    return value.number;
}

} // namespace edhost
