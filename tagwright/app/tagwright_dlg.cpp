#include "tagwright_dlg.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <iterator>

#include "about_dlg.h"
#include "app_icons.h"
#include "gui/background_call.h"
#include "gui/controls.h"
#include "gui/dialog_units.h"
#include "gui/services.h"
#include "tagwright/session/link_transfer.h"
#include "tagwright/session/plan.h"
#include "tagwright_globals.h"

using namespace tagwright::app;

namespace {

constexpr int kWidthDu = 575;
constexpr int kHeightDu = 362;

// The main window's pages in tab order: the one list of them. Each tab shows
// its text (also its tool tip) and the icon of its image.
struct PageEntry {
    const char* tab_text;
    int icon;  // resource number of the tab's image
    QWidget& (*page)(CTagwrightDlg&);
};

constexpr PageEntry kPages[] = {
    {"Reader", 135, [](CTagwrightDlg& w) -> QWidget& { return w.reader_page(); }},
    {"RMC", 136, [](CTagwrightDlg& w) -> QWidget& { return w.rmc_page(); }},
    {"Multi", 135, [](CTagwrightDlg& w) -> QWidget& { return w.multi_page(); }},
};
constexpr int kPageCount = int(std::size(kPages));

QString text_of(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

CTagwrightDlg::CTagwrightDlg(QWidget* parent)
    : QDialog(parent),
      m_menuBar(new QMenuBar(this)),
      m_tabCtrl(this),
      m_connectDlg(this),
      m_timers(this, [this](int id) { OnTimer(id); }) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(gui::dialog_font("Arial", 9));
    m_hIcon = icon_by_number(128);
    gui::set_control_id(&m_tabCtrl, kIdTab);
    for (const PageEntry& entry : kPages) {
        QWidget& page = entry.page(*this);
        page.setParent(&m_tabCtrl, Qt::Widget);
        page.hide();
    }
}

QWidget* CTagwrightDlg::page(int index) {
    if (index < 0 || index >= kPageCount) return nullptr;
    return &kPages[index].page(*this);
}

int CTagwrightDlg::page_count() {
    return kPageCount;
}

bool CTagwrightDlg::OnInitDialog() {
    // No system menu under Qt: the About item sits in a Help menu and in the
    // window's context menu.
    m_aboutAction = new QAction(QStringLiteral("&About Tagwright..."), this);
    connect(m_aboutAction, &QAction::triggered, this, &CTagwrightDlg::OnAbout);
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    help->addAction(m_aboutAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(m_aboutAction);

    setWindowIcon(m_hIcon);

    m_imageList.clear();
    for (const PageEntry& entry : kPages) m_imageList << icon_by_number(entry.icon);
    m_tabCtrl.SetImageList(m_imageList);
    for (int i = 0; i < kPageCount; ++i)
        m_tabCtrl.InsertItem(i, QString::fromUtf8(kPages[i].tab_text), i);
    connect(&m_tabCtrl, &CRFIDTabCtrl::selChange, this, &CTagwrightDlg::OnSelchangeTab);

    // The tab control fills the dialog below the menu bar.
    const gui::DialogUnits du(font());
    const int bar = m_menuBar->sizeHint().height();
    setFixedSize(du.x(kWidthDu), du.y(kHeightDu) + bar);
    m_menuBar->setGeometry(0, 0, width(), bar);
    m_tabCtrl.setGeometry(du.x(4), bar + du.y(4), width() - du.x(8), du.y(kHeightDu - 8));

    // The reader page turns on waiting for pending reads; the pages built
    // after it reset the flag with their link objects, so it is set again
    // once all of them exist.
    m_bGetOverResultWait = 1;
    PlacePages(0);
    setWindowOpacity(250.0 / 255.0);

    m_connectDlg.exec();
    if (m_connectDlg.quit_requested()) return false;
    m_timers.set(1, 50);
    return true;
}

QRect CTagwrightDlg::PageRect() const {
    const QRect client = m_tabCtrl.GetClientRect();
    // Room for the tabs at the bottom.
    return {client.left(), client.top(), client.width() - 10,
            client.height() - m_tabCtrl.TabRowHeight()};
}

void CTagwrightDlg::PlacePages(int selected) {
    const QRect r = PageRect();
    for (int i = 0; i < kPageCount; ++i) {
        QWidget* p = page(i);
        // A page sized by its own template must still end above the tabs.
        p->setMinimumSize(0, 0);
        p->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        p->setGeometry(r);
        p->setVisible(i == selected);
    }
}

void CTagwrightDlg::OnSelchangeTab() {
    const int selected = m_tabCtrl.GetCurSel();
    if (selected < 0 || selected >= kPageCount) return;
    PlacePages(selected);
}

void CTagwrightDlg::OnTimer(int id) {
    namespace s = tagwright::session;
    m_timers.kill(id);
    switch (id) {
        case 1:
            gui::set_dialog_item_text(
                &m_readerDlg, kIdPortText,
                QStringLiteral("%1 , 38400, n, 8, 1").arg(text_of(g_strComPort)));
            m_timers.set(2, 50);
            break;
        case 2:
        case 3: {
            const s::Plan plan = id == 2 ? s::plan_version() : s::plan_reader_id();
            const s::Exchange exchange = std::get<s::Send>(plan.front()).exchange;
            s::ExchangeResult result;
            gui::run_while_painting([&] { result = s::link_transfer(m_corvel, exchange); });
            if (result.replied)
                gui::set_dialog_item_text(&m_readerDlg, id == 2 ? kIdFirmware : kIdReaderId,
                                          text_of(result.reply));
            if (id == 2) m_timers.set(3, 50);
            break;
        }
        default:
            break;
    }
}

void CTagwrightDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CTagwrightDlg::reject() {
    if (gui::services().question(this, QString::fromUtf8(kExitCaption),
                                 QString::fromUtf8(kExitQuestion)))
        QDialog::reject();
}
