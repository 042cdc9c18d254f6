// Until the shared communication log list is built into this tree, the RMC
// page logs into this small list with the same calls: coloured lines, CR and
// LF shown as spaces, each line also appended to the log file when a path is
// set.
#pragma once

#include <QListWidget>
#include <QString>

#include "tagwright/protocol/log_file.h"

class CRmcLogStandIn : public QListWidget {
    Q_OBJECT

  public:
    explicit CRmcLogStandIn(QWidget* parent = nullptr);

    int AddLine(const QString& text, unsigned text_colour, unsigned char back_colour);
    int GetCount() const { return count(); }
    QString GetText(int index) const;
    int GetLineTextColour(int index) const;
    int GetLineBackColour(int index) const;
    void set_log_writer(tagwright::protocol::LogFileWriter writer) {
        log_writer_ = std::move(writer);
    }

    QString m_strLogPath;
    QString m_strLogPath2;

  private:
    tagwright::protocol::LogFileWriter log_writer_;
};
