// A dialog template as a table: each control's kind, number, text and place
// in dialog units. Building it creates the controls in table order, which is
// also their tab order.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <span>

namespace gui {

enum class ControlKind {
    Label,          // static text
    GroupBox,       // frame only: lowered below the controls drawn over it
    Button,         // push button that Enter in an edit does not press
    DefaultButton,  // the dialog's default push button
    CheckBox,
    RadioButton,
    DropList,  // combo box without an edit field
    DropDown,  // combo box with an edit field
    Edit,
    ReadOnlyEdit,
    MultiLineEdit,  // plain text with a vertical scroll bar
    Custom,         // made by the caller's factory
};

struct ControlSpec {
    int id;  // 0 for a static control nobody addresses
    ControlKind kind;
    const char* text;
    int x, y, w, h;  // dialog units
    int buddy = 0;   // a label's (or a group box's) control: named by it for screen readers
};

// What a template's places are measured in: dialog units of the dialog's
// font, or pixels (a form drawn in pixels keeps its places as they are,
// combo boxes included).
enum class TemplateUnit { DialogUnits, Pixels };

// Makes the widget of a Custom entry (or of any entry, to replace the
// default); null means "use the default widget for the kind".
using ControlFactory = std::function<QWidget*(const ControlSpec& spec, QWidget* parent)>;

// Sizes the dialog to w x h dialog units of its font (fixed size).
void set_dialog_size(QWidget* dialog, int w, int h);

// Creates the template's controls on the dialog, placed in dialog units of
// the dialog's current font, and returns the numbered ones by number. A drop
// list's height in a template includes its open list; the closed box (also
// a combo box of a Custom entry) keeps
// its natural height.
std::map<int, QWidget*> build_controls(QWidget* dialog, std::span<const ControlSpec> specs,
                                       const ControlFactory& factory = {},
                                       TemplateUnit unit = TemplateUnit::DialogUnits);

}  // namespace gui
