// Pictures of windows for the READMEs, taken offscreen: the window's own
// drawing under a caption bar like a desktop's (offscreen windows have none).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace gui::testing {

// The window under a caption bar with `icon` (or the window's own) and its title.
QPixmap window_shot(QWidget* window, const QIcon& icon = {});

// Writes window_shot() as PNG; false with a message on stderr if it cannot.
bool save_window_shot(QWidget* window, const QString& path, const QIcon& icon = {});

// Writes the widget's drawing alone as PNG (a page without its window).
bool save_widget_shot(QWidget* widget, const QString& path);

}  // namespace gui::testing
