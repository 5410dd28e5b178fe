// Replies that arrive while the N846K settings window's status box is open are decoded before the box is
// answered, and the same status again does not open a second box.
#include "support/n846k_form15_bench.h"

#include <QTest>

class RepliesBehindBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void settings_replies_behind_the_status_box();
};

void RepliesBehindBoxesTest::settings_replies_behind_the_status_box()
{
    for (bool split : {false, true}) {
        Form15Bench t;
        QVERIFY(t.open());
        QStringList in_box;
        t.b.prompter.while_open = [&](const Prompt&) {
            t.b.module->split = split;
            t.b.module->send(P("F600012C") + P("FD02") + P("F80002"));
            settle();
            in_box << text_of(t.form, "Label1(3)") << text_of(t.form, "Label1(4)");
        };
        t.b.module->split = split;
        t.b.module->send(P("FD02"));
        settle();
        QCOMPARE(in_box, (QStringList{"300秒", "主动方式"}));
        QCOMPARE(t.asked(), QStringList{"模块通信有故障，可能是没有登陆网络，请等待"});
        QCOMPARE(t.b.link->st.rx_state, 0);
    }
}

QTEST_MAIN(RepliesBehindBoxesTest)
#include "tst_replies_behind_boxes.moc"
