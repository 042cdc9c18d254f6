// The reader page's key filter: of the keys that type a character only those
// that can enter a hex digit get through (a to f are entered as A to F); the
// keys that move, edit or open a menu always do.
#pragma once

#include <QObject>
#include <Qt>

class QWidget;

namespace tagwright::reader {

// Key codes as the reader's home platform numbers them (virtual-key codes).
inline constexpr int kVkBack = 0x08;
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkNumpad0 = 0x60;
// Punctuation keys sit in the OEM range, far above the letters.
inline constexpr int kVkOemOther = 0xDF;

// Whether a key-down of this code reaches the control.
bool key_down_passes(int virtual_key);

// The virtual-key code of a Qt key press: digits and letters keep their codes,
// keypad digits become 0x60 to 0x69, punctuation becomes an OEM code. 0 for a
// key that has no code (such as Qt::Key_unknown).
int virtual_key_code(int qt_key, Qt::KeyboardModifiers modifiers);

// Filters key presses for `page` and every control on it. With Alt held the
// press is a menu key and passes (mnemonics keep working).
class KeyFilter : public QObject {
  public:
    explicit KeyFilter(QWidget* page);
    // Installs the filter on the page and all of its child widgets.
    void install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* page_;
};

}  // namespace tagwright::reader
