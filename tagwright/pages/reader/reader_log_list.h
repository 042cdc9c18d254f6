// The page's communication log (control 1031). The shared log list when the
// build has it; until then a small stand-in with the members the page uses.
#pragma once

#if defined(TAGWRIGHT_HAVE_LIST_BOX)

#include "rfid_list_box.h"

namespace tagwright::reader {
using ReaderLogList = CRFIDListBox;
}

#else

#include <QColor>
#include <QListWidget>
#include <QString>

#include "tagwright/protocol/log_file.h"

namespace tagwright::reader {

class ReaderLogList : public QListWidget {
  public:
    explicit ReaderLogList(QWidget* parent = nullptr);

    int AddLine(const QString& text, unsigned text_colour, unsigned char back_colour);
    int GetLineTextColour(int index) const;
    int GetLineBackColour(int index) const;
    int GetCount() const { return count(); }
    QString GetText(int index) const;
    void Redraw();
    void set_log_writer(protocol::LogFileWriter writer) { writer_ = std::move(writer); }

    int m_nContextMenu = -1;
    QString m_strLogPath;
    QString m_strLogPath2;
    bool m_bLineNumbers = true;
    int m_nGutterChars = 5;
    QColor m_crLineNumber{173, 216, 230};
    QColor m_crGutter{54, 100, 139};

  private:
    protocol::LogFileWriter writer_;
};

}  // namespace tagwright::reader

#endif
