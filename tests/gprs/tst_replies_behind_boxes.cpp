// Replies that arrive while a status box of the N848 or N847 window is open are decoded before the box is
// answered, and a module repeating its status does not stack boxes.
#include "support/n847_bench.h"
#include "support/n848_bench.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// What the N848 window shows of a read-back.
struct N848Shown {
    QString domain, protocol, port, version, data;
    bool read_back_button = false;
};
N848Shown shown(Form12* f)
{
    return {f->Text5()->toPlainText(), f->Label3()->text(), f->Label4()->text(), f->Label5()->text(),
            f->received_text(), find<QPushButton>(f, QStringLiteral("Command5"))->isEnabled()};
}
}  // namespace

class RepliesBehindBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void n848_read_back_goes_on_behind_the_status_box();
    void n848_status_flood_opens_one_box();
    void n847_read_back_goes_on_behind_the_status_box();
};

void RepliesBehindBoxesTest::n848_read_back_goes_on_behind_the_status_box()
{
    // "读取参数" with the module's status reply first: the user reads the box while the read-back runs.
    N848Bench t;
    Form12* f = t.open();
    QVERIFY(f);
    N848Shown in_box;
    t.b.prompter.while_open = [&](const Prompt&) {
        t.b.advance(800);  // the rest of the read-back, the box still open
        settle();
        in_box = shown(f);
    };
    t.press("Command5");
    t.b.advance(200);
    t.b.module->send(H("D7FD02"));
    settle();
    QCOMPARE(t.asked(), QStringList{"模块通信有故障，可能是没有登陆网络，请等待"});
    QCOMPARE(in_box.domain, QStringLiteral("n848.cn"));
    QCOMPARE(in_box.protocol, QStringLiteral("UDP协议"));
    QCOMPARE(in_box.port, QStringLiteral("8080"));
    QCOMPARE(in_box.version, QStringLiteral("N848-V1.07e"));
    QCOMPARE(in_box.data, QString());
    QVERIFY(in_box.read_back_button);
    // nothing was held back for after the box
    QCOMPARE(f->received_text(), QString());
    QCOMPARE(t.b.link->st.rx_state, 0);
}

void RepliesBehindBoxesTest::n848_status_flood_opens_one_box()
{
    N848Bench t;
    Form12* f = t.open();
    QVERIFY(f);
    int most_open = 0, open = 0;
    t.b.prompter.while_open = [&](const Prompt&) {
        most_open = qMax(most_open, ++open);
        if (open == 1) {
            // 10,000 status replies while the first box is open
            const QByteArray hundred = H("D7FD02").repeated(100);
            for (int i = 0; i < 100; ++i) {
                t.b.module->send(hundred);
                settle();
            }
            t.b.advance(800);
            settle();
        }
        --open;
    };
    t.press("Command5");
    t.b.advance(200);
    t.b.module->send(H("D7FD02"));
    settle();
    QCOMPARE(most_open, 1);
    QCOMPARE(t.asked(), QStringList{"模块通信有故障，可能是没有登陆网络，请等待"});
    QCOMPARE(t.b.link->parser_boxes_open(), 0);
    // the statuses were read as replies, and the read-back's replies behind them too
    const N848Shown after = shown(f);
    QCOMPARE(after.data, QString());
    QCOMPARE(after.version, QStringLiteral("N848-V1.07e"));
    QCOMPARE(t.b.link->MSComm1.InBufferCount(), 0);
}

void RepliesBehindBoxesTest::n847_read_back_goes_on_behind_the_status_box()
{
    N847Bench t;
    t.choose(QStringLiteral("Option2"), QStringLiteral("COM2"), QStringLiteral("38400bps"));
    QVERIFY(t.form());
    QStringList in_box;
    t.b.prompter.while_open = [&](const Prompt&) {
        t.b.advance(600);
        settle();
        for (int i : {0, 1, 3, 4, 5})
            in_box << t.label(i);
    };
    t.press(QStringLiteral("Command1(6)"));
    t.b.module->send(H("D7FD03"));
    settle();
    QCOMPARE(t.b.prompter.texts(), QStringList{"模块通信故障，本模块现在无法通信，请等待……"});
    QCOMPARE(in_box, (QStringList{"N847-V3.05k", "12:34:AB:CD:", "TCP协议", "443", "172.16.5.9"}));
    QCOMPARE(t.st().rx_state, 0);
}

QTEST_MAIN(RepliesBehindBoxesTest)
#include "tst_replies_behind_boxes.moc"
