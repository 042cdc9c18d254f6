#include "rfid_sense_btn.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>

#include "mask_paint.h"
#include "mask_region.h"
#include "tagwright/res/pictures.h"

using tagwright::controls::centred_origin;
using tagwright::controls::draw_through_mask;

namespace {

constexpr int kShapeMaskBitmap = 153;
constexpr int kRoundCorner = 8;

struct SlotEntry {
    int control;
    int slot;
};
constexpr SlotEntry kSlots[] = {
    {1053, 0}, {1054, 1}, {1058, 2}, {1059, 3}, {1057, 4},
    {1060, 5}, {1061, 6}, {1062, 7}, {1063, 8}, {1067, 9},
};

QImage load_bitmap(int id) {
    const QString path = tagwright::res::bitmap_path(id);
    return path.isEmpty() ? QImage() : QImage(path).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

CRFIDSenseBtn::CRFIDSenseBtn(int nID, QWidget* parent) : QAbstractButton(parent), m_nID(nID) {
    setFocusPolicy(Qt::StrongFocus);
}

int CRFIDSenseBtn::SlotOf(int nID) {
    for (const SlotEntry& e : kSlots)
        if (e.control == nID) return e.slot;
    return -1;
}

void CRFIDSenseBtn::SetBackground(const QRect& rcBackground, int nBitmap) {
    m_rcBackground = rcBackground;
    m_bHasBackground = true;
    m_bmBackground = load_bitmap(nBitmap);
    update();
}

void CRFIDSenseBtn::ApplyRoundShape() {
    SetShape(tagwright::controls::rounded_rect_region(size(), kRoundCorner));
}

void CRFIDSenseBtn::ApplyMaskShape() {
    m_bMaskShape = true;
    const QImage mask = load_bitmap(kShapeMaskBitmap);
    // The shape sits where the pictures are drawn: centred in the button.
    SetShape(tagwright::controls::region_from_mask(mask).translated(
        centred_origin(size(), mask.size())));
}

void CRFIDSenseBtn::SetMaskMode(int nMaskBitmap) {
    m_bMaskMode = true;
    m_bmMask = load_bitmap(nMaskBitmap);
    update();
}

void CRFIDSenseBtn::LoadSlotBitmaps(int nSlot, int nNormal, int nPressed, int nHover) {
    if (nSlot < 0 || nSlot >= kSlotCount) return;
    m_bmNormal[nSlot] = load_bitmap(nNormal);
    m_bmPressed[nSlot] = load_bitmap(nPressed);
    m_bmHover[nSlot] = load_bitmap(nHover);
    update();
}

QRegion CRFIDSenseBtn::Shape() const {
    return m_bHasShape ? m_shape : QRegion(rect());
}

QSize CRFIDSenseBtn::sizeHint() const {
    return {48, 48};
}

void CRFIDSenseBtn::SetShape(const QRegion& shape) {
    m_shape = shape;
    m_bHasShape = true;
    // An empty shape leaves nothing to see or click; an empty widget mask
    // would mean the whole button instead, so park a pixel outside it.
    setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
    update();
}

void CRFIDSenseBtn::DrawBitmap(QImage& frame, const QImage& bitmap) const {
    if (bitmap.isNull()) return;
    const QPoint at = centred_origin(frame.size(), bitmap.size());
    if (!m_bMaskMode) {
        QPainter(&frame).drawImage(at, bitmap);
        return;
    }
    if (m_bHasBackground && !m_bmBackground.isNull()) {
        QPainter(&frame).drawImage(QPoint(0, 0), m_bmBackground,
                                   QRect(m_rcBackground.topLeft(), frame.size()));
    }
    draw_through_mask(frame, m_bmMask, bitmap, at);
}

void CRFIDSenseBtn::paintEvent(QPaintEvent*) {
    QImage frame(size(), QImage::Format_RGB32);
    frame.fill(palette().color(backgroundRole()));
    const int slot = SlotOf(m_nID);
    if (slot >= 0) {
        DrawBitmap(frame, m_bHover ? m_bmHover[slot] : m_bmNormal[slot]);
        if (isDown()) DrawBitmap(frame, m_bmPressed[slot]);
    }
    QPainter p(this);
    p.drawImage(0, 0, frame);
    if (!text().isEmpty()) p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    // Drawn last so the pictures cannot hide it, and inside the key's shape
    // (a style's focus frame lies in the corners the shape cuts away): a
    // white ring under a black dashed one shows on every key colour.
    if (hasFocus()) {
        const QRect ring = Shape().boundingRect().adjusted(4, 4, -5, -5);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(ring);
        p.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
        p.drawEllipse(ring);
    }
}

bool CRFIDSenseBtn::hitButton(const QPoint& pos) const {
    return Shape().contains(pos);
}

void CRFIDSenseBtn::enterEvent(QEnterEvent* event) {
    m_bTracking = true;
    m_bHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CRFIDSenseBtn::leaveEvent(QEvent* event) {
    m_bHover = false;
    m_bTracking = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CRFIDSenseBtn::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bTracking) {
        // A move without an enter first (the button appeared under the mouse).
        m_bTracking = true;
        m_bHover = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}
