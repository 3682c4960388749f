/*
 * Reads a live window into a list of ControlEntry values: CatalogControls walks the widgets, keeps
 * those that have a kind and a unique name and that the user can see, and fills in each one's
 * place, label, range and value. Names are tested with ControlSetter's own lookup, while
 * ControlSetter calls back here to word its errors, so the two must agree on what a name means. No
 * state is kept between calls; an entry is a snapshot whose widget pointer is good only while that
 * widget lives.
 */
#include "ControlCatalog.h"

#include "ControlSetter.h"
#include "ControlValue.h"
#include "PanelWidgets.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <map>

namespace edhost {

namespace {

constexpr char Separator[] = " \u25B8 "; // " ▸ "
constexpr char ToolBarClass[] = "TToolBar";

std::optional<ControlKind> KindOf(const QWidget* w)
{
    if (w->inherits(KnobClass))
        return ControlKind::Knob;
    if (qobject_cast<const QAbstractSlider*>(w) != nullptr)
        return ControlKind::TrackBar;
    if (qobject_cast<const QComboBox*>(w) != nullptr)
        return ControlKind::List;
    // Asked before the general button test: a QCheckBox is also a checkable QAbstractButton and
    // would otherwise come out as CheckButton.
    if (qobject_cast<const QCheckBox*>(w) != nullptr)
        return ControlKind::CheckBox;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isCheckable() ? ControlKind::CheckButton : ControlKind::Button;
    // A knob's edit box is the knob's other way in: the knob stands for both.
    if (qobject_cast<const QLineEdit*>(w) != nullptr && !w->inherits(KnobEditClass))
        return ControlKind::Text;
    // Labels, group boxes and a knob's own edit box end here, and CatalogControls passes over
    // them.
    return std::nullopt;
}

// The word a label shows for the user; a fuzzy label its two end words.
QString LabelText(const QLabel* label)
{
    if (label->inherits(FuzzyLabelClass)) {
        const QString low = label->property("MinString").toString();
        const QString high = label->property("MaxString").toString();
        // One end word is enough: "Low" with an empty high gives "Low/". With both empty the
        // label's ordinary text is used.
        if (!low.isEmpty() || !high.isEmpty())
            return low + QLatin1Char('/') + high;
    }
    // text() hands back a copy, so taking out the mnemonic marks ("&Rate" becomes "Rate") leaves
    // the label on screen alone.
    return label->text().remove(QLatin1Char('&'));
}

// The label right above the control in its group, as "Jitter" above a
// small knob or "Strength" above the turbulence knob.
QString LabelAbove(const QWidget* control, const QWidget* window)
{
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return {};
    constexpr int MostGap = 16;
    const QRect c = control->geometry();
    const QLabel* best = nullptr;
    // Starts one past the limit, so a gap of 16 still qualifies and 17 does not. The strict
    // comparison below keeps the first label found when two are equally near.
    int bestGap = MostGap + 1;
    // Only siblings are looked at: geometry() is relative to the parent, so the rectangles compare
    // only within one parent.
    for (const QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect l = label->geometry();
        const bool overlaps = l.left() <= c.right() && c.left() <= l.right();
        // QRect's bottom() is top + height - 1: a label at top 10, 13 high, ends at 22, and a
        // control at 24 is 2 away. The limit of -2 lets the two frames overlap by up to three
        // rows.
        const int gap = c.top() - l.bottom();
        if (overlaps && gap >= -2 && gap < bestGap && IsShownToUser(label, window) && !LabelText(label).isEmpty()) {
            best = label;
            bestGap = gap;
        }
    }
    return best != nullptr ? LabelText(best) : QString();
}

QString OwnCaption(const QWidget* control, const QWidget* window)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        if (!Caption(button).isEmpty())
            return Caption(button);
    return LabelAbove(control, window);
}

bool InToolBar(const QWidget* control, const QWidget* window)
{
    for (const QWidget* up = control->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
        if (up->inherits(ToolBarClass))
            return true;
    return false;
}

// The titles of the groups around the control, outermost first, up to its
// page (or the window).
std::vector<std::string> GroupTitles(const QWidget* control, const QWidget* window)
{
    const QWidget* page = PageOf(control, window);
    std::vector<std::string> titles;
    // Walks from the inside out and inserts at the front, so a control in "Jitter" inside "Life
    // Span" gives "Life Span", "Jitter". Without a page the walk ends at the window.
    for (const QWidget* up = control->parentWidget(); up != nullptr && up != page && up != window;
         up = up->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(up))
            if (!group->title().isEmpty())
                titles.insert(titles.begin(), group->title().remove(QLatin1Char('&')).toStdString());
    return titles;
}

std::string Joined(const std::vector<std::string>& parts)
{
    // The separator goes in only once there is text before it, so one part stays bare and no parts
    // give an empty string.
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : Separator) + part;
    return text;
}

void PlaceAndLabel(ControlEntry& entry, const QWidget* window)
{
    const QWidget* control = entry.widget;
    std::vector<std::string> parts = GroupTitles(control, window);
    const QWidget* page = PageOf(control, window);
    if (page != nullptr) {
        entry.page = PageCaption(page).toStdString();
    } else if (!parts.empty()) {
        // Outside the pages the outermost group stands in for the page. It is taken out of the
        // parts, or FullLabel would show it twice.
        entry.page = parts.front();
        parts.erase(parts.begin());
    }
    const QString own = OwnCaption(control, window);
    // "tool bar" is the last resort, used only when neither a caption, a label nor a remaining
    // group title describes the control.
    if (!own.isEmpty())
        parts.push_back(own.toStdString());
    else if (parts.empty() && InToolBar(control, window))
        parts.push_back("tool bar");
    entry.label = Joined(parts);
}

// The knob's single-precision number as the double its shortest text
// reads as: 0.01, not 0.009999999776482582.
double AsWritten(float number)
{
    // Going through the text drops the digits that widening a float to double would bring in.
    // from_chars reads a decimal point whatever the locale is.
    const std::string text = NumberText(number);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Value = Position × Multiplier ÷ Divider, in single precision as the knob
// computes it.
void ReadKnob(ControlEntry& entry)
{
    QWidget* knob = entry.widget;
    const float multiplier = float(knob->property("Multiplier").toInt());
    const float divider = float(knob->property("Divider").toInt());
    // A property the knob lacks reads as 0, so this test also guards the division; min, max and
    // step then stay unset. With Min 1, Max 100, Multiplier 1 and Divider 100 the range is 0.01 to
    // 1 in steps of 0.01.
    if (knob->property("Divider").isValid() && divider != 0) {
        entry.min = AsWritten(float(knob->property("Min").toInt()) * multiplier / divider);
        entry.max = AsWritten(float(knob->property("Max").toInt()) * multiplier / divider);
        entry.step = AsWritten(multiplier / divider);
    }
    entry.value = NumberText(knob->property("Value").toFloat());
    if (const QLineEdit* edit = EditBoxOf(knob))
        entry.editBox = edit->objectName().toStdString();
}

void ReadValue(ControlEntry& entry)
{
    QWidget* w = entry.widget;
    // The kind must be the one KindOf gave for this same widget, since the casts below are used
    // without a null test. A plain button has no state, so its value stays empty.
    switch (entry.kind) {
    case ControlKind::Knob:
        ReadKnob(entry);
        break;
    case ControlKind::TrackBar: {
        const auto* slider = qobject_cast<const QAbstractSlider*>(w);
        entry.min = slider->minimum();
        entry.max = slider->maximum();
        entry.step = 1;
        entry.value = std::to_string(slider->value());
        break;
    }
    case ControlKind::List: {
        const auto* combo = qobject_cast<const QComboBox*>(w);
        for (int i = 0; i < combo->count(); ++i)
            entry.items.push_back(combo->itemText(i).toStdString());
        entry.value = combo->currentText().toStdString();
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::CheckButton:
        entry.value = qobject_cast<const QAbstractButton*>(w)->isChecked() ? "on" : "off";
        break;
    case ControlKind::Text:
        entry.value = qobject_cast<const QLineEdit*>(w)->text().toStdString();
        break;
    case ControlKind::Button:
        break;
    }
}

// The names ControlSetter goes by: the layout name, else the caption.
std::string OwnName(const QWidget* control)
{
    // A control that is no button and has no layout name gets an empty name, which keeps it out of
    // the catalog.
    if (!control->objectName().isEmpty())
        return control->objectName().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return Caption(button).toStdString();
    return {};
}

// The pages in tab order; outside the pages (-1) first.
int PageIndex(const QWidget* control, const QWidget* window)
{
    const QWidget* page = PageOf(control, window);
    // -1 sorts ahead of tab 0 in CatalogControls' map, which is what puts these controls first.
    if (page == nullptr)
        return -1;
    // A QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent.
    auto* stack = page->parentWidget();
    return qobject_cast<QTabWidget*>(stack->parentWidget())->indexOf(const_cast<QWidget*>(page));
}

} // namespace

std::string UniqueName(QWidget* control, QWidget* window)
{
    const std::string own = OwnName(control);
    if (own.empty())
        return {};
    // Uses the very search that Find uses, so a name accepted here leads a setting back to this
    // widget and no other.
    const auto findsIt = [&](const std::string& name) {
        const std::vector<QWidget*> found = ControlSetter::ControlsNamed(window, name);
        return found.size() == 1 && found.front() == control;
    };
    if (findsIt(own))
        return own;
    // Tries the nearest ancestor first. Where "Knob2" alone finds two knobs, "LifeSpanGroup/Knob2"
    // finds the one inside that group.
    for (const QWidget* up = control->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        const std::string qualified = up->objectName().toStdString() + "/" + own;
        if (!up->objectName().isEmpty() && findsIt(qualified))
            return qualified;
    }
    return {};
}

std::vector<ControlEntry> CatalogControls(QWidget* window)
{
    // A multimap keeps entries with equal keys in the order they were added, so sorting by page
    // leaves findChildren's order intact within each page.
    std::multimap<int, ControlEntry> byPage;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const std::optional<ControlKind> kind = KindOf(w);
        if (!kind || ControlSetter::IsRunButton(w) || !IsShownToUser(w, window))
            continue;
        ControlEntry entry;
        entry.widget = w;
        entry.kind = *kind;
        entry.name = UniqueName(w, window);
        if (entry.name.empty())
            continue; // nothing finds it, so nothing can set it
        entry.enabled = w->isEnabled();
        PlaceAndLabel(entry, window);
        ReadValue(entry);
        byPage.emplace(PageIndex(w, window), std::move(entry));
    }
    std::vector<ControlEntry> entries;
    // The entries are moved out, since the map is dropped right after.
    for (auto& [page, entry] : byPage)
        entries.push_back(std::move(entry));
    return entries;
}

std::string FullLabel(const ControlEntry& entry)
{
    if (entry.label.empty())
        return entry.page;
    return entry.page.empty() ? entry.label : entry.page + Separator + entry.label;
}

std::string NameAndLabel(const ControlEntry& entry)
{
    const std::string label = FullLabel(entry);
    return label.empty() ? entry.name : entry.name + " (" + label + ")";
}

const char* KindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Knob:
        return "knob";
    case ControlKind::TrackBar:
        return "track bar";
    case ControlKind::List:
        return "list";
    case ControlKind::CheckBox:
        return "check box";
    case ControlKind::CheckButton:
        return "check button";
    case ControlKind::Button:
        return "button";
    case ControlKind::Text:
        return "text";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind lacks its word.
    return "control";
}

} // namespace edhost
