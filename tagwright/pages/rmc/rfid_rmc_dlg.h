// The RMC page: ten round picture keys of a remote control on a framed white
// panel. A key sends its "M" line to the reader and logs the line and the
// reply; PAIR is a long press whose reply is read about five seconds later
// without blocking the window. The key definition panel and the sequence
// list are shown but inactive.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <optional>

#include "corvel/corvel.h"
#include "gui/link_busy.h"
#include "gui/window_timers.h"
#include "rfid_list_box.h"
#include "tagwright/session/link_busy.h"

class CRFIDSenseBtn;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTableWidget;

class CRFIDRMCDlg : public QWidget {
    Q_OBJECT

  public:
    static constexpr int IDD = 105;
    static constexpr int IDC_KEYS_GROUP = 1034;
    static constexpr int IDC_SETTINGS_GROUP = 1035;
    static constexpr int IDC_SEQUENCES_GROUP = 1036;
    static constexpr int IDC_KEY_DEFINE = 1038;
    static constexpr int IDC_COMMAND = 1040;
    static constexpr int IDC_KEY = 1042;
    static constexpr int IDC_FLAG = 1044;
    static constexpr int IDC_SERIAL = 1046;
    static constexpr int IDC_TIMES = 1048;
    static constexpr int IDC_ADD = 1049;
    static constexpr int IDC_SEND = 1050;
    static constexpr int IDC_SEQUENCES = 1051;
    static constexpr int IDC_STATUS = 1052;
    static constexpr int IDC_DATA_GROUP = 1064;
    static constexpr int IDC_LOG = 1065;
    static constexpr int IDC_LOG_FILE = 1066;
    static constexpr int IDC_PAIR = 1067;
    static constexpr int IDC_POWER = 1053;
    static constexpr int kLongPressTimer = 1000;
    static constexpr int kLongPressReadTimer = 1001;
    static constexpr int kLongPressPeriodMs = 90;
    static constexpr int kLongPressTicks = 55;

    explicit CRFIDRMCDlg(QWidget* parent = nullptr);

    CRFIDListBox* log_list() const { return m_log; }
    CRFIDSenseBtn* key(int control) const;
    bool power_state() const { return m_bPowerState; }
    int tick_count() const { return m_nTick; }

    int m_nCmdColour = 0;    // black
    int m_nBackColour = 8;   // silver
    int m_nReplyColour = 0;  // set by each key before its reply is logged
    const QString m_strRMCLogFile = QStringLiteral("Tagwright_RMC.log");

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnInitDialog();
    void OnShortPress(int control);
    void OnLongPress();
    void OnTimer(int id);
    void OnLogFile();
    void OnCommandChange();
    void UpdateData();
    void EnableKeys(bool enable);

    CCorvelApp m_link;
    CRFIDListBox* m_log = nullptr;
    QGroupBox* m_keysGroup = nullptr;
    QGroupBox* m_settingsGroup = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_chkLogFile = nullptr;
    QTableWidget* m_sequences = nullptr;
    std::array<CRFIDSenseBtn*, 10> m_keys{};
    gui::WindowTimers m_timers;
    QImage m_bmPicture;
    bool m_bFirstPaint = true;
    bool m_bPowerState = false;
    bool m_bLogFile = false;
    int m_nTick = 0;
    // Held from the long press's write to its read: the reply waits in the
    // port meanwhile, and no other exchange may take it.
    std::optional<tagwright::session::LinkBusy> m_longPressBusy;
    // The same wait as the window sees it: buttons that use the link are off.
    std::optional<gui::LinkBusyHold> m_pairHold;
    bool m_bPairHadFocus = false;
};
