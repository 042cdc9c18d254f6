// The reader page (dialog 104): reader information, the basic commands EPC,
// TID and Multi with their repeat loops, the tag memory commands and the
// communication log.
//
// The main window fills the reader information by control number (1011 port
// text, 1078 firmware version, 1079 reader identifier; gui::set_dialog_item_text).
// Every exchange runs on the user-interface thread and blocks it for at most
// one exchange (the link's write and read time-outs), so a repeat cycle never
// overlaps a click.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <map>

#include "corvel/corvel.h"
#include "gui/window_timers.h"
#include "line_number_colours.h"
#include "tagwright/session/plan.h"
#include "tagwright/session/reader_fields.h"
#include "tagwright/session/run_plan.h"

namespace tagwright::reader {
class KeyFilter;
}

class CRFIDListBox;

class CRFIDReaderDlg : public QWidget, private tagwright::session::PlanHost {
  public:
    explicit CRFIDReaderDlg(QWidget* parent = nullptr);
    ~CRFIDReaderDlg() override;
    using QWidget::show;  // beside the plan host's show()

    // Control by its number (null for an unknown number).
    QWidget* control(int id) const;
    CRFIDListBox* log_list() const { return m_lstMessage; }

    // State, as the page's handlers keep it.
    int m_bRepeat = 0;
    int m_nBkColour = 1;
    int m_nTxColour = 16;
    int m_nRxColour = 17;
    QString m_strLogFile = QStringLiteral("Tagwright.log");
    // Line-number settings handed to the options dialog and to the log list,
    // read by their own names; the setter hands them on and the list redraws.
    int m_bLineNumbers() const { return line_numbers_; }
    int m_nGutterWidth() const { return gutter_width_; }
    QColor m_crNumberColour() const { return number_colour_; }
    QColor m_crGutterColour() const { return gutter_colour_; }
    // Line numbers on or off; the width and colours change only when on.
    void SetLineNumberOptions(int enable, int gutter_width, const QColor& number_colour,
                              const QColor& gutter_colour);
    int m_bLogFile = 0;
    unsigned m_nRepeatInterval = 100;
    // Texts of the memory fields as the last handler copied them.
    tagwright::session::ReaderFields m_Fields;

  private:
    // One of EPC, TID and Multi.
    struct BasicCommand {
        int button;
        int repeat_box;
        int timer;
        const char* caption;
        tagwright::session::Plan (*plan)();
    };
    static const BasicCommand kEpcCommand, kTidCommand, kMultiCommand;

    void build_controls();
    void bind_handlers();
    void OnInitDialog();

    // Copies the controls into the members; shows the interval's range message
    // when the field is out of range and carries on.
    void UpdateData();

    // Basic commands.
    void OnEpc();
    void OnTid();
    void OnMulti();
    void OnBasicCommand(const BasicCommand& cmd);
    void OnTimer(int id);
    void StopRepeat(const BasicCommand& cmd);
    void SendAndShow(bool from_timer, const BasicCommand& cmd);
    void EnableCommands(bool enable);
    // The decoded chip of a TID result as the field's tool tip (none when
    // the TID does not decode).
    void ShowTidChip(const std::string& tid_text);

    // Tag memory commands.
    void OnRead();
    void OnWrite();
    void OnSelect();
    void OnLock();
    void OnKill();
    void OnPasswordPreProcess();
    void OnSelectPreProcess();
    void OnWriteDataChange();
    // Walks the plan with the page as host; `button` is disabled meanwhile.
    tagwright::session::PlanResult RunCommand(const tagwright::session::Plan& plan, int button);

    // Communication log.
    void OnLogFile();
    void OnLineNumberOptions();
    void OnBankChange();
    void LogLine(const std::string& text, int colour);

    // The page as host of a plan.
    void set_field(tagwright::protocol::Field field, const std::string& text) override;
    void refuse(const tagwright::session::Refuse& refusal) override;
    void log_sent(const std::string& text) override;
    void log_received(const std::string& text) override;
    tagwright::session::ExchangeResult transfer(const tagwright::session::Exchange& e) override;
    void show(const tagwright::session::Exchange& exchange,
              const tagwright::session::ReplyShown& shown, bool last) override;

    QString text(int id) const;
    void set_text(int id, const QString& value);
    std::string field(int id) const;
    void set_field_text(int id, const std::string& value);
    bool checked(int id) const;
    void set_checked(int id, bool on);
    void enable(int id, bool on);
    void focus(int id);

    CCorvelApp m_Corvel;
    std::map<int, QWidget*> controls_;
    CRFIDListBox* m_lstMessage = nullptr;
    tagwright::reader::KeyFilter* key_filter_ = nullptr;
    gui::WindowTimers timers_;
    int line_numbers_ = 1;
    int gutter_width_ = 5;
    QColor number_colour_{kDefaultLineNumberColour};
    QColor gutter_colour_{kDefaultGutterColour};
};
