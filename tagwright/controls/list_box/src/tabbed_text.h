// Text drawn with tabs expanded to fixed stops (stop k, from 0, lies at
// (k + 1) x stop pixels from the tab origin), through a cache of laid-out
// pieces: log traffic repeats the same commands and replies over and over, and
// every line number is made of ten digits, so most pieces are shaped once.
#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QStringView>

class QPainter;

namespace tagwright::controls {

class TextPieces {
  public:
    explicit TextPieces(int capacity = 1024);

    // Draws the text with its top at y from x; returns its width.
    int draw_tabbed(QPainter& painter, QStringView text, int x, int y, int tab_origin, int stop);
    // Width of the text with its tabs expanded, without drawing it.
    int tabbed_width(const QFont& font, QStringView text, int x, int tab_origin, int stop);
    // Draws the number's digits with their right edge at `right`; returns the
    // width they take.
    int draw_number_right(QPainter& painter, int number, int right, int y);

  private:
    struct Piece {
        QStaticText text;
        int width;
    };
    const Piece& piece(const QFont& font, const QString& text);
    template <typename Segment>
    int walk(const QFont& font, QStringView text, int x, int tab_origin, int stop,
             Segment&& segment);

    QCache<QString, Piece> pieces_;
    QFont font_;
    int space_ = 0;
};

}  // namespace tagwright::controls
