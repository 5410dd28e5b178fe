// The N935 reply receiver against a simulated module on a pty: every reply code, any split, several replies
// in one write, lengths it cannot take, and replies after the parameter window was closed.
#include "support/bench.h"
#include "support/sim_n935.h"

#include "n935/form21.h"
#include "n935/n935_link.h"
#include "n935/register_module.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {
const QByteArray H = QByteArray::fromHex("1F2F3F4F4F4F4F4F4F4F4F");
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// A main window with the N935 tester registered and the port open for the receiver; the reply slots log
// what they were handed.
struct Rig {
    Bench b;
    MainWindow* mw = nullptr;
    QStringList log;

    Rig()
    {
        n935::register_module(*b.link);
        mw = &b.make_main();
        N935Link& n = n935_link(*b.link);
        // The decoder hooks are replaced so each decoded reply is logged as its code plus the
        // payload the receiver stored, and nothing else is decoded.
        n.decode_parameter_items = [this](Form21&) { log << "7D " + payload(); };
        n.decode_call_number_items = [this](Form21&) { log << "77 " + payload(); };
        // The type is printed as two lowercase hex digits, so type 1 logs "7A 01".
        n.show_module_type = [this](Form21&, quint8 type) { log << QStringLiteral("7A %1").arg(type, 2, 16, QChar('0')); };
        b.open(QStringLiteral("57600,n,8,1"));
        // The N935 parser is installed and the state reset to 0, so the receiver starts waiting
        // for a D7 head.
        b.link->st.rx_parser = rx_n935_link;
        b.link->st.rx_state = 0;
    }
    QString payload() const
    {
        // The payload is the frame minus its 4-byte head. For a length of 0x18 = 24, the 20 bytes
        // H + 0E04005012040028D7 are logged.
        return QString::fromLatin1(b.link->st.rx_buffer.left(b.link->st.reply_payload_length).toHex(' '));
    }
    void send(const QByteArray& bytes)
    {
        b.module->send(bytes);
        // Without settling, the pty bytes would not have been read yet when the test checks the
        // log.
        settle();
    }
    QList<Form21*> windows() const
    {
        QList<Form21*> all;
        // Only Form21 windows that are not closed are counted, so a closed tester window counts as
        // gone.
        for (QMdiSubWindow* sub : mw->mdi()->subWindowList())
            if (auto* f = qobject_cast<Form21*>(sub->widget()); f && !f->is_closed())
                all << f;
        return all;
    }
};
}  // namespace

class TstReplyReceiver : public QObject {
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void split_reply_is_decoded_once();
    void wake_reply_opens_the_window_data();
    void wake_reply_opens_the_window();
    void replies_after_the_close_box_touch_nothing();
    void payload_fills_rx_buffer_to_its_last_byte();
};

void TstReplyReceiver::replies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("log");
    // 0x18 = 24 bytes: 4 head, 11 of H, 8 of items and the trailer D7. The trailer is kept in the
    // logged payload.
    const QByteArray params = hex("D77D0018") + H + hex("0E0400501204 0028D7");
    const QString params_log = "7D " + QString::fromLatin1((H + hex("0E04005012040028D7")).toHex(' '));
    // Two 7E replies in one write reach no decoder, so the log stays empty and the state must
    // return to 0.
    QTest::newRow("two 7E in one write") << hex("D77E000000000000D77E000000000000") << QStringList();
    QTest::newRow("7D with its trailer, then 7A") << params + hex("D77A0012") + H + hex("FF0300")
                                                  << QStringList{params_log, "7A 00"};
    // n935_item_reply without its third argument builds the frame with no trailer. The receiver
    // must still find the 7A head right after it.
    QTest::newRow("7D without trailer, then 7A") << n935_item_reply(0x7D, hex("12040028")) + hex("D77A0012") + H + hex("FF0301")
                                                 << QStringList{"7D " + QString::fromLatin1((H + hex("12040028")).toHex(' ')), "7A 01"};
    QTest::newRow("7A type 05") << hex("D77A0012") + H + hex("FF0305") << QStringList{"7A 05"};
    // The item's tag is 00 rather than FF, so show_module_type is never called.
    QTest::newRow("7A without the type item") << hex("D77A0012") + H + hex("000305") << QStringList();
    // The bytes 00 11 before D7 are skipped. The 7B frame logs nothing, and then D77D0010 has
    // length 16, so the 12 bytes 01..0C are its payload.
    QTest::newRow("noise before D7, non-codes after it")
        << hex("0011D77B00081F2F3F4FD77D0010") + QByteArray::fromHex("0102030405060708090A0B0C")
        << QStringList{"7D 01 02 03 04 05 06 07 08 09 0a 0b 0c"};
    // 0x13 = 19 bytes, a payload of H plus the 3 bytes of the 80 item and one more byte 88.
    QTest::newRow("77 call numbers") << hex("D7770013") + H + hex("800413") + hex("88")
                                     << QStringList{"77 " + QString::fromLatin1((H + hex("80041388")).toHex(' '))};
    // A length of FFFF is refused, so the receiver goes back to seeking D7 and reads the 7A frame
    // that follows.
    QTest::newRow("length FFFF dropped, 7A read") << hex("D77DFFFF") + hex("D77A0012") + H + hex("FF0301")
                                                  << QStringList{"7A 01"};
    // Length 4 is a head with no payload, and it is dropped the same way.
    QTest::newRow("length 4 dropped, 7A read") << hex("D7770004") + hex("D77A0012") + H + hex("FF0300")
                                               << QStringList{"7A 00"};
}

void TstReplyReceiver::replies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, log);
    // Each row is fed both in one write and split by the simulated module. The log must not depend
    // on where the reads break.
    for (bool split : {false, true}) {
        Rig r;
        // The tester window is opened first; replies reach the decoders only while it is open.
        r.b.link->hooks.call(QStringLiteral("Form21.show"));
        r.b.module->split = split;
        r.send(bytes);
        QCOMPARE(r.log, log);
        QCOMPARE(r.b.link->st.rx_state, 0);
        QCOMPARE(r.windows().size(), 1);
        QVERIFY(r.b.prompter.asked.isEmpty());
    }
}

void TstReplyReceiver::split_reply_is_decoded_once()
{
    Rig r;
    r.b.link->hooks.call(QStringLiteral("Form21.show"));
    const QByteArray payload = H + hex("0E04005012040028D7");
    r.send(hex("D77D0018"));
    r.send(payload.left(10));
    // With the head and only 10 of the 20 payload bytes in, nothing is decoded yet.
    QVERIFY(r.log.isEmpty());
    r.send(payload.mid(10));
    QCOMPARE(r.log, QStringList{"7D " + QString::fromLatin1(payload.toHex(' '))});
    // The payload is stored from the start of rx_buffer, without the 4-byte head.
    QCOMPARE(r.b.link->st.rx_buffer.left(20), payload);
}

void TstReplyReceiver::wake_reply_opens_the_window_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // No Form21.show call is made in this test, so only the 7F wake reply can open the window.
    QTest::newRow("noise and 7F") << hex("00D77F00081F2F3F4F");
    QTest::newRow("dropped length, then 7F") << hex("D77DFFFF") + n935_short_frame(0x7F);
    QTest::newRow("7D with trailer, then 7F") << n935_item_reply(0x7D, hex("12040028"), true) + n935_short_frame(0x7F);
}

void TstReplyReceiver::wake_reply_opens_the_window()
{
    QFETCH(QByteArray, bytes);
    for (bool split : {false, true}) {
        Rig r;
        r.b.module->split = split;
        r.send(bytes);
        QCOMPARE(r.windows().size(), 1);
        // Opening the window from a reply must leave the N935 parser in place and the port open.
        QCOMPARE(r.b.link->st.rx_parser, int(rx_n935_link));
        QVERIFY(r.b.link->MSComm1.PortOpen());
        QCOMPARE(r.b.link->st.rx_state, 0);
        // a second wake reply shows the same window, not another one
        Form21* first = r.windows().value(0);
        r.send(n935_short_frame(0x7F));
        // Compares the pointer list, so a new Form21 in place of the first would fail.
        QCOMPARE(r.windows(), QList<Form21*>{first});
    }
}

void TstReplyReceiver::replies_after_the_close_box_touch_nothing()
{
    Rig r;
    r.b.link->hooks.call(QStringLiteral("Form21.show"));
    QPointer<Form21> w = r.windows().value(0);
    QVERIFY(w);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    // The tester's frame offers a close box only, with no minimize or maximize.
    QVERIFY(frame->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    frame->close();
    settle();
    QVERIFY(r.windows().isEmpty());
    // With the window closed, every kind of reply is read and thrown away: nothing is logged, no
    // window appears and the state returns to 0.
    r.send(n935_item_reply(0x7D, hex("12040028"), true) + n935_item_reply(0x7A, hex("FF0301"))
           + n935_item_reply(0x77, hex("800413")) + n935_short_frame(0x7E));
    QVERIFY(r.log.isEmpty());
    QVERIFY(r.windows().isEmpty());
    QCOMPARE(r.b.link->st.rx_state, 0);
    // A wake reply reopens the window, and decoding resumes for the 7A that follows.
    r.send(n935_short_frame(0x7F));
    QCOMPARE(r.windows().size(), 1);
    r.send(n935_item_reply(0x7A, hex("FF0301")));
    QCOMPARE(r.log, QStringList{"7A 01"});
}

void TstReplyReceiver::payload_fills_rx_buffer_to_its_last_byte()
{
    Rig r;
    r.b.link->hooks.call(QStringLiteral("Form21.show"));
    // Filling with 0x55 shows any byte the receiver failed to write.
    r.b.link->st.rx_buffer.fill('\x55');
    // length 1005: a payload of 1001 bytes, the whole buffer
    QByteArray payload(1001, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i % 251);
    r.send(hex("D77D03ED") + payload);
    QCOMPARE(r.log.size(), 1);
    QCOMPARE(r.b.link->st.rx_buffer, payload);
    // length 1006 is refused at once; a shorter payload leaves the bytes behind it as they were
    r.log.clear();
    // 0x03EE = 1006 is one past the limit, so that head is dropped. The next frame's 15-byte
    // payload overwrites only the start of the buffer.
    r.send(hex("D77D03EE") + n935_item_reply(0x7D, hex("12040028")));
    QCOMPARE(r.log.size(), 1);
    QCOMPARE(r.b.link->st.rx_buffer.size(), 1001);
    QCOMPARE(r.b.link->st.rx_buffer.left(15), H + hex("12040028"));
    QCOMPARE(r.b.link->st.rx_buffer.mid(15), payload.mid(15));
}

QTEST_MAIN(TstReplyReceiver)
#include "tst_reply_receiver.moc"
