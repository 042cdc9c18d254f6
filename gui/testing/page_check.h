// Checks of a window as a user and a screen reader meet it, for QtTest
// programs: every page shown inside its main window, every control named and
// inside what its page shows, every text inside its control.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QTabWidget;
class QWidget;

namespace gui::testing {

// Visible controls under `root` a screen reader cannot name (an interactive
// control with neither a name nor a label), and named views that expose
// nothing inside (a custom item view without an accessible interface).
QStringList unnamed_controls(QWidget* root);

// Visible controls under `root` that are not wholly inside each of their
// parents up to `root`: cut off at a page's, a group's or the window's edge.
// Controls inside a scroll area are the area's business and not checked.
QStringList controls_outside(QWidget* root);

// One page of a main window: its name and how to show it as a user would
// (a click on its tab); `show` returns the page now shown.
struct WindowPage {
    QString name;
    std::function<QWidget*()> show;
};

// Shows each page in turn and lists what unnamed_controls() and
// controls_outside() find in the whole window then, each line led by the
// page's name. Also lists a page that is not visible once shown.
QStringList page_problems(QWidget* window, const std::vector<WindowPage>& pages);

// Shows each page in turn and walks it with Tab from the first control of
// the window, then back with Shift+Tab: lists, led by the page's name, an
// enabled visible control that takes Tab but is not reached, one reached
// twice, a control that keeps the focus on Tab (a trap), and a walk that
// does not come back to where it began. The window must be shown.
QStringList tab_walk_problems(QWidget* window, const std::vector<WindowPage>& pages);

// The pages of a tab widget, each shown by a click on its tab.
std::vector<WindowPage> tab_pages(QTabWidget* tabs);

// Empty when `text` shows whole in `control` (a label, line edit, combo box,
// push button, check box or radio button, in its own font and style); else
// what is cut. A label's text also must not lie under a later sibling.
QString text_fit_problem(QWidget* control, const QString& text);

// text_fit_problem() for every item of the combo box in its closed box.
QStringList combo_fit_problems(QComboBox* combo);

// A short description of a control for failure messages: class, number,
// name or text.
QString describe_control(const QWidget* control);

}  // namespace gui::testing
