#include "rfid_colour_picker.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include "gui/controls.h"
#include "gui/services.h"

namespace {

// The platform's edge width; the geometry below is built from it.
constexpr int kEdge = 2;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kAllBits = 0xFFFFFFFF;  // an unset custom colour, drawn white

struct Entry {
    QRgb colour;
    const char* name;
    int system;  // QPalette::ColorRole + 1, 0 for none (see system_colour)
};

// One palette for every popup: the system rows are refreshed when a popup
// opens, the custom rows carry the colours of the last popup.
Entry g_palette[CRFIDColourPopup::kRows * CRFIDColourPopup::kColumns] = {
    {qRgb(128, 0, 64), "Light Maroon", 0},
    {qRgb(139, 0, 0), "Dark Red", 0},
    {qRgb(255, 0, 0), "Red", 0},
    {qRgb(255, 0, 128), "Deep Pink", 0},
    {qRgb(255, 0, 255), "Magenta", 0},
    {qRgb(255, 128, 192), "Pink", 0},
    {qRgb(255, 128, 255), "Light Pink", 0},
    {qRgb(255, 208, 232), "Very Light Pink", 0},
    {qRgb(255, 140, 0), "Dark Orange", 0},
    {qRgb(255, 165, 0), "Orange", 0},
    {qRgb(255, 128, 128), "Light Salmon", 0},
    {qRgb(255, 224, 160), "Light Orange", 0},
    {qRgb(255, 215, 0), "Gold", 0},
    {qRgb(255, 255, 0), "Yellow", 0},
    {qRgb(255, 255, 128), "Desert Yellow", 0},
    {qRgb(255, 255, 184), "Pale Yellow", 0},
    {qRgb(0, 64, 0), "Dark Green", 0},
    {qRgb(0, 64, 64), "Medium Green", 0},
    {qRgb(0, 128, 0), "Green", 0},
    {qRgb(0, 128, 64), "Dark Teal", 0},
    {qRgb(128, 128, 0), "Olive", 0},
    {qRgb(0, 128, 128), "Teal", 0},
    {qRgb(64, 128, 128), "Turquoise", 0},
    {qRgb(0, 255, 64), "Medium Spring Green", 0},
    {qRgb(128, 255, 0), "Mint Green", 0},
    {qRgb(0, 255, 0), "Lime", 0},
    {qRgb(0, 255, 128), "Spring Green", 0},
    {qRgb(152, 251, 152), "Pale Green", 0},
    {qRgb(127, 255, 212), "Aquamarine", 0},
    {qRgb(192, 220, 192), "Very Pale Green", 0},
    {qRgb(64, 0, 64), "Deep Purple", 0},
    {qRgb(128, 0, 128), "Purple", 0},
    {qRgb(64, 0, 128), "Deep Violet", 0},
    {qRgb(0, 0, 64), "Midnight Blue", 0},
    {qRgb(0, 0, 160), "Dark Blue", 0},
    {qRgb(0, 0, 128), "Navy", 0},
    {qRgb(128, 0, 255), "Violet", 0},
    {qRgb(0, 0, 255), "Blue", 0},
    {qRgb(0, 64, 128), "Medium Blue", 0},
    {qRgb(0, 128, 255), "Light Sky Blue", 0},
    {qRgb(100, 149, 237), "Cornflower Blue", 0},
    {qRgb(128, 128, 192), "Sky Blue", 0},
    {qRgb(0, 128, 192), "Dark Cyan", 0},
    {qRgb(128, 128, 255), "Medium Slate Blue", 0},
    {qRgb(128, 255, 255), "Light Blue", 0},
    {qRgb(0, 255, 255), "Cyan", 0},
    {qRgb(176, 224, 230), "Powder Blue", 0},
    {qRgb(224, 255, 255), "Light Cyan", 0},
    {qRgb(0, 0, 0), "Black", 0},
    {qRgb(128, 128, 128), "Gray", 0},
    {qRgb(152, 152, 152), "Gray 40%", 0},
    {qRgb(192, 192, 192), "Silver", 0},
    {qRgb(211, 211, 211), "Light Gray", 0},
    {qRgb(245, 245, 220), "Beige", 0},
    {qRgb(255, 251, 240), "Floral White", 0},
    {qRgb(255, 255, 255), "White", 0},
    {0, "Window", 1},
    {0, "WindowText", 2},
    {0, "InfoBk", 3},
    {0, "InfoText", 4},
    {0, "ActiveCaption", 5},
    {0, "CaptionText", 6},
    {0, "InactiveCaption", 7},
    {0, "InactiveCaptionText", 8},
    {0, "BtnFace", 9},
    {0, "BtnText", 10},
    {0, "BtnShadow", 11},
    {0, "BtnHighlight", 12},
    {0, "Highlight", 13},
    {0, "HighlightText", 14},
    {0, "3DLight", 15},
    {0, "Desktop", 16},
    {kSilver, "1", 0},
    {kSilver, "2", 0},
    {kSilver, "3", 0},
    {kSilver, "4", 0},
    {kSilver, "5", 0},
    {kSilver, "6", 0},
    {kSilver, "7", 0},
    {kSilver, "8", 0},
    {kSilver, "9", 0},
    {kSilver, "10", 0},
    {kSilver, "11", 0},
    {kSilver, "12", 0},
    {kSilver, "13", 0},
    {kSilver, "14", 0},
    {kSilver, "15", 0},
    {kSilver, "16", 0},
    {kAllBits, "Custom color 1", 0},
    {kAllBits, "Custom color 2", 0},
    {kAllBits, "Custom color 3", 0},
    {kAllBits, "Custom color 4", 0},
    {kAllBits, "Custom color 5", 0},
    {kAllBits, "Custom color 6", 0},
    {kAllBits, "Custom color 7", 0},
    {kAllBits, "Custom color 8", 0},
    {kAllBits, "Custom color 9", 0},
    {kAllBits, "Custom color 10", 0},
    {kAllBits, "Custom color 11", 0},
    {kAllBits, "Custom color 12", 0},
    {kAllBits, "Custom color 13", 0},
    {kAllBits, "Custom color 14", 0},
    {kAllBits, "Custom color 15", 0},
    {kAllBits, "Custom color 16", 0},
};

constexpr int kFirstCustom = 11 * CRFIDColourPopup::kColumns;
const char kCustomText[] = "Custom...";
const char kCustomTip[] = "Selects a custom color";

// The nearest the toolkit's palette comes to each system colour.
QRgb system_colour(int which) {
    const QPalette pal = QApplication::palette();
    switch (which) {
        case 1:
            return pal.color(QPalette::Base).rgb();
        case 2:
            return pal.color(QPalette::Text).rgb();
        case 3:
            return pal.color(QPalette::ToolTipBase).rgb();
        case 4:
            return pal.color(QPalette::ToolTipText).rgb();
        case 5:
            return pal.color(QPalette::Active, QPalette::Highlight).rgb();
        case 6:
            return pal.color(QPalette::Active, QPalette::HighlightedText).rgb();
        case 7:
            return pal.color(QPalette::Inactive, QPalette::Highlight).rgb();
        case 8:
            return pal.color(QPalette::Inactive, QPalette::HighlightedText).rgb();
        case 9:
            return pal.color(QPalette::Button).rgb();
        case 10:
            return pal.color(QPalette::ButtonText).rgb();
        case 11:
            return pal.color(QPalette::Dark).rgb();
        case 12:
            return pal.color(QPalette::Light).rgb();
        case 13:
            return pal.color(QPalette::Highlight).rgb();
        case 14:
            return pal.color(QPalette::HighlightedText).rgb();
        case 15:
            return pal.color(QPalette::Midlight).rgb();
        case 16:
            return pal.color(QPalette::Window).rgb();
        default:
            return kSilver;
    }
}

QRgb rgb24(QRgb c) {
    return qRgb(qRed(c), qGreen(c), qBlue(c));
}

int thumb_size(const QWidget* w) {
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

}  // namespace

// ---------------------------------------------------------------- picker

CRFIDColourPicker::CRFIDColourPicker(QWidget* parent)
    : QPushButton(parent), m_crSaved(QApplication::palette().color(QPalette::Button)) {
    m_crCustom.fill(kAllBits);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CRFIDColourPicker::on_clicked);
}

CRFIDColourPicker::~CRFIDColourPicker() {
    if (popup_) delete popup_.data();
}

void CRFIDColourPicker::LoadColour(const QColor& colour) {
    m_crColour = colour;
    m_crSaved = colour;
    repaint();
}

int CRFIDColourPicker::id() const {
    return gui::control_id(this);
}

QRect CRFIDColourPicker::swatch_rect() const {
    const int l = kEdge, t = kEdge, b = height() - kEdge;
    int r = width() - kEdge;
    r -= 2 * kEdge + kEdge / 2 + 7;
    r -= 2 * kEdge + 1;
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

QRect CRFIDColourPicker::arrow_first_line() const {
    int w = std::max(thumb_size(this) / 3 + 2, thumb_size(this) / 3 + 2);
    if (w % 2 == 0) ++w;
    const int r = width() - kEdge, t = kEdge, b = height() - kEdge;
    return QRect(r - 2 * kEdge - 6, (t + b) / 2 - 2, w, 1);
}

void CRFIDColourPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_crColour);  // the erased background
    QStyleOptionButton frame;
    frame.initFrom(this);
    frame.text.clear();
    frame.icon = QIcon();
    const bool pushed = isDown();
    if (pushed) frame.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButtonBevel, &frame, &p, this);
    if (pushed) p.translate(1, 1);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -4, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }

    // Arrow: a downward triangle of shrinking lines.
    const QRect first = arrow_first_line();
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    int x = first.x(), y = first.y(), len = first.width();
    while (len > 0) {
        p.drawLine(x, y, x + len - 1, y);
        ++x;
        ++y;
        len -= 2;
    }

    // Etched separator between the swatch and the arrow.
    const int sep = width() - kEdge - (2 * kEdge + kEdge / 2 + 7);
    const int top = kEdge, bottom = height() - kEdge;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(sep - 2, top, sep - 2, bottom - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(sep - 1, top, sep - 1, bottom - 1);

    if (!isEnabled()) return;
    const QRect swatch = swatch_rect();
    p.fillRect(swatch, m_crColour);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CRFIDColourPicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // A disabled picker shows silver; enabling brings its colour back.
        if (!isEnabled()) {
            m_crSaved = m_crColour;
            m_crColour = QColor(kSilver);
        } else {
            m_crColour = m_crSaved;
        }
        repaint();
    }
    QPushButton::changeEvent(event);
}

void CRFIDColourPicker::on_clicked() {
    if (!popup_) {
        popup_ =
            new CRFIDColourPopup(mapToGlobal(QPoint(0, height())), m_crColour, this, &m_crCustom);
        connect(popup_, &CRFIDColourPopup::notify, this, &CRFIDColourPicker::on_popup);
    }
    emit notify(WM_COLOUR_DROPDOWN, m_crColour.rgb(), id());
}

void CRFIDColourPicker::set_colour(QRgb colour) {
    m_crColour = QColor::fromRgb(colour);
    m_crSaved = m_crColour;
    repaint();
}

void CRFIDColourPicker::on_popup(int message, QRgb colour, int) {
    switch (message) {
        case WM_COLOUR_CHOSEN:
            emit notify(WM_COLOUR_CLOSEUP, colour, id());
            emit notify(WM_COLOUR_CHOSEN, colour, id());
            if (rgb24(colour) != rgb24(m_crColour.rgb())) {
                set_colour(colour);
                emit notify(WM_COLOUR_PREVIEW, colour, id());
            }
            break;
        case WM_COLOUR_CANCEL:
            set_colour(colour);
            emit notify(WM_COLOUR_CLOSEUP, colour, id());
            emit notify(WM_COLOUR_CANCEL, colour, id());
            break;
        default:  // a preview is not shown until chosen
            break;
    }
}

// ----------------------------------------------------------------- popup

CRFIDColourPopup::CRFIDColourPopup(const QPoint& top_left, const QColor& initial,
                                   CRFIDColourPicker* owner, std::array<QRgb, 16>* custom)
    : QWidget(owner, Qt::Popup),
      m_crInitial(rgb24(initial.rgb())),
      m_crCurrent(rgb24(initial.rgb())),
      owner_(owner),
      custom_(custom),
      font_(QApplication::font("QMenu")),
      margin_(kEdge) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Colours"));

    for (Entry& e : g_palette)
        if (e.system != 0) e.colour = system_colour(e.system);
    for (int i = 0; i < kRows * kColumns; ++i) {
        if (rgb24(g_palette[i].colour) == m_crInitial) {
            m_nSelRow = i / kColumns;
            m_nSelColumn = i % kColumns;
            break;
        }
    }
    if (custom_ != nullptr)
        for (int i = 0; i < 16; ++i) g_palette[kFirstCustom + i].colour = (*custom_)[i];

    const QFontMetrics metrics(font_);
    const int text_w = metrics.horizontalAdvance(QLatin1String(kCustomText));
    const int width = std::max(kColumns * kCell + 2 * margin_, text_w + 2 * margin_);
    const int height = kRows * kCell + 2 * margin_;
    custom_rect_ = QRect(margin_, margin_ + kCustomRow * kCell, width - 2 * margin_,
                         metrics.height() + 2 * margin_);
    separator_rect_ = QRect(margin_, margin_ + kSeparatorRow * kCell, width - 2 * margin_, kCell);
    setGeometry(QRect(top_left, QSize(width, height)));
    show();
    setFocus(Qt::PopupFocusReason);
}

CRFIDColourPopup::~CRFIDColourPopup() = default;

QRect CRFIDColourPopup::cell_rect(int row, int column) const {
    if (row == kCustomRow) return custom_rect_;
    if (row == kSeparatorRow) return separator_rect_;
    return QRect(margin_ + column * kCell, margin_ + row * kCell, kCell, kCell);
}

QRgb CRFIDColourPopup::entry_colour(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return 0;
    return g_palette[row * kColumns + column].colour;
}

QString CRFIDColourPopup::entry_name(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return QString();
    return QString::fromLatin1(g_palette[row * kColumns + column].name);
}

void CRFIDColourPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    p.fillRect(rect(), face);
    for (int row = 0; row < kRows; ++row) {
        if (row == kSeparatorRow) {
            const QRect band = separator_rect_;
            const QRect groove(band.x(), band.center().y() - 1, band.width(), 4);
            qDrawShadeRect(&p, groove, pal, true, 1);
            continue;
        }
        if (row == kCustomRow) {
            p.fillRect(custom_rect_, face);
            if (m_nHotRow == kCustomRow) qDrawShadePanel(&p, custom_rect_, pal, false, 1);
            p.setFont(font_);
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(custom_rect_, Qt::AlignCenter | Qt::TextSingleLine,
                       QLatin1String(kCustomText));
            continue;
        }
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell = cell_rect(row, column);
            p.fillRect(cell, face);
            if (row == m_nHotRow && column == m_nHotColumn)
                qDrawShadePanel(&p, cell, pal, false, 1);
            else if (row == m_nSelRow && column == m_nSelColumn)
                qDrawShadePanel(&p, cell, pal, true, 1);
            const QRect swatch =
                cell.adjusted(margin_ + 1, margin_ + 1, -(margin_ + 1), -(margin_ + 1));
            p.fillRect(swatch, QColor::fromRgb(rgb24(entry_colour(row, column))));
            p.setPen(pal.color(QPalette::Dark));
            p.setBrush(Qt::NoBrush);
            p.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
    }
    qDrawShadePanel(&p, rect(), pal, false, 1);
}

void CRFIDColourPopup::set_hot(int row, int column) {
    if (row == m_nHotRow && column == m_nHotColumn) return;
    m_nHotRow = row;
    m_nHotColumn = column;
    update();
    if (row < 0 || column < 0) return;
    if (row == kCustomRow) {
        emit notify(WM_COLOUR_PREVIEW, m_crInitial, 0);
    } else {
        m_crCurrent = rgb24(entry_colour(row, column));
        emit notify(WM_COLOUR_PREVIEW, m_crCurrent, 0);
    }
}

void CRFIDColourPopup::hot_from_point(const QPoint& pos) {
    if (pos.x() < 0 || pos.y() < 0) {
        set_hot(-1, -1);
        return;
    }
    if (custom_rect_.contains(pos)) {
        set_hot(kCustomRow, 0);
        return;
    }
    if (separator_rect_.contains(pos)) {
        set_hot(kSeparatorRow, 0);
        return;
    }
    const int x = pos.x() - margin_, y = pos.y() - margin_;
    const int row = y < 0 ? -1 : y / kCell;
    const int column = x < 0 ? -1 : x / kCell;
    if (row < 0 || row >= kRows || row == kSeparatorRow || column < 0 || column >= kColumns)
        set_hot(-1, -1);
    else
        set_hot(row, column);
}

void CRFIDColourPopup::mouseMoveEvent(QMouseEvent* event) {
    hot_from_point(event->position().toPoint());
}

void CRFIDColourPopup::mousePressEvent(QMouseEvent* event) {
    // The release decides; a press outside does not close the palette.
    event->accept();
}

void CRFIDColourPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    end(rect().contains(event->position().toPoint()));
}

void CRFIDColourPopup::keyPressEvent(QKeyEvent* event) {
    int row = m_nHotRow, column = m_nHotColumn;
    if (row < 0 || column < 0) {
        row = m_nSelRow;
        column = m_nSelColumn;
    }
    const bool none = row < 0 || column < 0;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            end(true);
            return;
        case Qt::Key_Escape:
            m_crCurrent = m_crInitial;
            end(false);
            return;
        case Qt::Key_Left:
            if (none) {
                row = kRows - 1;
                column = kColumns - 1;
            } else {
                column = column == 0 ? kColumns - 1 : column - 1;
            }
            break;
        case Qt::Key_Right:
            if (none) {
                row = 0;
                column = 0;
            } else {
                column = column == kColumns - 1 ? 0 : column + 1;
            }
            break;
        case Qt::Key_Up:
            if (row == 0)
                row = kRows - 1;
            else if (row == kCustomRow)
                row = kCustomRow - 2;
            else if (row > 0)
                --row;
            break;
        case Qt::Key_Down:
            if (row == kCustomRow - 2)
                row = kCustomRow;
            else if (row == kRows - 1)
                row = 0;
            else if (row >= 0)
                ++row;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    if (row < 0 || column < 0)
        set_hot(-1, -1);
    else
        set_hot(row, column);
}

bool CRFIDColourPopup::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint pos = help->pos();
        QString tip;
        if (custom_rect_.contains(pos)) {
            tip = QLatin1String(kCustomTip);
        } else if (!separator_rect_.contains(pos)) {
            const int x = pos.x() - margin_, y = pos.y() - margin_;
            if (x >= 0 && y >= 0 && x / kCell < kColumns && y / kCell < kRows &&
                y / kCell != kSeparatorRow && y / kCell != kCustomRow)
                tip = entry_name(y / kCell, x / kCell);
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    if (event->type() == QEvent::Hide && !ended_ && isHidden()) {
        // Closed from outside (the window lost its turn): a cancel.
        m_crCurrent = m_crInitial;
        end(false);
    }
    return QWidget::event(event);
}

void CRFIDColourPopup::custom_dialog() {
    gui::ColourRequest request;
    request.initial = QColor::fromRgb(m_crInitial);
    for (int i = 0; i < 16; ++i) request.custom[i] = rgb24(g_palette[kFirstCustom + i].colour);
    // The palette steps aside while the dialog takes the input, then comes back.
    ended_ = true;
    hide();
    const std::optional<QColor> chosen = gui::services().choose_colour(owner_, request);
    ended_ = false;
    if (chosen) {
        m_crCurrent = rgb24(chosen->rgb());
        for (int i = 0; i < 16; ++i) g_palette[kFirstCustom + i].colour = request.custom[i];
    }
    // The dialog's answer replaces the hover: Return now chooses it rather
    // than opening the dialog again.
    m_nHotRow = m_nHotColumn = -1;
    show();
    setFocus(Qt::PopupFocusReason);
    update();
}

void CRFIDColourPopup::end(bool choose) {
    if (ended_) return;
    if (choose && m_nHotRow == kSeparatorRow) return;
    if (choose && m_nHotRow == kCustomRow) {
        custom_dialog();
        return;
    }
    ended_ = true;
    m_nSelRow = m_nHotRow;
    m_nSelColumn = m_nHotColumn;
    if (custom_ != nullptr)
        for (int i = 0; i < 16; ++i) (*custom_)[i] = g_palette[kFirstCustom + i].colour;
    // A cancel hands back the colour the palette opened with, whatever was
    // hovered last.
    const QRgb colour = choose ? m_crCurrent : m_crInitial;
    const int param = (m_nSelRow & 0xFFFF) | (m_nSelColumn << 16);
    emit notify(choose ? WM_COLOUR_CHOSEN : WM_COLOUR_CANCEL, colour, param);
    close();
}
