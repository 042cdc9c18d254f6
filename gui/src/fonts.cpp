#include "gui/fonts.h"

#include <QFont>

namespace gui {

namespace {

struct Substitute {
    const char* family;
    const char* stand_in;
};

// Metric-compatible families (Debian fonts-liberation).
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

}  // namespace

QString font_substitute(const QString& family) {
    for (const Substitute& s : kSubstitutes)
        if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.stand_in);
    return family;
}

void install_font_substitutes() {
    static const bool installed = [] {
        for (const Substitute& s : kSubstitutes)
            QFont::insertSubstitution(QString::fromLatin1(s.family),
                                      QString::fromLatin1(s.stand_in));
        return true;
    }();
    (void)installed;
}

}  // namespace gui
