/*
 * Prints a list of control entries in three forms: aligned text, JSON and Markdown. The text and
 * Markdown printers share small helpers that put an entry's kind, values and opening state into
 * words, while the JSON printer writes the raw fields, so a reader need not parse prose. What a
 * control drives comes from RoleOf, looked up by the control's name; an entry without a role is
 * still printed and marked as such. Both page-by-page printers start a heading whenever the page
 * changes, so entries must arrive grouped by page. Nothing is kept between calls.
 */
#include "ControlsListing.h"

#include "ControlRoles.h"
#include "ControlValue.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace edhost {

namespace {

// Only a knob gets the remark, because an empty editBox is the normal case for the other kinds.
std::string KindText(const ControlEntry& entry)
{
    std::string kind = KindName(entry.kind);
    if (entry.kind == ControlKind::Knob && entry.editBox.empty())
        kind += ", no edit box";
    return kind;
}

// Joins the items as "A | B | C"; an empty list gives an empty string. The Markdown printer has to
// pass the result through Cell because of the bars.
std::string ItemsText(const ControlEntry& entry)
{
    std::string items;
    for (const std::string& item : entry.items)
        items += (items.empty() ? "" : " | ") + item;
    return items;
}

std::string ValuesText(const ControlEntry& entry)
{
    switch (entry.kind) {
    case ControlKind::Knob:
    case ControlKind::TrackBar:
        // min stands for the whole range: once it is set, max and step are read without a test of
        // their own, so whoever fills an entry must set all three or none.
        if (!entry.min)
            return "a number";
        return NumberText(*entry.min) + " to " + NumberText(*entry.max) + ", step " + NumberText(*entry.step);
    case ControlKind::List:
        return ItemsText(entry);
    case ControlKind::CheckBox:
    case ControlKind::CheckButton:
        return "on | off";
    case ControlKind::Button:
        return "click, in a scenario's actions";
    case ControlKind::Text:
        return "a text";
    }
    // Reached only for a kind with no case above. The switch has no default, which lets a compiler
    // warn when ControlKind gains a value that is not handled here.
    return {};
}

// A disabled control with the value "30" gives "30, disabled"; one with no value, such as a
// button, gives just "disabled".
std::string AtFirstText(const ControlEntry& entry)
{
    std::string text = entry.value;
    if (!entry.enabled)
        text += text.empty() ? "disabled" : ", disabled";
    return text;
}

// Columns on a terminal: the label's "▸" is three bytes and one column.
std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    // UTF-8 continuation bytes have 10 as their top bits and are skipped. "▸" is E2 96 B8: E2
    // counts, 96 and B8 do not, which makes one column. A character that a terminal draws two
    // columns wide still counts as one.
    for (const unsigned char c : text)
        columns += (c & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

std::string Padded(const std::string& text, std::size_t width)
{
    const std::size_t columns = Columns(text);
    // The comparison comes before the subtraction because both are unsigned: a text wider than
    // `width` would otherwise wrap to a huge count of spaces. Such a text is returned whole, not
    // cut.
    return text + std::string(width > columns ? width - columns : 0, ' ');
}

// A table cell: "|" would end it.
std::string Cell(const std::string& text)
{
    // "on | off" becomes "on \| off", which Markdown shows as a plain bar inside the cell.
    std::string cell;
    for (const char c : text)
        cell += c == '|' ? std::string("\\|") : std::string(1, c);
    return cell;
}

} // namespace

std::string DrivesText(const ControlEntry& entry)
{
    const ControlRole* role = RoleOf(entry.name);
    // A missing role is no error: the control is still listed, with this text in place of a
    // description.
    if (role == nullptr)
        return "(not described yet)";
    std::string text = role->drives;
    if (role->shows == EffectShows::PreviewOnly)
        text += " (preview only)";
    return text;
}

void PrintControlsText(const std::vector<ControlEntry>& controls, std::ostream& out)
{
    // A first pass finds the widest entry of each column over all pages, so that the columns line
    // up from one page to the next.
    std::size_t name = 0, label = 0, kind = 0, values = 0;
    for (const ControlEntry& entry : controls) {
        name = std::max(name, Columns(entry.name));
        label = std::max(label, Columns(entry.label));
        kind = std::max(kind, Columns(KindText(entry)));
        // Lists are left out because their joined items can be long and would widen the column for
        // every row; the second pass prints a short phrase there instead.
        if (entry.kind != ControlKind::List)
            values = std::max(values, Columns(ValuesText(entry)));
    }
    // A start value no real page name is expected to equal, so the first entry prints its heading,
    // even for an empty page name. It also tells the first heading apart, which gets no blank line
    // before it.
    std::string page = "\n";
    for (const ControlEntry& entry : controls) {
        if (entry.page != page) {
            out << (page == "\n" ? "" : "\n") << entry.page << '\n';
            page = entry.page;
        }
        // A list's items go on the line below, with what it drives.
        const bool list = entry.kind == ControlKind::List;
        out << "  " << Padded(entry.name, name) << "  " << Padded(entry.label, label) << "  "
            << Padded(KindText(entry), kind) << "  " << Padded(list ? "one of its items" : ValuesText(entry), values)
            << "  " << AtFirstText(entry) << "\n      " << (list ? "items: " + ItemsText(entry) + "; " : "")
            << DrivesText(entry) << '\n';
    }
}

void PrintControlsJson(const std::vector<ControlEntry>& controls, std::ostream& out)
{
    // ordered_json keeps the keys in the order they are added below, where plain json would sort
    // them. Starting from array() makes an empty list print as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ControlEntry& entry : controls) {
        nlohmann::ordered_json item;
        item["name"] = entry.name;
        item["page"] = entry.page;
        item["label"] = entry.label;
        item["kind"] = KindName(entry.kind);
        // A control without a range has none of these three keys, as opposed to keys holding null.
        if (entry.min) {
            item["min"] = *entry.min;
            item["max"] = *entry.max;
            item["step"] = *entry.step;
        }
        if (!entry.items.empty())
            item["items"] = entry.items;
        if (entry.kind != ControlKind::Button)
            item["default"] = entry.value;
        // A knob always has this key, null when it has no edit box; the other kinds lack the key
        // altogether.
        if (entry.kind == ControlKind::Knob)
            item["editBox"] = entry.editBox.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry.editBox);
        item["enabled"] = entry.enabled;
        const ControlRole* role = RoleOf(entry.name);
        // An undescribed control gives an empty "drives" here and "unknown" under "shows", so the
        // two keys agree. The note "(preview only)" that DrivesText adds is carried by "shows" as
        // "preview".
        item["drives"] = role != nullptr ? role->drives : "";
        item["shows"] = role == nullptr                           ? "unknown"
                        : role->shows == EffectShows::Everywhere  ? "everywhere"
                        : role->shows == EffectShows::PreviewOnly ? "preview"
                                                                  : "nowhere";
        list.push_back(item);
    }
    // dump indents by two spaces and throws on text that is not valid UTF-8.
    out << list.dump(2) << '\n';
}

void PrintControlsMarkdown(const std::vector<ControlEntry>& controls, std::ostream& out)
{
    // This text is part of docs/controls.md, so a change to its wording, or to any helper used
    // below, means writing that file anew.
    out << "# The controls of the tool window\n\n"
           "Every control that `--set CONTROL=VALUE` and a scenario's `settings` and `actions` accept, as the tool\n"
           "window shows it when it opens. This file is written by `./emberdrift controls --markdown >\n"
           "docs/controls.md` and a test checks that it is what the command prints.\n\n"
           "A knob is set by typing the number into its edit box, as a user would; a knob with no edit box by its\n"
           "value. A value must lie in the range and on a step. A track bar takes a whole position, a check box or\n"
           "check button `on` or `off`, a list one of its items (regardless of case, \"Custom\" for \"Custom...\").\n"
           "Buttons are clicked in a scenario's `actions`. A name that two pages share goes with the name of a\n"
           "window above it, as below. \"(preview only)\" marks what shows in the live preview but not in a\n"
           "recording.\n";
    std::string page = "\n";
    for (const ControlEntry& entry : controls) {
        if (entry.page != page) {
            // Each page gets its own table. The six headings must stay in step with the six cells
            // written for each entry below.
            out << "\n## " << entry.page << "\n\n"
                << "| control | label | kind | values | at first | drives |\n"
                << "|---|---|---|---|---|---|\n";
            page = entry.page;
        }
        out << "| `" << entry.name << "` | " << Cell(entry.label) << " | " << KindText(entry) << " | "
            << Cell(ValuesText(entry)) << " | " << Cell(AtFirstText(entry)) << " | " << Cell(DrivesText(entry))
            << " |\n";
    }
}

} // namespace edhost
