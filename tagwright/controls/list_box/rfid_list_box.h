// CRFIDListBox: the communication log list of the reader and RMC pages.
//
// Each line carries a text colour index and a background colour index into
// kLogColours (0..17); lines are numbered in a coloured gutter, tabs expand to
// fixed stops, the horizontal range follows the widest line drawn, and the
// selection is extended (click, Shift, Ctrl, arrow keys). A page uses it so:
//
//   log_ = new CRFIDListBox(this);
//   log_->SetContextMenu(IDR_LISTBOX_MENU);          // 143; -1 (default) = none
//   log_->SetLogPath("Tagwright.log");               // empty = no log file
//   log_->AddLine("[TX] <LF>Q<CR>", 16, 1);          // text colour, background
//   log_->SetLineNumbers(false);                     // redraws
//
// AddLine turns CR and LF into spaces, appends a time-stamped line to the
// first log path set (m_strLogPath, else m_strLogPath2) unless the text is
// empty, scrolls to the new line and clears the selection. The list holds at
// most line_cap() lines; adding at the cap drops the 20 oldest first.
//
// It is an item view over a list model of the stored lines with a delegate
// that draws them; every row has the same height, so finding, scrolling to and
// drawing a row costs the same at any length. Texts are QStrings; a reply's
// raw bytes go in through QString::fromLatin1 so that every byte stays
// visible. The log file gets the text as UTF-8.
//
// A screen reader reads it as a list of its lines (src/log_list_accessible.h):
// each line an item named by its text, the row count and the selection, and
// one announcement per burst of added lines.
#pragma once

#include <QAbstractItemView>
#include <QBasicTimer>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "line_number_colours.h"
#include "tagwright/protocol/log_file.h"

class QMenu;

namespace tagwright::controls {
class LogLineDelegate;
class LogLineModel;
}  // namespace tagwright::controls

// Context menu resource of the reader page's log list and its commands.
constexpr int IDR_LISTBOX_MENU = 143;
constexpr int ID_EDIT_CLEAR = 57632;       // "刪除(&D)"
constexpr int ID_EDIT_CLEAR_ALL = 57633;   // "全部刪除(&A)"
constexpr int ID_EDIT_COPY = 57634;        // "複製(&C)"
constexpr int ID_EDIT_CUT = 57635;         // "剪下(&T)"
constexpr int ID_EDIT_FIND = 57636;        // "尋找(&F)"
constexpr int ID_EDIT_SELECT_ALL = 57642;  // "全選(&S)"

// The 18 colours a line can carry, by index.
extern const QRgb kLogColours[18];

class CRFIDListBox : public QAbstractItemView {
    Q_OBJECT

  public:
    // Lines held before the oldest are dropped; see the folder's README.
    static constexpr int kDefaultLineCap = 1'000'000;

    explicit CRFIDListBox(QWidget* parent = nullptr);
    ~CRFIDListBox() override;

    // Index of the new line; -1 when no room could be made.
    int AddLine(const QString& text, unsigned text_colour, unsigned char back_colour);
    // Colour indices of a line; 0 (text) and 1 (background) for no such line.
    int GetLineTextColour(int index) const;
    int GetLineBackColour(int index) const;

    virtual void DeleteSelected();
    void CopySelected();
    void DeleteAll();
    void SelectAll();
    // Sets the list's font; item height, digit width and the widest-line
    // record follow it.
    virtual void SetListFont(const QFont& font);

    // A context-menu command by number (the menu's actions arrive here).
    void OnCommand(int command);
    // Invalidate, erase and repaint at once (the setters below do it).
    void Redraw();

    // List-box style queries.
    int GetCount() const;
    QString GetText(int index) const;  // empty for no such line
    bool GetSel(int index) const;
    void SetSel(int index, bool select);  // index -1: every line
    std::vector<int> GetSelItems() const;
    int GetTopIndex() const;
    int GetCaretIndex() const;
    int GetItemHeight() const { return item_height_; }
    int GetHorizontalExtent() const { return horizontal_extent_; }
    // Gutter width in pixels as the current members give it (0 when off).
    int GutterWidth() const;

    int line_cap() const { return line_cap_; }
    void set_line_cap(int cap);  // at least 2
    // Clock and computer name of the log file line (tests fix both).
    void set_log_writer(tagwright::protocol::LogFileWriter writer);

    // Item view geometry: one row per item height, scrolled by rows.
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // Settings, read by their own names; each setter redraws what it changes.
    int m_nMaxExtent() const { return max_extent_; }  // widest line drawn, in pixels
    int m_nTabChars() const { return tab_chars_; }
    void SetTabChars(int chars);
    bool m_bColours() const { return colours_; }
    void SetColours(bool on);  // off: later lines black on white
    int m_nGutterChars() const { return gutter_chars_; }
    void SetGutterChars(int chars);
    QColor m_crGutter() const { return gutter_colour_; }
    void SetGutterColour(const QColor& colour);
    QColor m_crLineNumber() const { return number_colour_; }
    void SetLineNumberColour(const QColor& colour);
    bool m_bLineNumbers() const { return line_numbers_; }
    void SetLineNumbers(bool on);
    int m_nContextMenu() const { return context_menu_; }
    void SetContextMenu(int menu);  // -1: none
    QString m_strLogPath() const { return log_path_; }
    void SetLogPath(const QString& path);  // empty: none
    QString m_strLogPath2() const { return log_path2_; }
    void SetLogPath2(const QString& path);

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    friend class tagwright::controls::LogLineDelegate;

    int full_rows() const;
    void update_scroll_ranges();
    void update_vertical_range();
    void sync_vertical_bar();
    int max_top() const;
    void set_top_index(int index);
    void note_extent(int extent);
    QModelIndex row_index(int row) const;
    // One accessible event for the lines added since the last one (or for
    // the whole list when lines were dropped or deleted meanwhile).
    void announce_burst();
    void announce_renumbered();
    // The context menu at a screen position; from the keyboard, at the
    // current line.
    void OpenContextMenu(const QPoint& global_pos);
    QPoint KeyboardMenuPos() const;

    tagwright::controls::LogLineModel* lines_;
    tagwright::controls::LogLineDelegate* delegate_;
    tagwright::protocol::LogFileWriter log_writer_;
    QColor highlight_;
    QColor highlight_text_;
    int item_height_ = 16;
    int char_width_ = 7;
    int horizontal_extent_ = 0;
    int line_cap_ = kDefaultLineCap;
    int paint_gutter_ = 0;  // GutterWidth() for the paint in progress
    QBasicTimer paint_timer_;
    bool adding_ = false;   // inside AddLine: its timer repaints
    bool syncing_ = false;  // setting the scroll bar from top_
    int top_ = 0;           // the top index
    int max_extent_ = 0;
    int tab_chars_ = 8;
    bool colours_ = true;
    int gutter_chars_ = 5;
    int context_menu_ = -1;
    QColor gutter_colour_{kDefaultGutterColour};
    QColor number_colour_{kDefaultLineNumberColour};
    QString log_path_;
    QString log_path2_;
    bool line_numbers_ = true;
    int burst_first_ = -1;  // first line added since the last announcement
    bool burst_renumbered_ = false;
};
