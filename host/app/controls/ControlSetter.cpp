/*
 * Finds a control of the tool window by name and works it as a user would: typing, picking an
 * item, moving a slider or clicking. Set and Click both go through Find, which wants exactly one
 * match from Candidates; Set then hands the control to a short-lived Setter, which refuses what a
 * user could not do and picks the way to set it by widget type. For knobs, lists and check buttons
 * the result is read back, so a value the control changed or ignored becomes an error. Failures
 * return false or null with the reason in `error`.
 */
#include "ControlSetter.h"

#include "ControlCatalog.h"
#include "ControlSuggestions.h"
#include "PanelWidgets.h"
#include "RunButtons.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace edhost {

namespace {

std::vector<std::string> SplitQualified(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    // There is always at least one part, so Candidates may call back() freely: "A/B" gives "A" and
    // "B", "Knob1" gives itself, and an empty name gives one empty part.
    for (std::size_t slash; (slash = name.find('/', from)) != std::string::npos; from = slash + 1)
        parts.push_back(name.substr(from, slash - from));
    parts.push_back(name.substr(from));
    return parts;
}

bool HasAncestorNamed(const QWidget* widget, const QWidget* root, const std::string& name)
{
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        // Compared before the root test, so the root's own name counts as an ancestor; nothing
        // above the root does.
        if (up->objectName().toStdString() == name)
            return true;
        if (up == root)
            break;
    }
    return false;
}

std::vector<QWidget*> Candidates(QWidget* root, const std::string& name)
{
    const std::vector<std::string> parts = SplitQualified(name);
    const QString last = QString::fromStdString(parts.back());
    const auto qualifies = [&](const QWidget* w) {
        // Every part but the last must name some ancestor. They need not be direct parents, and
        // their order is not compared. An unqualified name has no such parts and passes at once.
        return std::all_of(parts.begin(), parts.end() - 1,
                           [&](const std::string& up) { return HasAncestorNamed(w, root, up); });
    };
    std::vector<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>(last))
        if (qualifies(w))
            found.push_back(w);
    // Captions are tried only when no layout name matched, so a button whose caption equals
    // another control's layout name does not make that name ambiguous.
    if (!found.empty())
        return found;
    // Buttons without a layout name of their own go by their caption.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (Caption(b) == last && qualifies(b))
            found.push_back(b);
    return found;
}

// Whether the number a knob's companion shows, four significant digits,
// stands for `wanted`.
bool ShowsNumber(double shown, double wanted)
{
    const double magnitude = std::max(std::fabs(shown), std::fabs(wanted));
    // Both are zero here; log10 of 0 below would be minus infinity.
    if (magnitude == 0)
        return true;
    // Half a unit of the fourth significant digit. For 1234.4 the logarithm's floor is 3, so the
    // tolerance is 0.5: a shown 1234 passes and 1235, off by 0.6, does not.
    const double halfDigit = 0.5 * std::pow(10.0, std::floor(std::log10(magnitude)) - 3);
    // The small surplus lets an exact half, such as 12.35 shown for 12.345, pass in spite of
    // binary rounding.
    return std::fabs(shown - wanted) <= halfDigit * 1.001;
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Applies one setting to one control. It keeps references, so the setting and the error string
// must outlive it, and it writes the error only through Fail.
class Setter {
public:
    Setter(const ControlSetting& setting, std::string& error) : setting_(setting), error_(error) {}

    bool Apply(QWidget* control, const QWidget* window)
    {
        if (!IsShownToUser(control, window))
            return Fail("is hidden: the tool window never shows it");
        if (!control->isEnabled())
            return Fail("is disabled");
        if (ControlSetter::IsRunButton(control))
            return Fail("is pressed by the command itself");
        // Knobs are told by class name and come first; the other handlers follow by Qt base class.
        // Each handler checks for itself that the value suits it.
        if (control->inherits(KnobClass))
            return Knob(control);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return Edit(edit);
        if (auto* slider = qobject_cast<QAbstractSlider*>(control))
            return Slider(slider);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return Combo(combo);
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            return Button(button);
        return Fail("is not a control that takes a value");
    }

private:
    bool Fail(const std::string& problem)
    {
        // Returns false so that a handler can refuse in a single return statement.
        error_ = setting_.origin + ": " + setting_.control + " " + problem;
        return false;
    }

    // Null means that the error is already written, so the caller only has to return false. The
    // pointer leads into the setting itself.
    const double* Number(const char* what)
    {
        if (!setting_.value.number) {
            Fail("takes " + std::string(what) + ", not " + Quoted(setting_.value.text));
            return nullptr;
        }
        return &*setting_.value.number;
    }

    bool Knob(QWidget* knob)
    {
        const double* wanted = Number("a number");
        if (wanted == nullptr)
            return false;
        // The edit box is preferred, as it is the way a user enters a number.
        if (QLineEdit* edit = EditBoxOf(knob))
            return TypeNumber(edit, *wanted, knob);
        // A knob without an edit box is set by its value, when it offers one.
        if (knob->metaObject()->indexOfProperty("Value") < 0)
            return Fail("has no edit box to type into and offers no value to set");
        knob->setProperty("Value", float(*wanted));
        // Read back because the knob may have rounded the value to a step or held it to its range.
        const float took = knob->property("Value").toFloat();
        if (!ShowsNumber(took, *wanted))
            return Refused(knob, took, *wanted, NumberText(took));
        return true;
    }

    // A value between two of the knob's steps is told apart from one beyond
    // its range: "it goes to 10" would read as the end of a life span knob.
    bool Refused(const QWidget* knob, double took, double wanted, const std::string& shown)
    {
        const std::string start = "cannot take " + setting_.value.text + ": ";
        const int position = knob != nullptr ? knob->property("Position").toInt() : 0;
        // Position 0 gives nothing to divide by, and neither does a number typed straight into a
        // knob's edit box, where no knob is passed. Both get the "it goes to" wording.
        if (position != 0) {
            // Value divided by Position is one step. A knob at 0.05 and Position 5 has steps of
            // 0.01: asking for 0.053 misses by less than a step, so the steps are named, while
            // asking for 3 reports where it stopped.
            const float step = float(std::fabs(took / position));
            if (std::fabs(took - wanted) < step)
                return Fail(start + "it goes in steps of " + NumberText(step) + " (the nearest is " + shown + ")");
        }
        return Fail(start + "it goes to " + shown);
    }

    bool Edit(QLineEdit* edit)
    {
        // An ordinary edit box takes the text as it was given, whether or not it reads as a
        // number.
        if (!edit->inherits(KnobEditClass)) {
            TypeAndEnter(edit, QString::fromStdString(setting_.value.text));
            return true;
        }
        const double* wanted = Number("a number");
        return wanted != nullptr && TypeNumber(edit, *wanted);
    }

    // Types the number with the user's decimal separator and presses Enter;
    // the edit box then shows what its knob took.
    bool TypeNumber(QLineEdit* edit, double wanted, const QWidget* knob = nullptr)
    {
        // Apply tested the knob, but its edit box can be disabled separately.
        if (!edit->isEnabled())
            return Fail("is disabled (its edit box " + edit->objectName().toStdString() + " takes no input)");
        TypeAndEnter(edit, LocalNumberText(wanted));
        // Written and read with the matching local helpers, so a decimal comma comes back as the
        // same number.
        const std::optional<double> shown = ReadLocalNumber(edit->text());
        if (!shown)
            return Fail("did not take " + setting_.value.text);
        if (!ShowsNumber(*shown, wanted))
            return Refused(knob, *shown, wanted, edit->text().toStdString());
        return true;
    }

    bool Slider(QAbstractSlider* slider)
    {
        const double* wanted = Number("a whole number");
        if (wanted == nullptr)
            return false;
        const std::string range = std::to_string(slider->minimum()) + " to " + std::to_string(slider->maximum());
        // Checked beforehand because setValue silently holds a value to the range. It also keeps
        // the cast to int within bounds: 2.5 and NaN fail the floor test, infinity the range test.
        if (*wanted != std::floor(*wanted) || *wanted < slider->minimum() || *wanted > slider->maximum())
            return Fail("takes a whole number from " + range + ", not " + setting_.value.text);
        slider->setValue(int(*wanted));
        return true;
    }

    bool Combo(QComboBox* combo)
    {
        const int index = ItemIndex(combo, QString::fromStdString(setting_.value.text));
        if (index < 0) {
            std::string items;
            for (int i = 0; i < combo->count(); ++i)
                items += (i ? ", " : "") + Quoted(combo->itemText(i).toStdString());
            return Fail("has no item " + Quoted(setting_.value.text) + " (its items: " + items + ")");
        }
        PickComboItem(combo, index);
        // Code that reacts to the pick can move the selection again, so the index is checked
        // afterwards.
        if (combo->currentIndex() != index)
            return Fail("did not take the item " + Quoted(setting_.value.text));
        return true;
    }

    // The item's exact text first; then regardless of case, and without the
    // trailing "..." of items that open a choice ("Custom" for "Custom...").
    static int ItemIndex(const QComboBox* combo, const QString& text)
    {
        const int exact = combo->findText(text, Qt::MatchExactly);
        if (exact >= 0)
            return exact;
        // The first item that fits wins. For "custom", the item "Custom..." fails the plain
        // comparison and matches once its dots are chopped off.
        for (int i = 0; i < combo->count(); ++i) {
            QString item = combo->itemText(i);
            if (item.compare(text, Qt::CaseInsensitive) == 0)
                return i;
            while (item.endsWith(QLatin1Char('.')))
                item.chop(1);
            if (item.compare(text, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    bool Button(QAbstractButton* button)
    {
        if (!button->isCheckable())
            return Fail("is a button: click it in an action instead");
        if (!setting_.value.flag)
            return Fail("takes on or off, not " + Quoted(setting_.value.text));
        // click() toggles, so it is used only when the state differs; unlike setChecked, it also
        // sends the clicked signal.
        if (button->isChecked() != *setting_.value.flag)
            button->click();
        // The click may not take: the checked button of an exclusive group stays on when asked to
        // turn off.
        if (button->isChecked() != *setting_.value.flag)
            return Fail("did not turn " + setting_.value.text);
        return true;
    }

    const ControlSetting& setting_;
    std::string& error_;
};

} // namespace

std::vector<QWidget*> ControlSetter::ControlsNamed(QWidget* window, const std::string& name)
{
    return Candidates(window, name);
}

QWidget* ControlSetter::Find(const std::string& name, std::string& error) const
{
    const std::vector<QWidget*> found = Candidates(window_, name);
    if (found.size() == 1)
        return found.front();
    if (found.empty()) {
        // The catalog reads the whole window, so it is built only once the lookup has failed.
        const std::string nearest = NearestControls(CatalogControls(window_), name);
        error = "no control named " + Quoted(name) + " in the tool window" +
                (nearest.empty() ? "" : "; did you mean " + nearest + "?");
        return nullptr;
    }
    const std::vector<ControlEntry> listed = CatalogControls(window_);
    std::string names;
    for (QWidget* w : found) {
        // Matched by widget, since the name is just what these controls have in common.
        const auto entry =
            std::find_if(listed.begin(), listed.end(), [w](const ControlEntry& e) { return e.widget == w; });
        // Controls the catalog leaves out, such as hidden ones, may still have a unique name. One
        // without any is counted in the message but not listed.
        const std::string text = entry != listed.end() ? NameAndLabel(*entry) : UniqueName(w, window_);
        if (!text.empty())
            names += (names.empty() ? "" : ", ") + text;
    }
    error = Quoted(name) + " names " + std::to_string(found.size()) + " controls: say which, as one of " + names;
    return nullptr;
}

bool ControlSetter::Set(const ControlSetting& setting, std::string& error) const
{
    // Find knows nothing of the origin, so its text is caught here and prefixed. Setter puts the
    // origin in front by itself.
    std::string problem;
    QWidget* control = Find(setting.control, problem);
    if (control == nullptr) {
        error = setting.origin + ": " + problem;
        return false;
    }
    return Setter(setting, error).Apply(control, window_);
}

bool ControlSetter::Click(const std::string& name, const std::string& origin, std::string& error) const
{
    std::string problem;
    QWidget* control = Find(name, problem);
    auto* button = qobject_cast<QAbstractButton*>(control);
    // Tested ahead of the button: the cast of a null control is null too, and an unknown name
    // would be reported as "not a button".
    if (control == nullptr)
        error = origin + ": " + problem;
    else if (button == nullptr)
        error = origin + ": " + name + " is not a button";
    else if (IsRunButton(button))
        error = origin + ": " + name + " is pressed by the command itself";
    else if (!IsShownToUser(button, window_))
        error = origin + ": " + name + " is hidden: the tool window never shows it";
    else if (!button->isEnabled())
        error = origin + ": " + name + " is disabled";
    else {
        button->click();
        return true;
    }
    return false;
}

bool ControlSetter::IsRunButton(const QWidget* control)
{
    // Goes by layout name alone, never by caption, and needs a control that is not null.
    const QString name = control->objectName();
    return name == QLatin1String(StartButton) || name == QLatin1String(StopButton) ||
           name == QLatin1String(RecordButton);
}

} // namespace edhost
