#include <QtTest>

#include "reader_control_ids.h"
#include "reader_page_env.h"

using namespace tagwright::reader;
using reader_test::PageEnv;

class ReaderPageTest : public QObject {
    Q_OBJECT

  private slots:
    void epc_once();
};

void ReaderPageTest::epc_once() {
    PageEnv env;
    QVERIFY(env.started);
    env.click(kIdEpc);
    QCOMPARE(env.text(kIdEpcResult), QStringLiteral("\n3000E20000172211006612345601\r\n"));
}

QTEST_MAIN(ReaderPageTest)
#include "reader_page_test.moc"
