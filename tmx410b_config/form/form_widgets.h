// Small builders for the form's controls: placed at pixel positions,
// named by their component names, and given accessible names.
#pragma once

#include <QString>
#include <QStringList>

#include "tfrm_main.h"

class QFont;

namespace form {

// Consolas at 16 pixels, or the system's monospace font where it is missing.
QFont console_font();

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A sunken panel that shows a text.
QLabel* panel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);
QCheckBox* check(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                 int h = 21);
QRadioButton* radio(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h = 21);
QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h);
QGroupBox* group(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                 int h);
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int index, int x,
                 int y, int w, const QString& accessible);
QLineEdit* edit(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                const QString& accessible);
// A labelled horizontal scroll bar with its value panel and unit text; the
// panel shows "%d" of every position, also one the program sets.
ValueBar value_bar(QWidget* parent, const char* name, const QString& caption, int min, int max,
                   int start, const QString& unit, int x, int y, int label_w = 110,
                   int bar_w = 160);
// Sets a bar when the value lies in its range; others are ignored.
void set_bar(const ValueBar& b, int value);
int bar_value(const ValueBar& b);

}  // namespace form
