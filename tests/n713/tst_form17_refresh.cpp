// The settings window's read-back "刷新" against a simulated module on a pty, with the manual clock.
#include "support/bench.h"
#include "support/sim_n713_settings.h"

#include "n713/form17.h"
#include "n713/n713_settings_commands.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using sim_n713_settings::P;

namespace {

using Open = sim_n713_settings::OpenForm17;
const QStringList all_buttons = sim_n713_settings::form17_buttons();

// Builds the exact frame the form is expected to send for one settings command, so expected byte
// runs and arrival times can be matched against what the simulated module received.
QByteArray query(quint8 command)
{
    return n713::settings_query_frame(command);
}

// A module with a password, in passive mode, transparent transfer, FB not 0 and power saving on.
QMap<quint8, QByteArray> full_module()
{
    // Each reply payload starts with a 00 byte followed by the value bytes for that command;
    // answer_queries makes the simulated module send the matching payload whenever the form asks
    // for that command.
    return {
        {0xEC, QByteArray::fromHex("00") + QByteArray("N713V2.01  ")},
        {0xC5, QByteArray::fromHex("0001")},
        {0xC6, QByteArray::fromHex("000510086F")},
        {0xC7, QByteArray::fromHex("00025945")},
        {0xA3, QByteArray::fromHex("00000AFC80")},
        {0xA1, QByteArray::fromHex("0001")},
        {0xF1, QByteArray::fromHex("005A1CB408")},
        {0xF8, QByteArray::fromHex("0000")},
        {0xE2, QByteArray::fromHex("000A1B")},
        {0xF9, QByteArray::fromHex("0000")},
        {0xFB, QByteArray::fromHex("0001")},
        {0xA2, QByteArray::fromHex("00013800138000")},
        {0xE1, QByteArray::fromHex("0003040A02")},
        {0xD3, QByteArray::fromHex("0001")},
        {0xD2, QByteArray::fromHex("0000020019")},
        {0xDB, QByteArray::fromHex("0000")},
    };
}

}  // namespace

class TstForm17Refresh : public QObject {
    Q_OBJECT
private slots:
    void reads_every_parameter_one_query_per_tick();
    void silent_module_one_query_then_the_end();
    void answers_choose_the_next_query_data();
    void answers_choose_the_next_query();
    void second_refresh_starts_after_400_ms();
    void late_reply_changes_labels_and_sends_nothing();
};

// With every command answered, the read-back asks 15 commands and never 0xE1, because the FB reply
// here is not 0; it then restores each button's earlier enabled state and shows the decoded
// values.
void TstForm17Refresh::reads_every_parameter_one_query_per_tick()
{
    Open o;
    sim_n713_settings::answer_queries(o.module(), full_module());
    find<QPushButton>(o.form, "Command3")->setEnabled(false);  // states are given back as they were
    const qint64 t0 = o.b.clock.now_ms();
    click(o.form, "Command8");
    // While the read-back runs every button is disabled, and the labels being read are reset to
    // their star placeholders at the moment of the click.
    QCOMPARE(o.buttons_enabled(), QStringList());
    QCOMPARE(text_of(o.form, "Label10"), QStringLiteral("****"));
    QCOMPARE(text_of(o.form, "Label12"), QStringLiteral("*******"));
    QCOMPARE(text_of(o.form, "Label13"), QStringLiteral("********"));
    QCOMPARE(text_of(o.form, "Label31"), QStringLiteral("**"));  // no placeholder of its own, kept

    // 8000 ms is well past the last query, which goes out at t0 + 100 + 400 * 14 = t0 + 5700.
    o.b.advance(8000);
    const quint8 order[] = {0xEC, 0xC5, 0xC6, 0xC7, 0xA3, 0xA1, 0xF1, 0xF8, 0xE2, 0xF9, 0xFB, 0xA2, 0xD3, 0xD2, 0xDB};
    QByteArray expected;
    for (quint8 c : order)
        expected += query(c);
    QCOMPARE(o.module().received.toHex(' '), expected.toHex(' '));
    // The queries are spaced one per 400 ms tick after a first delay of 100 ms; for example 0xA3,
    // at index 4, arrives at t0 + 1700.
    for (int i = 0; i < 15; ++i)
        QCOMPARE(o.module().times_of(query(order[i])), QList<qint64>{t0 + 100 + 400 * i});

    QStringList back = all_buttons;
    back.removeAll(QStringLiteral("Command3"));
    QCOMPARE(o.buttons_enabled(), back);
    // After the end Timer2 is stopped and n713_query_step is parked at 100.
    QVERIFY(!o.form->Timer2->Enabled());
    QCOMPARE(o.link().st.n713_query_step, 100);

    const struct {
        const char* label;
        const char* text;
    } shown[] = {
        {"Label8", "N713V2.01"}, {"Label31", "8位"},      {"Label32", "10086"},       {"Label33", "YE"},
        {"Label12", "00 0A FC 80"}, {"Label10", "有密码"}, {"Label3", "被动方式"},     {"Label9", "0A:1B:"},
        {"Label4", "透明传输"},  {"Label6", "13800138000"}, {"Label19", "有省电"},     {"Label22", ".8s   10s"},
        {"Label30", "模式1"},    {"Label15", "**"},
    };
    // Label8 shows the EC version text with its trailing spaces trimmed, and Label12 shows the
    // four A3 value bytes spaced.
    for (const auto& s : shown)
        QCOMPARE(text_of(o.form, QString::fromUtf8(s.label)), QString::fromUtf8(s.text));
    // The password read back is masked until the user reveals it.
    QVERIFY(!text_of(o.form, "Label5").contains(QStringLiteral("5A")));
    find<QToolButton>(o.form, "RevealPassword")->click();
    QCOMPARE(text_of(o.form, "Label5"), QStringLiteral("5A:1C:B4:08:"));

    // Five more seconds with no further bytes show that nothing is sent after the read-back has
    // ended.
    o.b.advance(5000);
    QCOMPARE(o.module().received.size(), expected.size());
}

// A module that never answers gets only the first query (EC, at t0 + 100); within 3000 ms the
// read-back gives up, every button is enabled again and each label keeps its placeholder.
void TstForm17Refresh::silent_module_one_query_then_the_end()
{
    Open o;
    o.module().silent = true;
    const qint64 t0 = o.b.clock.now_ms();
    click(o.form, "Command8");
    o.b.advance(3000);
    QCOMPARE(o.module().received.toHex(' '), query(0xEC).toHex(' '));
    QCOMPARE(o.module().times_of(query(0xEC)), QList<qint64>{t0 + 100});
    QCOMPARE(o.buttons_enabled(), all_buttons);
    const struct {
        const char* label;
        const char* text;
    } kept[] = {
        {"Label3", "* * * *"}, {"Label4", "* * * *"}, {"Label5", "**:**:**:**:"}, {"Label6", "***********"},
        {"Label8", "***********"}, {"Label9", "**:**:"}, {"Label10", "****"}, {"Label12", "*******"},
        {"Label13", "********"}, {"Label19", "**"}, {"Label22", "**"}, {"Label30", "**"},
    };
    for (const auto& k : kept)
        QCOMPARE(text_of(o.form, QString::fromUtf8(k.label)), QString::fromUtf8(k.text));
}

// Each row rewrites a few replies and gives the command order expected. With A1 00, F8 01 and F9
// 01, the commands F1, E2, FB and A2 drop out. FB 00 adds E2, FB and E1. D3 00 stops the sequence
// right after D3, while D3 02 still goes on to D2 and DB.
void TstForm17Refresh::answers_choose_the_next_query_data()
{
    QTest::addColumn<QByteArray>("changes");  // command, value pairs put over the full module
    QTest::addColumn<QByteArray>("order");
    QTest::newRow("no password, active, formatted")
        << QByteArray::fromHex("A100F801F901") << QByteArray::fromHex("ECC5C6C7A3A1F8F9D3D2DB");
    QTest::newRow("FB 0 asks the address fields")
        << QByteArray::fromHex("A100FB00") << QByteArray::fromHex("ECC5C6C7A3A1F8E2F9FBE1D3D2DB");
    QTest::newRow("D3 0 ends after D3") << QByteArray::fromHex("A100F801F901D300")
                                        << QByteArray::fromHex("ECC5C6C7A3A1F8F9D3");
    QTest::newRow("D3 2 asks D2 then DB") << QByteArray::fromHex("A100F801F901D302")
                                          << QByteArray::fromHex("ECC5C6C7A3A1F8F9D3D2DB");
}

void TstForm17Refresh::answers_choose_the_next_query()
{
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, order);
    Open o;
    QMap<quint8, QByteArray> replies = full_module();
    // Each command/value pair becomes a reply of a 00 byte plus that one value byte; for example
    // "A100" sets replies[0xA1] to 00 00. An odd trailing byte is ignored because the loop needs i
    // + 1 < size.
    for (int i = 0; i + 1 < changes.size(); i += 2)
        replies[static_cast<quint8>(changes[i])] = QByteArray(1, '\0') + changes.mid(i + 1, 1);
    sim_n713_settings::answer_queries(o.module(), replies);
    click(o.form, "Command8");
    o.b.advance(8000);
    QByteArray expected;
    for (char c : order)
        expected += query(static_cast<quint8>(c));
    QCOMPARE(o.module().received.toHex(' '), expected.toHex(' '));
    QCOMPARE(o.buttons_enabled(), all_buttons);
    // When the sequence ends at D3, the D2 and DB labels are never answered, so they keep their
    // placeholders.
    if (order.endsWith('\xD3')) {
        QCOMPARE(text_of(o.form, "Label22"), QStringLiteral("**"));
        QCOMPARE(text_of(o.form, "Label30"), QStringLiteral("**"));
    }
}

// A refresh clicked after an earlier one has ended waits 400 ms rather than 100 ms before its
// first query: nothing arrives at 399 ms, and EC arrives at exactly t1 + 400.
void TstForm17Refresh::second_refresh_starts_after_400_ms()
{
    Open o;
    o.module().silent = true;
    click(o.form, "Command8");
    o.b.advance(2000);
    settle();  // the first refresh's queries reach the module before they are forgotten
    // Clears the module's record of received bytes, so the check below sees only the second
    // refresh.
    o.module().forget();
    const qint64 t1 = o.b.clock.now_ms();
    click(o.form, "Command8");
    o.b.advance(399);
    QVERIFY(o.module().received.isEmpty());
    o.b.advance(1);
    QCOMPARE(o.module().times_of(query(0xEC)), QList<qint64>{t1 + 400});
    o.b.advance(2000);
    QCOMPARE(o.buttons_enabled(), all_buttons);
}

// A reply that comes after the read-back has given up still updates its label and moves
// n713_query_step to 200, yet it starts no new query.
void TstForm17Refresh::late_reply_changes_labels_and_sends_nothing()
{
    Open o;
    o.module().silent = true;
    click(o.form, "Command8");
    o.b.advance(2000);
    // 10 bytes is the single EC query that the silent module was sent.
    QCOMPARE(o.module().received.size(), 10);
    o.module().send(P("EC00") + QByteArray("N713V2.01  "));
    settle();
    QCOMPARE(text_of(o.form, "Label8"), QStringLiteral("N713V2.01"));
    QCOMPARE(o.link().st.n713_query_step, 200);
    o.b.advance(3000);
    QCOMPARE(o.module().received.size(), 10);
}

QTEST_MAIN(TstForm17Refresh)
#include "tst_form17_refresh.moc"
