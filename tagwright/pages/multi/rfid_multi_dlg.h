// The multi-read page: runs the multi-tag inventory once or in a loop and
// counts the tags seen in a two-column table.
#pragma once

#include <QWidget>

#include "corvel/corvel.h"
#include "gui/window_timers.h"

class CMultiTagModel;
class QCheckBox;
class QPushButton;
class QTableView;

class CRFIDMultiDlg : public QWidget {
    Q_OBJECT

  public:
    static constexpr int IDD = 143;
    static constexpr int IDC_LIST = 1072;
    static constexpr int IDC_READ = 1073;
    static constexpr int IDC_REPEAT = 1074;
    static constexpr int IDC_CLEAR = 1076;
    static constexpr int kLoopTimer = 3;
    static constexpr int kLoopSpacingMs = 100;

    explicit CRFIDMultiDlg(QWidget* parent = nullptr);

    CMultiTagModel* model() const { return m_model; }
    QTableView* list() const { return m_list; }
    bool looping() const { return m_nLoop == 1; }
    bool loop_timer_active() const { return m_timers.active(kLoopTimer); }

  private:
    void OnRead();
    void OnClear();
    void OnTimer(int id);
    void OnLoopCycle();
    // Writes the inventory line; reads and merges the reply when the write
    // went out. Returns the write's result.
    int Inventory();
    void UpdateData();

    CCorvelApp m_link;
    CMultiTagModel* m_model;
    QTableView* m_list = nullptr;
    QPushButton* m_btnRead = nullptr;
    QCheckBox* m_chkRepeat = nullptr;
    gui::WindowTimers m_timers;
    int m_nLoop = 0;
    bool m_bRepeat = false;
};
