// The "Line Number Options..." step of the page: the settings go into the
// options dialog and come back as the operator left them.
#pragma once

#include <QColor>

class QWidget;

namespace tagwright::reader {

struct LineNumberSettings {
    bool enable;
    int gutter_width;
    QColor number_colour;
    QColor gutter_colour;
};

// Shows the options dialog modally over `owner` and stores what it returns
// (by OK or by Cancel) in `settings`.
void run_line_number_options(QWidget* owner, LineNumberSettings& settings);

}  // namespace tagwright::reader
