// The main window's tab control: a row of fixed-width tabs with icons and
// tool tips along the bottom edge, over a framed area that holds the pages.
// It does not show or hide pages itself; its owner does that when the
// selection changes (selChange), as with a plain tab control.
#pragma once

#include <QIcon>
#include <QList>
#include <QTabBar>
#include <QWidget>

class CRFIDTabBar : public QTabBar {
  public:
    explicit CRFIDTabBar(QWidget* parent = nullptr);

  protected:
    // Every tab as wide as the widest.
    QSize tabSizeHint(int index) const override;
};

class CRFIDTabCtrl : public QWidget {
    Q_OBJECT

  public:
    explicit CRFIDTabCtrl(QWidget* parent = nullptr);

    // The pictures the tabs name by image number.
    void SetImageList(const QList<QIcon>& images);
    // Inserts a tab with its text (also its tool tip) and image; returns its index.
    int InsertItem(int index, const QString& text, int image);
    int GetItemCount() const;
    // The selected tab, or -1.
    int GetCurSel() const;
    // Selects a tab without announcing it (no selChange); returns the old one.
    int SetCurSel(int index);
    // The control's client area (0, 0, width, height).
    QRect GetClientRect() const { return rect(); }
    // Room the tab row needs at the bottom: at least 25 pixels.
    int TabRowHeight() const;

    CRFIDTabBar* tabBar() { return &bar_; }

  signals:
    // The operator chose another tab.
    void selChange();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    CRFIDTabBar bar_;
    QList<QIcon> images_;
    bool quiet_ = false;
};
