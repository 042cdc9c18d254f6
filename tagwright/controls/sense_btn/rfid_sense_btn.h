// A frameless picture button cut to the shape of a mask picture: it shows
// the slice of its page's background under it, one picture when idle,
// another while the mouse is over it, and a third laid over them while it is
// pressed. The space bar clicks a focused button.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <array>

class CRFIDSenseBtn : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kSlotCount = 10;

    // `nID` is the control number; it picks the button's picture slot.
    explicit CRFIDSenseBtn(int nID, QWidget* parent = nullptr);

    int ControlId() const { return m_nID; }
    // Slot of a control number (see the table in the source), -1 for none.
    static int SlotOf(int nID);

    // Set-up, called by the page before the button is first shown. Bitmap
    // numbers are those of tagwright/res/pictures.h.
    // `rcBackground`: the part of the page background picture that lies under
    // the button, given by its top-left corner in the picture.
    void SetBackground(const QRect& rcBackground, int nBitmap);
    void ApplyRoundShape();
    void ApplyMaskShape();
    void SetMaskMode(int nMaskBitmap);
    void LoadSlotBitmaps(int nSlot, int nNormal, int nPressed, int nHover);

    // The window shape now in force (the whole button when none was set).
    QRegion Shape() const;
    bool IsHover() const { return m_bHover; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void SetShape(const QRegion& shape);
    void DrawBitmap(QImage& frame, const QImage& bitmap) const;

    int m_nID;
    std::array<QImage, kSlotCount> m_bmNormal;
    std::array<QImage, kSlotCount> m_bmPressed;
    std::array<QImage, kSlotCount> m_bmHover;
    bool m_bHover = false;
    bool m_bTracking = false;
    bool m_bMaskMode = false;
    bool m_bMaskShape = false;
    bool m_bHasBackground = false;
    QRect m_rcBackground;
    QImage m_bmMask;
    QImage m_bmBackground;
    QRegion m_shape;
    bool m_bHasShape = false;
};
