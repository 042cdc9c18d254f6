// The form's controls as tables over the shared dialog template
// (gui/dialog_template.h), placed in the pixels the form is drawn in. Each
// entry carries its component name ("chkUsbAuto"), which becomes the
// widget's object name; a label names the control of its `buddy` entry for
// screen readers.
//
// A scroll bar with the value field beside it is a value bar: its caption
// label, the bar (a Custom entry named "sb..."), the value field ("pn...")
// and the unit text, added by add_value_bar().
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/dialog_template.h"

class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace form {

struct Control {
    std::string name;  // component name; empty for a text nobody addresses
    gui::ControlKind kind;
    const char* text;
    int x, y, w, h;
    std::string buddy = {};  // a label's control, by its name
};
using Template = std::vector<Control>;

// A scroll bar and the field that shows its position.
struct ValueBar {
    QScrollBar* bar = nullptr;
    QLineEdit* panel = nullptr;
};

// The four entries of a value bar at x, y: caption (label_w wide, right
// aligned by build()), bar (bar_w wide), value field and unit text.
void add_value_bar(Template& t, const std::string& bar, const char* caption, const char* unit,
                   int x, int y, int label_w = 110, int bar_w = 160);

// Makes the widget of a Custom entry other than a value bar's (a grid, a
// memo); null for the defaults.
using CustomFactory = std::function<QWidget*(const Control& entry, QWidget* parent)>;

class Controls;
Controls build(QWidget* parent, const Template& t, const CustomFactory& custom = {});

// The controls that build() made, by component name.
class Controls {
  public:
    QWidget* widget(const std::string& name) const;
    template <class T>
    T* get(const std::string& name) const {
        return qobject_cast<T*>(widget(name));
    }
    // The value bar of scroll bar `name`: range, start, page step 10; its
    // field shows "%d" of every position, also one the program sets.
    ValueBar value_bar(const std::string& name, int min, int max, int start) const;

  private:
    friend Controls build(QWidget* parent, const Template& t, const CustomFactory& custom);
    std::map<std::string, QWidget*> by_name_;
};

// build(parent, template[, custom]) creates the entries on `parent` in
// table order (their tab order), declared above.

// A group box of a page, built alone so that the focus moves through the
// page group by group, as the form lists them.
QGroupBox* build_group(QWidget* parent, const char* name, const char* title, int x, int y, int w,
                       int h);

// Consolas at 16 pixels, or the system's monospace font where it is missing.
QFont console_font();
// A sunken panel look for a label or a value field.
void sunken(QWidget* w);
// Sets a bar when the value lies in its range; others are ignored.
void set_bar(const ValueBar& b, int value);
int bar_value(const ValueBar& b);

}  // namespace form
