// Draws the reader utility's pictures into a folder and writes the resource
// list that rcc compiles: tagwright_picgen <out-dir> [<contact-sheet.png>]
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>
#include <vector>

#include "icon_painter.h"
#include "key_painter.h"
#include "key_table.h"
#include "panel_painter.h"

using namespace tagwright::picgen;

namespace {

struct Picture {
    QString name;
    QImage image;
};

std::vector<Picture> draw_all() {
    std::vector<Picture> out;
    out.push_back({"icon128.png", paint_program_icon(64)});
    out.push_back({"icon135.png", paint_reader_icon()});
    out.push_back({"icon136.png", paint_tag_icon()});
    out.push_back({"bg145.png", paint_panel()});
    out.push_back({"mask153.png", paint_key_mask()});
    for (const KeyLook& key : kKeyLooks) {
        out.push_back({QString("bmp%1.png").arg(key.normal_id), paint_key(key, KeyState::Normal)});
        out.push_back({QString("bmp%1.png").arg(key.hover_id), paint_key(key, KeyState::Hover)});
        out.push_back(
            {QString("bmp%1.png").arg(key.pressed_id), paint_key(key, KeyState::Pressed)});
    }
    return out;
}

// All keys in their three looks on a slice of the panel, for review.
QImage contact_sheet() {
    constexpr int kPitch = 56;
    QImage sheet(20 + 3 * kPitch, 20 + static_cast<int>(kKeyLooks.size()) * kPitch,
                 QImage::Format_RGB888);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int y = 10;
    for (const KeyLook& key : kKeyLooks) {
        int x = 10;
        for (KeyState s : {KeyState::Normal, KeyState::Hover, KeyState::Pressed}) {
            p.drawImage(x, y, paint_key(key, s));
            x += kPitch;
        }
        y += kPitch;
    }
    return sheet;
}

bool write_qrc(const QDir& dir, const std::vector<Picture>& pictures) {
    QFile f(dir.filePath("tagwright_pictures.qrc"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream s(&f);
    s << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/tagwright\">\n";
    for (const Picture& pic : pictures) s << "  <file>" << pic.name << "</file>\n";
    s << "</qresource>\n</RCC>\n";
    return s.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no display is needed to draw into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tagwright_picgen <out-dir> [<contact-sheet.png>]\n");
        return 2;
    }
    QDir dir(args.at(1));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "tagwright_picgen: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const std::vector<Picture> pictures = draw_all();
    for (const Picture& pic : pictures) {
        if (!pic.image.save(dir.filePath(pic.name), "PNG")) {
            std::fprintf(stderr, "tagwright_picgen: cannot write %s\n", qPrintable(pic.name));
            return 1;
        }
    }
    if (args.size() > 2 && !contact_sheet().save(args.at(2), "PNG")) {
        std::fprintf(stderr, "tagwright_picgen: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    if (!write_qrc(dir, pictures)) {
        std::fprintf(stderr, "tagwright_picgen: cannot write the resource list\n");
        return 1;
    }
    return 0;
}
