// The wait boxes Form10 and Form11 and the confirm box Dialog: texts, timing, their ends, and closing from a
// receive parser while the opener waits in the modal call.
#include "support/bench.h"

#include "shell/confirm_dialog.h"
#include "shell/form10.h"
#include "shell/form11.h"
#include "shell/wait_dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A modal window that the test left open is closed here, so a wrong window fails instead of hanging.
void ensure_closed(QDialog* d, bool& left_open)
{
    // A null pointer or an already hidden dialog is skipped. done(0) ends the modal run, so the
    // show_* call under test returns instead of blocking the test.
    if (d && d->isVisible()) {
        left_open = true;
        d->done(0);
    }
}

// The countdown label is built as prefix + remaining seconds + suffix. The tests assemble the
// expected text the same way, changing only the number.
const QString countdown_prefix = QStringLiteral("   您还有 ");
const QString countdown_suffix = QStringLiteral(" 秒没有按“确定”或“取消”本程序将自动关闭");

}  // namespace

// Each test installs modal_hook, which runs while the dialog sits in its modal call. The hook
// drives the bench clock and the module from inside that call, then ensure_closed makes sure the
// opener returns.
class WaitDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void form10_design();
    void form10_progress_and_time_out();
    void form10_closed_by_a_parser_shows_no_box();
    void closing_a_box_that_is_not_open_does_nothing();
    void form11_progress_has_no_time_out();
    void form11_quit_ends_the_program_at_once();
    void form11_hidden_button_starts_the_probe_timer();
    void form11_closed_by_a_parser();
    void dialog_counts_down_and_ends_the_program_at_45_s();
    void dialog_answers_set_both_flags_data();
    void dialog_answers_set_both_flags();
};

void WaitDialogsTest::form10_design()
{
    Bench b;
    b.make_main();
    bool left_open = false;
    b.link->modal_hook = [&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("Form10"));
        QVERIFY(d->parentWidget());  // centred on its owner, not in the task bar
        QCOMPARE(d->windowTitle(), QStringLiteral("正在与数据中心联系......请稍候"));
        QVERIFY(d->isModal());
        // No close button is offered, so the window system gives the user no ordinary way to
        // dismiss Form10.
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(text_of(d, QStringLiteral("Label1")), QString());
        // Esc and a close request from the window system leave it open.
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        QVERIFY(d->isVisible());
        // Having proved that Esc and close() leave it open, the test shows that reject() from code
        // still closes it.
        d->reject();  // code may still close it the ordinary way
        ensure_closed(d, left_open);
    };
    show_form10(*b.link);
    QVERIFY(!left_open);
}

void WaitDialogsTest::form10_progress_and_time_out()
{
    Bench b;
    bool left_open = false;
    QStringList seen;
    b.link->modal_hook = [&](QDialog* d) {
        auto* label = find<QLabel>(d, QStringLiteral("Label1"));
        QVERIFY(label);
        // Plain text format keeps the '>' marks from being read as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The progress adds one '>' per 500 ms tick. At 15000 ms there are 30 marks, and the next
        // tick at 15500 ms starts again from one.
        b.advance(500);
        QCOMPARE(label->text(), QStringLiteral(">"));
        b.advance(15000 - 500);
        QCOMPARE(label->text(), QString(30, QLatin1Char('>')));
        b.advance(500);
        QCOMPARE(label->text(), QStringLiteral(">"));
        // This leaves the clock at 89999 ms, one millisecond short of the 90 s timeout, with no
        // prompt yet and the box still open.
        b.advance(90000 - 15500 - 1);
        QVERIFY(b.prompter.asked.isEmpty());
        QVERIFY(d->isVisible());
        // while_open records whether Form10 is visible while the timeout prompt is up. A "1"
        // proves the message appears before the box closes.
        b.prompter.while_open = [&](const Prompt&) { seen << QString::number(d->isVisible()); };
        b.advance(1);  // tick 180
        QVERIFY(!d->isVisible());
        b.advance(5000);  // nothing after the close
        ensure_closed(d, left_open);
    };
    show_form10(*b.link);
    QVERIFY(!left_open);
    // The timeout shows exactly one information prompt with an OK button, and it does not end the
    // program.
    QCOMPARE(b.prompter.asked.size(), 1);
    const Prompt& p = b.prompter.asked.first();
    QCOMPARE(p.text, QStringLiteral("连接超时，可能是网络忙。请少后再试"));
    QCOMPARE(p.title, QStringLiteral("网络出错！"));
    QCOMPARE(p.icon, PromptIcon::Information);
    QCOMPARE(p.buttons, PromptButtons::Ok);
    QCOMPARE(seen, QStringList{QStringLiteral("1")});  // the window closes after the message, not before
    QCOMPARE(b.program_ends, 0);
}

void WaitDialogsTest::form10_closed_by_a_parser_shows_no_box()
{
    Bench b;
    QVERIFY(b.open());
    // Setting rx_parser routes the module's bytes to the parser registered just below, which reads
    // the input and then closes Form10 from inside the receive path.
    b.link->st.rx_parser = rx_n846_settings;
    int parsed = 0;
    b.link->dispatcher.set_parser(rx_n846_settings, [&] {
        b.link->MSComm1.Input();
        ++parsed;
        close_form10(*b.link);
    });
    bool left_open = false;
    b.link->modal_hook = [&](QDialog* d) {
        b.advance(30000);
        // After 30 s, a single byte from the module triggers the parser. settle() lets the
        // received data be delivered before visibility is checked.
        b.module->send(QByteArray("\xD7", 1));
        settle();
        QVERIFY(!d->isVisible());
        ensure_closed(d, left_open);
    };
    show_form10(*b.link);
    QVERIFY(!left_open);
    QCOMPARE(parsed, 1);
    // Running well past the 90 s timeout without any prompt shows that closing from the parser
    // also stopped the timeout.
    b.advance(120000);
    QVERIFY(b.prompter.asked.isEmpty());
    QVERIFY(b.link->MSComm1.PortOpen());  // the box touches nothing of the opener
}

void WaitDialogsTest::closing_a_box_that_is_not_open_does_nothing()
{
    Bench b;
    // Both closes run before any box has opened and must have no effect.
    close_form10(*b.link);
    close_form11(*b.link);
    // A box that has closed already: a late close is ignored and the next opening starts afresh.
    bool left_open = false;
    int openings = 0;
    b.link->modal_hook = [&](QDialog* d) {
        ++openings;
        if (openings == 1) {
            // The first opening is closed from inside its own modal run.
            close_form10(*b.link);
        } else {
            // The second opening starts with an empty label and a fresh first tick, so no progress
            // or timer carries over from the earlier box.
            QCOMPARE(text_of(d, QStringLiteral("Label1")), QString());
            b.advance(500);
            QCOMPARE(text_of(d, QStringLiteral("Label1")), QStringLiteral(">"));
            QVERIFY(d->isVisible());
            close_form10(*b.link);
        }
        ensure_closed(d, left_open);
    };
    show_form10(*b.link);
    // A close between the two openings must not cancel the next one.
    close_form10(*b.link);
    show_form10(*b.link);
    QCOMPARE(openings, 2);
    QVERIFY(!left_open);
}

void WaitDialogsTest::form11_progress_has_no_time_out()
{
    Bench b;
    bool left_open = false;
    b.link->modal_hook = [&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("Form11"));
        QCOMPARE(d->windowTitle(), QStringLiteral("请稍候......................"));
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(text_of(d, QStringLiteral("Label1")),
                 QStringLiteral("      您已经重新启动了模块，初始化需要一点时间。请耐心等待"));
        QCOMPARE(text_of(d, QStringLiteral("Command2")), QStringLiteral("退出"));
        // Form11 has the same 500 ms progress as Form10: 30 marks at 15 s, then one mark again.
        b.advance(15000);
        QCOMPARE(text_of(d, QStringLiteral("Label2")), QString(30, QLatin1Char('>')));
        b.advance(500);
        QCOMPARE(text_of(d, QStringLiteral("Label2")), QStringLiteral(">"));
        // Ten more minutes bring no prompt, no program end and no closing, so Form11 only ends
        // when code or the quit button ends it.
        b.advance(10 * 60 * 1000);
        QVERIFY(d->isVisible());
        QVERIFY(b.prompter.asked.isEmpty());
        QCOMPARE(b.program_ends, 0);
        close_form11(*b.link);
        ensure_closed(d, left_open);
    };
    show_form11(*b.link);
    QVERIFY(!left_open);
}

void WaitDialogsTest::form11_quit_ends_the_program_at_once()
{
    Bench b;
    bool left_open = false;
    int ends_at_click = -1;
    b.link->modal_hook = [&](QDialog* d) {
        b.advance(2000);
        click(d, QStringLiteral("Command2"));
        // program_ends is read right after the click, while the dialog is still in its modal call.
        // A value of 1 shows the program end happens inside the click, not after the box returns.
        ends_at_click = b.program_ends;
        ensure_closed(d, left_open);
    };
    show_form11(*b.link);
    QCOMPARE(ends_at_click, 1);
    QVERIFY(!left_open);
}

void WaitDialogsTest::form11_hidden_button_starts_the_probe_timer()
{
    Bench b;
    bool left_open = false;
    b.link->modal_hook = [&](QDialog* d) {
        auto* hidden = find<QPushButton>(d, QStringLiteral("Command1"));
        QVERIFY(hidden);
        // The button lies outside the dialog's rectangle, so only code can press it.
        QVERIFY(!d->rect().intersects(hidden->geometry()));  // out of the mouse's reach
        QVERIFY(!b.link->Timer2.Enabled());
        hidden->click();
        QVERIFY(b.link->Timer2.Enabled());
        // Timer2's due time is the click time plus its interval, so the probe timer counts from
        // the click.
        QCOMPARE(b.clock.due(&b.link->Timer2), b.clock.now_ms() + b.link->Timer2.Interval());
        QVERIFY(d->isVisible());
        close_form11(*b.link);
        ensure_closed(d, left_open);
    };
    show_form11(*b.link);
    QVERIFY(!left_open);
}

void WaitDialogsTest::form11_closed_by_a_parser()
{
    Bench b;
    QVERIFY(b.open());
    b.link->st.rx_parser = rx_n846_rehandshake;
    b.link->dispatcher.set_parser(rx_n846_rehandshake, [&] {
        b.link->MSComm1.Input();
        close_form11(*b.link);
    });
    bool left_open = false;
    b.link->modal_hook = [&](QDialog* d) {
        b.advance(3000);
        // One byte from the module runs the rehandshake parser, which closes Form11. program_ends
        // stays 0 because only the quit button ends the program.
        b.module->send(QByteArray("\x01", 1));
        settle();
        ensure_closed(d, left_open);
    };
    show_form11(*b.link);
    QVERIFY(!left_open);
    QCOMPARE(b.program_ends, 0);
}

void WaitDialogsTest::dialog_counts_down_and_ends_the_program_at_45_s()
{
    Bench b;
    b.link->st.confirm_text = QStringLiteral("   您的模块是在通信模式，程序选择了设置模式。您重新给模块上电后按“确定”");
    b.link->st.confirm_ok_1 = 7;
    b.link->st.confirm_ok_2 = 7;
    bool left_open = false;
    b.link->modal_hook = [&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("Dialog"));
        QCOMPARE(d->windowTitle(), QStringLiteral("系统提示！！！"));
        // Neither close nor minimise/maximise buttons are offered, so the countdown cannot be
        // sidestepped through the title bar.
        QVERIFY(!(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QCOMPARE(text_of(d, QStringLiteral("Label1")), b.link->st.confirm_text);
        // Plain text shows confirm_text exactly as set.
        QCOMPARE(find<QLabel>(d, QStringLiteral("Label1"))->textFormat(), Qt::PlainText);
        QCOMPARE(text_of(d, QStringLiteral("OKButton")), QStringLiteral("确定"));
        QCOMPARE(text_of(d, QStringLiteral("CancelButton")), QStringLiteral("取消"));
        const auto shown = [&] { return text_of(d, QStringLiteral("Label2")); };
        // The label shows 45 both at opening and after the first second. From then on it shows 46
        // minus the elapsed seconds: 44 at 2 s, 2 at 44 s.
        QCOMPARE(shown(), countdown_prefix + QStringLiteral("45") + countdown_suffix);
        b.advance(1000);
        QCOMPARE(shown(), countdown_prefix + QStringLiteral("45") + countdown_suffix);
        b.advance(1000);
        QCOMPARE(shown(), countdown_prefix + QStringLiteral("44") + countdown_suffix);
        b.advance(42000);  // 44 s
        QCOMPARE(shown(), countdown_prefix + QStringLiteral("2") + countdown_suffix);
        b.advance(999);
        QCOMPARE(b.program_ends, 0);
        // At 45 s the label reaches 1, and the program end is triggered in that same tick.
        b.advance(1);  // 45 s: the tick that shows 1
        QCOMPARE(shown(), countdown_prefix + QStringLiteral("1") + countdown_suffix);
        QCOMPARE(b.program_ends, 1);
        // Five more seconds leave the count at 1, so the end is requested only once.
        b.advance(5000);
        QCOMPARE(b.program_ends, 1);
        ensure_closed(d, left_open);
    };
    show_confirm_dialog(*b.link);
    QVERIFY(!left_open);
    QVERIFY(b.prompter.asked.isEmpty());
}

void WaitDialogsTest::dialog_answers_set_both_flags_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("flag");
    // before starts both flags at the value opposite to the expected one, so a flag the answer
    // failed to write would be caught. OK sets both to -1; Cancel and Esc set both to 0.
    QTest::addRow("确定") << QStringLiteral("OKButton") << 0 << -1;
    QTest::addRow("取消") << QStringLiteral("CancelButton") << -1 << 0;
    QTest::addRow("Esc answers 取消") << QStringLiteral("Esc") << -1 << 0;
}

void WaitDialogsTest::dialog_answers_set_both_flags()
{
    QFETCH(QString, button);
    QFETCH(int, before);
    QFETCH(int, flag);
    Bench b;
    b.link->st.confirm_ok_1 = before;
    b.link->st.confirm_ok_2 = before;
    bool left_open = false;
    b.link->modal_hook = [&](QDialog* d) {
        // The answer comes 10 s into the 45 s countdown, well before the program would be ended.
        b.advance(10000);
        if (button == QLatin1String("Esc"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            click(d, button);
        QVERIFY(!d->isVisible());
        ensure_closed(d, left_open);
    };
    show_confirm_dialog(*b.link);
    QVERIFY(!left_open);
    QCOMPARE(b.link->st.confirm_ok_1, flag);
    QCOMPARE(b.link->st.confirm_ok_2, flag);
    b.advance(60000);  // the countdown died with the window
    QCOMPARE(b.program_ends, 0);
}

QTEST_MAIN(WaitDialogsTest)
#include "tst_wait_dialogs.moc"
