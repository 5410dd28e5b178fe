// Replies that arrive while the N713 settings window's status box is open are decoded before the box is
// answered, and a module repeating its status does not stack boxes.
#include "support/bench.h"
#include "support/sim_n713_settings.h"

#include "n713/form17.h"

#include <QTest>

using sim_n713_settings::P;

class RepliesBehindBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void settings_replies_behind_the_ready_box();
};

void RepliesBehindBoxesTest::settings_replies_behind_the_ready_box()
{
    for (bool split : {false, true}) {
        sim_n713_settings::OpenForm17 o;
        QVERIFY(o.form);
        QStringList in_box;
        int state_in_box = -1;
        o.b.prompter.while_open = [&](const Prompt&) {
            // the work mode and then the same ready report again, the box still open
            o.reply(P("F80001") + P("FD0501"), split);
            in_box << text_of(o.form, "Label3");
            state_in_box = o.link().st.rx_state;
        };
        o.reply(P("FD0501"), split);
        QCOMPARE(in_box, QStringList{"主动方式"});
        QCOMPARE(state_in_box, 0);
        QCOMPARE(o.b.prompter.texts(), QStringList{"模块初始化已经完成，您可以设置参数了"});
        QCOMPARE(o.link().parser_boxes_open(), 0);
        // answered, the next ready report opens its box again
        o.b.prompter.while_open = nullptr;
        o.reply(P("FD0501"), split);
        QCOMPARE(o.b.prompter.asked.size(), 2);
    }
}

QTEST_MAIN(RepliesBehindBoxesTest)
#include "tst_replies_behind_boxes.moc"
