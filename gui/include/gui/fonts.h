// The fonts the dialog templates name. Templates lay out in dialog units of
// "Arial", which Linux desktops lack; Liberation Sans has its metrics, so the
// units and every text's width stay as the templates were drawn.
#pragma once

#include <QString>

namespace gui {

// The family that stands in for `family` ("Liberation Sans" for "Arial");
// the family itself when none is mapped.
QString font_substitute(const QString& family);

// Registers the substitutes with Qt's font matching, once per process;
// dialog_font() calls it.
void install_font_substitutes();

}  // namespace gui
