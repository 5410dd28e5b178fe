// The settings window's phone table against a simulated module, with the local table in a temporary file.
#include "support/bench.h"
#include "support/sim_n713_settings.h"

#include "n713/form17.h"
#include "n713/n713_settings_commands.h"
#include "n713/phone_table.h"
#include "n713/preamble_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using n713::phone_slot_read_frame;
using sim_n713_settings::P;

namespace {

// Test fixture used by every phone table test. The body runs after dir and b are built, so it can
// use the directory's path. The destructor runs before the members are torn down, so form is
// deleted while b still exists.
struct Open {
    explicit Open(const QString& db_path = QString())
    {
        // NMODTOOL_DB is set before the form opens and stays set until the destructor. It points
        // at phones.db in this fixture's own temporary directory, or at the path given. Passing a
        // path lets a test supply an unusable location or a pre-shaped database.
        qputenv("NMODTOOL_DB", (db_path.isEmpty() ? dir.filePath(QStringLiteral("phones.db")) : db_path).toLocal8Bit());
        form = sim_n713_settings::open_form17(b);
    }
    ~Open()
    {
        // QPointer becomes null if the form was already deleted, as in
        // window_closed_while_the_write_answer_box_is_open, and deleting null does nothing.
        delete form.data();
        qunsetenv("NMODTOOL_DB");
    }
    QTemporaryDir dir;
    Bench b;
    QPointer<Form17> form;
    SimModule& module() { return *b.module; }
    void set(const char* box, const QString& text) { find<QLineEdit>(form, QString::fromUtf8(box))->setText(text); }
    // A fresh PhoneTable is built on every call, so the result is whatever is stored at that
    // moment, not a cached copy.
    QList<QPair<QString, QString>> records()
    {
        PhoneTable t;
        return t.records();
    }
    // Grid rows under the heading, as "slot phone" texts (empty rows included).
    QStringList grid()
    {
        // Column 1 holds the slot address and column 2 the phone number. A missing item counts as
        // empty, and trimming turns a row with no items into "". For example, a filled row reads
        // "00:05: 12345678901".
        auto* g = find<QTableWidget>(form, QStringLiteral("Grid"));
        QStringList rows;
        for (int r = 0; r < g->rowCount(); ++r) {
            const QTableWidgetItem* a = g->item(r, 1);
            const QTableWidgetItem* p = g->item(r, 2);
            rows << ((a ? a->text() : QString()) + QLatin1Char(' ') + (p ? p->text() : QString())).trimmed();
        }
        return rows;
    }
};

// Builds a module reply to a slot read: D4 01, then the slot as two big-endian bytes written
// twice, then six number bytes. A CRC over the first 20 bytes is appended low byte first, because
// crc16_modbus returns its high byte first. For example, slot 300 gives hi 1 and lo 0x2C.
QByteArray slot_reply(int slot, const char* number_hex)
{
    QByteArray f = P("D401");
    const char hi = static_cast<char>(slot / 256), lo = static_cast<char>(slot % 256);
    f.append(hi).append(lo).append(hi).append(lo).append(QByteArray::fromHex(number_hex));
    const QByteArray crc = crc16_modbus(f, 20);
    return f.append(crc[1]).append(crc[0]);
}

using Records = QList<QPair<QString, QString>>;

}  // namespace

class TstPhoneTable : public QObject {
    Q_OBJECT
private slots:
    void write_sends_the_slot_frame_with_its_crc();
    void write_refusals_data();
    void write_refusals();
    void quoted_number_is_a_plain_value();
    void write_answers_confirm_or_not();
    void bulk_read_requests_each_slot();
    void bulk_read_keeps_good_replies_only();
    void bulk_read_stop_and_restart();
    void bulk_read_with_stop_below_start();
    void bulk_read_two_byte_slot_numbers();
    void single_read_shows_empty_slots();
    void single_read_refuses_a_short_address();
    void unusable_database_is_reported_and_the_rest_works();
    void table_of_another_shape_is_told_once_per_read();
    void window_closed_while_the_write_answer_box_is_open();
};

// A write of address 00:01: with 11 digits sends D4 02, the slot twice, the number packed into six
// bytes and then the CRC. The digits are padded with a leading 0 nibble, so 12345678901 becomes 01
// 23 45 67 89 01, and an all-F number becomes FF bytes throughout. No box is shown.
void TstPhoneTable::write_sends_the_slot_frame_with_its_crc()
{
    Open o;
    o.set("Text8", "00:01:");
    o.set("Text9", "12345678901");
    click(o.form, "Command11");
    settle();
    QCOMPARE(o.module().received.toHex(' '), P("D40200010001" "012345678901" "7602").toHex(' '));
    QVERIFY(o.b.prompter.asked.isEmpty());
    // forget() clears what the module received, so the next comparison sees only the second frame.
    o.module().forget();
    o.set("Text9", "FFFFFFFFFFF");
    click(o.form, "Command11");
    settle();
    QCOMPARE(o.module().received.toHex(' '), P("D40200010001" "FFFFFFFFFFFF" "B118").toHex(' '));
    // Nothing is stored before the module confirms.
    QCOMPARE(o.records(), Records());
}

// In each refusal row the address must be six characters such as "00:01:". An unset address shows
// as "**:**:" and an unset number as eleven stars, and a 10-digit number is refused too. The last
// row reuses the number stored under 00:07: in write_refusals, with a different address.
void TstPhoneTable::write_refusals_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("address of 5") << "00:01" << "12345678901" << "您输入的地址不正确" << "请重新输入地址";
    QTest::newRow("address unset") << "**:**:" << "12345678901" << "您输入的地址不正确" << "请重新输入地址";
    QTest::newRow("number of 10") << "00:01:" << "1234567890" << "您输入的电话号码不正确" << "请重新输入电话号码";
    QTest::newRow("number unset") << "00:01:" << "***********" << "您输入的电话号码不正确" << "请重新输入电话号码";
    QTest::newRow("number already stored") << "00:02:" << "13800138000" << "电话号码有重复，请检查电话号码" << "系统提示";
}

void TstPhoneTable::write_refusals()
{
    QFETCH(QString, address);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Open o;
    {
        PhoneTable t;
        QVERIFY(t.add(QStringLiteral("00:07:"), QStringLiteral("13800138000")));
    }
    o.set("Text8", address);
    o.set("Text9", number);
    click(o.form, "Command11");
    settle();
    // Each refusal shows exactly one box, with the row's text and title, and sends nothing to the
    // module.
    QCOMPARE(o.b.prompter.texts(), QStringList{message});
    QCOMPARE(o.b.prompter.asked[0].title, title);
    QVERIFY(o.module().received.isEmpty());
}

// A number containing quote characters passes the checks, goes out as a full 22-byte frame, and
// after confirmation is stored with its quotes unchanged. A second write of the same number is
// then caught as a duplicate before anything is sent.
void TstPhoneTable::quoted_number_is_a_plain_value()
{
    Open o;
    o.set("Text8", "00:01:");
    o.set("Text9", "1'3'0013800");
    click(o.form, "Command11");
    settle();
    QVERIFY(o.b.prompter.asked.isEmpty());
    QCOMPARE(o.module().received.size(), 22);
    o.module().send(P("D40200010001"));
    settle();
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("模块的电话号码与地址配置正确")});
    QCOMPARE(o.records(), (Records{{"00:01:", "1'3'0013800"}}));
    o.b.prompter.clear();
    o.module().forget();
    click(o.form, "Command11");
    settle();
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("电话号码有重复，请检查电话号码")});
    QVERIFY(o.module().received.isEmpty());
}

// No write is clicked here. The module's unsolicited reply is judged against the address in the
// Text8 box, and split makes the module deliver the reply in pieces.
void TstPhoneTable::write_answers_confirm_or_not()
{
    Open o;
    o.set("Text8", "00:01:");
    o.set("Text9", "12345678901");
    int state_in_box = -1;
    o.b.prompter.while_open = [&](const Prompt&) { state_in_box = o.b.link->st.rx_state; };
    o.module().split = true;
    o.module().send(P("D40200020000"));  // another slot
    settle();
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("模块的电话号码与地址配置错误")});
    QCOMPARE(o.b.prompter.asked[0].title, QStringLiteral("正确提示！！"));
    QCOMPARE(o.b.prompter.asked[0].icon, PromptIcon::Warning);
    // The parser had already returned to state 0 when the box opened.
    QCOMPARE(state_in_box, 0);
    // A reply naming slot 2 while the box says 00:01: is refused. Nothing is stored and the grid
    // keeps its two empty rows, even though the box title is the same one used for success.
    QCOMPARE(o.records(), Records());
    QCOMPARE(o.grid(), (QStringList{"", ""}));

    o.b.prompter.clear();
    o.module().send(P("D4020001FFFF"));  // offsets 12 and 13 are not examined
    settle();
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("模块的电话号码与地址配置正确")});
    QCOMPARE(o.b.prompter.asked[0].icon, PromptIcon::Information);
    QCOMPARE(o.records(), (Records{{"00:01:", "12345678901"}}));
    QCOMPARE(o.grid().first(), QStringLiteral("00:01: 12345678901"));
    QCOMPARE(o.b.link->st.rx_state, 0);
}

// The stored 00:09: row lets the test check that starting a bulk read clears the table. Start is
// Command13; while a read runs, its caption is the pause text and Command11 and Command10 are
// disabled.
void TstPhoneTable::bulk_read_requests_each_slot()
{
    Open o;
    {
        PhoneTable t;
        t.add(QStringLiteral("00:09:"), QStringLiteral("13900000000"));  // a start empties the table
    }
    const qint64 t0 = o.b.clock.now_ms();
    click(o.form, "Command13");
    QCOMPARE(text_of(o.form, "Command13"), QStringLiteral("暂停读取"));
    auto* start = find<QPushButton>(o.form, "Command13");
    QVERIFY(start->isEnabled());
    QVERIFY(!find<QPushButton>(o.form, "Command11")->isEnabled());
    QVERIFY(!find<QPushButton>(o.form, "Command10")->isEnabled());
    QCOMPARE(o.records(), Records());

    // With the default range of slots 1 to 10, slot n is requested at t0 + 100 + 200·(n−1). Slot
    // 10 therefore goes out at t0 + 1900, which is this advance. Each request is 14 bytes.
    o.b.advance(100 + 9 * 200);
    for (int slot = 1; slot <= 10; ++slot)
        QCOMPARE(o.module().times_of(phone_slot_read_frame(0, static_cast<quint8>(slot))),
                 QList<qint64>{t0 + 100 + 200 * (slot - 1)});
    QCOMPARE(o.module().received.size(), 10 * 14);
    QCOMPARE(text_of(o.form, "Label28"), QStringLiteral("读10"));
    QCOMPARE(text_of(o.form, "Command13"), QStringLiteral("暂停读取"));
    // One more 200 ms step ends the run without a request: the caption returns and the buttons are
    // enabled again. The later 2000 ms confirms that nothing more is sent.
    o.b.advance(200);
    QCOMPARE(text_of(o.form, "Command13"), QStringLiteral("开始读取"));
    QVERIFY(find<QPushButton>(o.form, "Command11")->isEnabled());
    QVERIFY(find<QPushButton>(o.form, "Command10")->isEnabled());
    o.b.advance(2000);
    QCOMPARE(o.module().received.size(), 10 * 14);
}

// Slot 6's reply has its CRC bytes swapped, so it fails the check. Slot 7 is all FF. Only slots 5
// and 8 reach the grid and the table, and both arrive one byte at a time because of split.
void TstPhoneTable::bulk_read_keeps_good_replies_only()
{
    Open o;
    QByteArray swapped = slot_reply(6, "012345678902");
    std::swap(swapped[20], swapped[21]);
    o.module().on(phone_slot_read_frame(0, 5), slot_reply(5, "012345678901"));
    o.module().on(phone_slot_read_frame(0, 6), swapped);
    o.module().on(phone_slot_read_frame(0, 7), slot_reply(7, "FFFFFFFFFFFF"));  // empty: skipped
    o.module().on(phone_slot_read_frame(0, 8), slot_reply(8, "013800138000"));
    // Pins slot_reply's layout against a literal frame so the other replies can be trusted.
    QCOMPARE(slot_reply(5, "012345678901").toHex(' '), P("D40100050005" "012345678901" "0E46").toHex(' '));
    o.module().split = true;
    click(o.form, "Command13");
    o.b.advance(3000);
    QCOMPARE(o.grid(), (QStringList{"00:05: 12345678901", "00:08: 13800138000", "", ""}));
    QCOMPARE(o.records(), (Records{{"00:05:", "12345678901"}, {"00:08:", "13800138000"}}));
}

void TstPhoneTable::bulk_read_stop_and_restart()
{
    Open o;
    click(o.form, "Command13");
    // Requests leave at 100, 300 and 500 ms, so three have gone out by now.
    o.b.advance(500);  // slots 1, 2, 3
    QCOMPARE(o.module().received.size(), 3 * 14);
    // A second click while the read is running stops it. No requests follow during the next 1000
    // ms.
    click(o.form, "Command13");
    QCOMPARE(text_of(o.form, "Command13"), QStringLiteral("开始读取"));
    QVERIFY(find<QPushButton>(o.form, "Command10")->isEnabled());
    o.b.advance(1000);
    QCOMPARE(o.module().received.size(), 3 * 14);

    // The next start begins at the start position again, 200 ms after the click.
    o.module().forget();
    const qint64 t1 = o.b.clock.now_ms();
    click(o.form, "Command13");
    o.b.advance(200);
    QCOMPARE(o.module().times_of(phone_slot_read_frame(0, 1)), QList<qint64>{t1 + 200});
}

// A stop slot (4) below the start slot (5) sends nothing. The form stays idle with the grid and
// table empty, and Command8 is usable.
void TstPhoneTable::bulk_read_with_stop_below_start()
{
    Open o;
    o.set("Text10", "5");
    o.set("Text12", "4");
    click(o.form, "Command13");
    o.b.advance(500);
    QVERIFY(o.module().received.isEmpty());
    QCOMPARE(text_of(o.form, "Command13"), QStringLiteral("开始读取"));
    QCOMPARE(o.grid(), (QStringList{"", ""}));
    QCOMPARE(o.records(), Records());
    QVERIFY(find<QPushButton>(o.form, "Command8")->isEnabled());
}

// Slot numbers above 255 use both bytes: 256 is sent as 01 00 twice and 300 as 01 2C twice.
// Label28 shows the full number.
void TstPhoneTable::bulk_read_two_byte_slot_numbers()
{
    Open o;
    o.set("Text10", "256");
    o.set("Text12", "256");
    click(o.form, "Command13");
    o.b.advance(1000);
    QCOMPARE(o.module().received.toHex(' '), P("D40101000100").toHex(' '));
    o.module().forget();
    o.set("Text10", "300");
    o.set("Text12", "300");
    click(o.form, "Command13");
    o.b.advance(1000);
    QCOMPARE(o.module().received.toHex(' '), P("D401012C012C").toHex(' '));
    QCOMPARE(text_of(o.form, "Label28"), QStringLiteral("读300"));
}

// Unlike a bulk read, which skips all-FF replies, a single read via Command12 shows and stores an
// all-FF slot.
void TstPhoneTable::single_read_shows_empty_slots()
{
    Open o;
    o.module().on(phone_slot_read_frame(0, 5), slot_reply(5, "FFFFFFFFFFFF"));
    o.set("Text10", "00:05:");
    click(o.form, "Command12");
    settle();
    QCOMPARE(o.module().received.toHex(' '), P("D40100050005").toHex(' '));
    QCOMPARE(o.grid(), (QStringList{"00:05: FFFFFFFFFFFF", ""}));
    QCOMPARE(o.records(), (Records{{"00:05:", "FFFFFFFFFFFF"}}));
}

void TstPhoneTable::single_read_refuses_a_short_address()
{
    Open o;
    click(o.form, "Command12");  // "1" names no slot
    settle();
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("您输入的地址不正确")});
    QVERIFY(o.module().received.isEmpty());
}

// A plain file named not_a_folder sits where the database path needs a directory, so the database
// cannot be created there. A write shows one box and sends nothing, and starting a bulk read adds
// a second box and leaves the read idle.
void TstPhoneTable::unusable_database_is_reported_and_the_rest_works()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not_a_folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Open o(dir.filePath(QStringLiteral("not_a_folder/phones.db")));
    o.set("Text8", "00:01:");
    o.set("Text9", "12345678901");
    click(o.form, "Command11");
    settle();
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QVERIFY(o.b.prompter.asked[0].text.startsWith(QStringLiteral("无法打开电话号码数据库")));
    QVERIFY(o.module().received.isEmpty());
    click(o.form, "Command13");
    settle();
    QCOMPARE(o.b.prompter.asked.size(), 2);
    QCOMPARE(text_of(o.form, "Command13"), QStringLiteral("开始读取"));
    QVERIFY(find<QPushButton>(o.form, "Command8")->isEnabled());

    // The settings themselves go on working.
    o.set("Text3", "0A:1B:");
    click(o.form, "Command4");
    settle();
    QCOMPARE(o.module().received.toHex(' '), P("E2010A1B").toHex(' '));
    o.module().send(P("F80001"));
    settle();
    QCOMPARE(text_of(o.form, "Label3"), QStringLiteral("主动方式"));
}

// A phone_table with only a slave column is created beforehand. The QSqlDatabase copy goes out of
// scope before removeDatabase, because Qt expects no live copies of a connection when it is
// removed.
void TstPhoneTable::table_of_another_shape_is_told_once_per_read()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("phones.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shape"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE phone_table (slave TEXT)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shape"));
    Open o(path);
    for (int slot : {5, 6, 7})
        o.module().on(phone_slot_read_frame(0, static_cast<quint8>(slot)),
                      slot_reply(slot, QByteArray("01380013800").append(char('0' + slot)).constData()));
    o.set("Text10", "5");
    o.set("Text12", "7");
    // Counts only the boxes that carry the database error prefix.
    const auto told = [&] {
        int n = 0;
        for (const Prompt& p : o.b.prompter.asked)
            n += p.text.startsWith(QStringLiteral("电话号码数据库出错：")) ? 1 : 0;
        return n;
    };
    // A whole three-slot read yields one error box, not one per slot, and the grid is still filled
    // from the replies.
    click(o.form, "Command13");
    o.b.advance(2000);
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QCOMPARE(told(), 1);
    QCOMPARE(o.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    QCOMPARE(o.grid().mid(0, 3), (QStringList{"00:05: 13800138005", "00:06: 13800138006", "00:07: 13800138007"}));
    QCOMPARE(text_of(o.form, "Command13"), QStringLiteral("开始读取"));

    // Each further read, bulk or single, adds exactly one more error box.
    click(o.form, "Command13");  // the next read tells it again, once
    o.b.advance(2000);
    QCOMPARE(told(), 2);
    QCOMPARE(o.grid().mid(0, 3), (QStringList{"00:05: 13800138005", "00:06: 13800138006", "00:07: 13800138007"}));
    o.set("Text10", "00:06:");
    click(o.form, "Command12");
    settle();
    QCOMPARE(told(), 3);
    QCOMPARE(o.grid().first(), QStringLiteral("00:06: 13800138006"));
}

// Deleting the form inside the confirmation box leaves the QPointer null. The box text still
// appears, but no record is stored once the form is gone.
void TstPhoneTable::window_closed_while_the_write_answer_box_is_open()
{
    Open o;
    o.set("Text8", "00:01:");
    o.set("Text9", "12345678901");
    // the window goes while its box waits (a port failure or the File menu would close it)
    o.b.prompter.while_open = [&](const Prompt&) { delete o.form.data(); };
    o.module().send(P("D4020001FFFF"));
    settle();
    QVERIFY(!o.form);
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("模块的电话号码与地址配置正确")});
    QCOMPARE(o.records(), Records());
    // what the module sends afterwards is read and dropped
    o.module().send(P("D4020001FFFF"));
    // The second reply opens no box, and the input buffer is emptied to zero.
    settle();
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QCOMPARE(o.b.link->MSComm1.InBufferCount(), 0);
}

QTEST_MAIN(TstPhoneTable)
#include "tst_phone_table.moc"
