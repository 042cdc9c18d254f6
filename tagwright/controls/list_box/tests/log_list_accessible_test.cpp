// The log list as a screen reader reads it: a list of its lines with their
// texts, the selection and the row count, told of each burst of lines once.
#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include "accessible_event_log.h"
#include "rfid_list_box.h"

class LogListAccessibleTest : public QObject {
    Q_OBJECT

  private slots:
    void linesAreItemsWithTheirTexts() {
        CRFIDListBox box;
        box.resize(320, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.AddLine("[TX] <LF>Q<CR>", 16, 1);
        box.AddLine("\nQ3000E2001234\r\n", 17, 1);
        box.AddLine("[TX] <LF>T<CR>", 16, 1);

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Communication log"));
        QCOMPARE(list->childCount(), 3);
        QAccessibleInterface* reply = list->child(1);
        QCOMPARE(reply->role(), QAccessible::ListItem);
        QCOMPARE(reply->text(QAccessible::Name), QStringLiteral(" Q3000E2001234  "));
        QCOMPARE(list->indexOfChild(reply), 1);
        QVERIFY(reply->rect().isValid());
        QCOMPARE(list->childAt(reply->rect().center().x(), reply->rect().center().y()), reply);
        QVERIFY(!list->child(3));

        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        box.SetSel(2, true);
        QCOMPARE(table->selectedRows(), QList<int>{2});
        QVERIFY(list->child(2)->state().selected);
        QVERIFY(!reply->state().selected);
        QVERIFY(table->selectRow(0));  // a screen reader's selection reaches the list
        QVERIFY(box.GetSel(0));

        box.DeleteAll();
        QCOMPARE(list->childCount(), 0);
        QVERIFY(!reply->isValid());
    }

    // The open context menu is on the accessibility tree under the list,
    // with its entries by name, and the list finds it as its child.
    void openContextMenuIsTheListsLastChild() {
        CRFIDListBox list;
        list.resize(300, 200);
        list.SetContextMenu(IDR_LISTBOX_MENU);
        list.AddLine("Q", 0, 1);
        list.AddLine("R", 0, 1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
        QCOMPARE(iface->childCount(), 2);
        QStringList entries;
        int count_open = -1, index_of_menu = -1;
        QAccessible::Role menu_role = QAccessible::NoRole;
        QTimer::singleShot(100, [&] {
            count_open = iface->childCount();
            QAccessibleInterface* menu = iface->child(2);
            if (menu) {
                menu_role = menu->role();
                for (int i = 0; i < menu->childCount(); ++i)
                    entries << menu->child(i)->text(QAccessible::Name);
                index_of_menu = iface->indexOfChild(menu);
            }
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        QTest::keyClick(&list, Qt::Key_Menu);  // the real menu, open until closed
        QCOMPARE(count_open, 3);
        QCOMPARE(menu_role, QAccessible::PopupMenu);
        QCOMPARE(index_of_menu, 2);
        QCOMPARE(entries.size(), 7);
        QVERIFY2(entries.contains(QString::fromUtf8("複製(C)")) ||
                     entries.contains(QString::fromUtf8("複製(&C)")),
                 qPrintable(entries.join('|')));
        QCOMPARE(iface->childCount(), 2);
    }

    void oneAnnouncementPerBurstOfLines() {
        gui::testing::AccessibleEventLog events;
        CRFIDListBox box;
        box.resize(320, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int i = 0; i < 50; ++i) box.AddLine(QString::number(i), 0, 1);
        QTRY_COMPARE(events.count(&box, QAccessible::ObjectCreated), 1);
        for (int i = 0; i < 50; ++i) box.AddLine(QString::number(i), 0, 1);
        QTRY_COMPARE(events.count(&box, QAccessible::ObjectCreated), 2);
        QTest::qWait(50);
        QCOMPARE(events.count(&box, QAccessible::ObjectCreated), 2);

        // At the cap the oldest lines go every 20 lines: still one notice.
        box.set_line_cap(30);
        for (int i = 0; i < 100; ++i) box.AddLine(QString::number(i), 0, 1);
        QTRY_COMPARE(events.count(&box, QAccessible::ObjectCreated), 3);
        QTest::qWait(50);
        QCOMPARE(events.count(&box, QAccessible::ObjectCreated), 3);
        QCOMPARE(QAccessible::queryAccessibleInterface(&box)->childCount(), box.GetCount());

        box.DeleteAll();  // an emptied list is told as a whole
        QCOMPARE(events.count(&box, QAccessible::ObjectReorder), 1);
    }
};

QTEST_MAIN(LogListAccessibleTest)
#include "log_list_accessible_test.moc"
