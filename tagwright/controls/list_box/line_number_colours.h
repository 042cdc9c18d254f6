// The colours the log list's line numbers start with: the list, the
// line-number options dialog and the reader page that keeps the choice.
#pragma once

#include <QRgb>

constexpr QRgb kDefaultLineNumberColour = qRgb(173, 216, 230);
constexpr QRgb kDefaultGutterColour = qRgb(54, 100, 139);
