// CRFIDColourPicker: a push button that shows a colour and, when clicked,
// drops down a CRFIDColourPopup, a palette of fixed, system and custom colours
// with a "Custom..." entry that opens the colour dialog of the services.
//
// Both talk in numbered notifications carrying a colour (and a second
// parameter), emitted as notify(message, colour, param):
//   popup -> picker: PREVIEW (param 0), CHOSEN / CANCEL (row | column << 16)
//   picker -> parent: PREVIEW, DROPDOWN, CLOSEUP, CHOSEN, CANCEL (param: the
//   picker's control number)
#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <array>

constexpr int WM_COLOUR_PREVIEW = 2025;
constexpr int WM_COLOUR_DROPDOWN = 2026;
constexpr int WM_COLOUR_CLOSEUP = 2027;
constexpr int WM_COLOUR_CHOSEN = 2028;
constexpr int WM_COLOUR_CANCEL = 2029;

class CRFIDColourPopup;

class CRFIDColourPicker : public QPushButton {
    Q_OBJECT

  public:
    explicit CRFIDColourPicker(QWidget* parent = nullptr);
    ~CRFIDColourPicker() override;

    // Dialog data exchange: loading sets the shown and the saved colour and
    // redraws at once; saving reads the picker's colour, which while disabled
    // is the one it will show again (not the silver it shows meanwhile).
    void LoadColour(const QColor& colour);
    QColor SaveColour() const { return isEnabled() ? m_crColour : m_crSaved; }

    // The open palette, or null.
    CRFIDColourPopup* popup() const { return popup_; }

    // Drawing geometry, for tests: the colour swatch and the arrow's first
    // line (x, y, length), in widget coordinates.
    QRect swatch_rect() const;
    QRect arrow_first_line() const;

    QColor m_crColour{255, 255, 255};
    QColor m_crSaved;  // the button-face colour until a colour is loaded
    std::array<QRgb, 16> m_crCustom;

  signals:
    void notify(int message, QRgb colour, int param);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void on_clicked();
    void on_popup(int message, QRgb colour, int param);
    void set_colour(QRgb colour);
    int id() const;

    QPointer<CRFIDColourPopup> popup_;
};

class CRFIDColourPopup : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 13;
    static constexpr int kCell = 18;
    static constexpr int kSeparatorRow = 9;
    static constexpr int kCustomRow = 10;

    // Opens at `top_left` (screen coordinates) starting from `initial`; the
    // custom colours are read from and written back to `custom`.
    CRFIDColourPopup(const QPoint& top_left, const QColor& initial, CRFIDColourPicker* owner,
                     std::array<QRgb, 16>* custom);
    ~CRFIDColourPopup() override;

    int m_nHotRow = -1;
    int m_nHotColumn = -1;
    int m_nSelRow = -1;
    int m_nSelColumn = -1;
    QRgb m_crInitial;
    QRgb m_crCurrent;

    int margin() const { return margin_; }
    // A cell's rectangle in widget coordinates (row 10: the "Custom..." entry).
    QRect cell_rect(int row, int column) const;
    // The palette entry's colour and tooltip name.
    static QRgb entry_colour(int row, int column);
    static QString entry_name(int row, int column);

  signals:
    void notify(int message, QRgb colour, int param);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void set_hot(int row, int column);
    void hot_from_point(const QPoint& pos);
    void end(bool choose);
    void custom_dialog();

    CRFIDColourPicker* owner_;
    std::array<QRgb, 16>* custom_;
    QFont font_;
    QRect custom_rect_;
    QRect separator_rect_;
    int margin_;
    bool ended_ = false;
};
