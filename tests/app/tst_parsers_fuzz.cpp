// Every receive parser takes whatever the line delivers: random bytes mixed with pieces of real frames,
// with its window open and after it was closed, while time passes. Nothing may crash or hang.
#include "support/bench.h"

#include "gprs/register_module.h"
#include "n713/register_module.h"
#include "n846/register_module.h"
#include "n846k/register_module.h"
#include "n935/register_module.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Builds 1 to 4 parts, each picked from six kinds. Kinds 4 and 5 both fall to the default of 1 to
// 40 random bytes, so pure noise is twice as likely as any other kind. The output depends only on
// the generator's state and the parser number.
QByteArray noisy_chunk(QRandomGenerator& rng, int parser)
{
    static const QByteArray preamble = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    static const QByteArray commands = QByteArray::fromHex("FDF8F9ECD6D1DAC5C6C7C8D2D3DBE2E4F2F4F6A2A3D40102FAFCFF");
    QByteArray out;
    const int parts = 1 + static_cast<int>(rng.bounded(4));
    for (int p = 0; p < parts; ++p) {
        switch (rng.bounded(6)) {
        case 0:  // a preamble and a known command with random tail
            out += preamble;
            // commands is indexed one byte at a time, so each pick appends a single command byte
            // after the full preamble.
            out += commands[static_cast<int>(rng.bounded(commands.size()))];
            for (int i = static_cast<int>(rng.bounded(24)); i > 0; --i)
                out += static_cast<char>(rng.bounded(256));
            break;
        case 1:  // a broken preamble
            // bounded(8) yields 0 to 7, so this prefix is always shorter than the 8-byte preamble,
            // and sometimes empty.
            out += preamble.left(static_cast<int>(rng.bounded(8)));
            break;
        case 2:  // data-frame leaders of the communication windows
            out += QByteArray::fromHex("D7") + static_cast<char>(rng.bounded(256));
            // Only these two parsers get bytes after the two-byte leader; every other parser sees
            // just the leader.
            if (parser == rx_n935_link) {  // an N935 reply code and a length, often one it can take
                static const QByteArray codes = QByteArray::fromHex("7F7E7C7A7D77");
                out += codes[static_cast<int>(rng.bounded(codes.size()))];
                // A length of 0 to 4 follows the reply code, then one random byte.
                out += static_cast<char>(rng.bounded(5));
                out += static_cast<char>(rng.bounded(256));
            }
            if (parser == rx_n848_test) {  // an N848 reply code and a few bytes, a domain length among them
                static const QByteArray codes = QByteArray::fromHex("B1F2F3F4ECFD");
                out += codes[static_cast<int>(rng.bounded(codes.size()))];
                for (int i = static_cast<int>(rng.bounded(12)); i > 0; --i)
                    out += static_cast<char>(rng.bounded(256));
            }
            break;
        case 3:
            // Three bytes: a fixed leader and two random ones.
            out += QByteArray::fromHex("21") + static_cast<char>(rng.bounded(256)) + static_cast<char>(rng.bounded(256));
            break;
        default:
            for (int i = 1 + static_cast<int>(rng.bounded(40)); i > 0; --i)
                out += static_cast<char>(rng.bounded(256));
        }
    }
    return out;
}

}  // namespace

class ParsersFuzzTest : public QObject {
    Q_OBJECT
private slots:
    void parser_survives_any_bytes_data();
    void parser_survives_any_bytes();
};

// Each case becomes two rows, one with its window open and one after closing it. A last row with
// parser 0 and no window feeds bytes with nothing open, giving 37 rows in all.
void ParsersFuzzTest::parser_survives_any_bytes_data()
{
    QTest::addColumn<int>("parser");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("close_first");
    const QList<QPair<int, QString>> cases{{rx_n713_settings, "Form17.show"},
                                           {rx_n713_comm, "N713K.show"},
                                           {rx_n846k_settings, "Form15.show"},
                                           {rx_n846k_comm, "Form16.show"},
                                           {rx_n713_handshake, "Form14.show"},
                                           {rx_n713_mode_switch, "Form14.show"},
                                           {rx_n846_passive, "Form8.show"},
                                           {rx_n846_formatted, "Form8.show"},
                                           {rx_n846_transparent, "Form8.show"},
                                           {rx_n846_refresh, "Form8.show"},
                                           {rx_n935_link, "Form21.show"},
                                           {rx_n848_test, "Form13.show"},
                                           {rx_n847_settings, "Form4.show"},
                                           {rx_n846_settings, "Form1.show"},
                                           {rx_n847_data, "Form4.show"},
                                           {rx_alarm_terminal, "Form23.show"},
                                           {rx_n846_handshake, "Form5.show"},
                                           {rx_n846_rehandshake, "Form5.show"}};
    for (const auto& c : cases) {
        QTest::addRow("%d with %s open", c.first, qPrintable(c.second)) << c.first << c.second << false;
        QTest::addRow("%d after %s closed", c.first, qPrintable(c.second)) << c.first << c.second << true;
    }
    QTest::addRow("no parser") << 0 << QString() << false;
}

void ParsersFuzzTest::parser_survives_any_bytes()
{
    QFETCH(int, parser);
    QFETCH(QString, window);
    QFETCH(bool, close_first);

    // Two seeds per row, each on a fresh Bench, so no state carries from one run to the next.
    for (quint32 seed : {1u, 2u}) {
        Bench b;
        MainWindow& mw = b.make_main();
        n846::register_module(*b.link);
        n846k::register_module(*b.link);
        n713::register_module(*b.link);
        n935::register_module(*b.link);
        gprs::register_module(*b.link);
        QVERIFY(b.open());
        // The seed mixes the run seed with the parser number, so each row has its own reproducible
        // stream; seed 2 with parser 5 gives 15843.
        QRandomGenerator rng(seed * 7919u + static_cast<quint32>(parser));
        // Seed 1 sets work_mode 1, transfer_format 0, short_length_firmware -1 and
        // passive_request_kind 2. Seed 2 sets 0, 1, 0 and 3, so each state flag is tried both
        // ways.
        b.link->st.work_mode = static_cast<quint8>(seed & 1);
        b.link->st.transfer_format = static_cast<quint8>((seed >> 1) & 1);
        b.link->st.mode_option_3 = -1;
        b.link->st.short_length_firmware = (seed & 1) ? -1 : 0;
        b.link->st.passive_request_kind = static_cast<int>(seed) + 1;

        auto feed = [&] {
            // Set when feeding starts, after the window has been opened or closed, so the row's
            // parser is the one routed when bytes arrive.
            b.link->st.rx_parser = parser;
            for (int round = 0; round < 60; ++round) {
                // About one round in four sends its chunk split.
                b.module->split = rng.bounded(4) == 0;
                if (parser == rx_n848_test)  // replies are decoded only while a read-back or baud window runs
                    b.link->st.refreshing = rng.bounded(2) == 0;
                b.module->send(noisy_chunk(rng, parser));
                settle();
                // About one round in three, the clock jumps by 0 to 1499 so time-outs can fire
                // between chunks.
                if (rng.bounded(3) == 0)
                    b.clock.advance(static_cast<qint64>(rng.bounded(1500)));
                // a parser left waiting for a long field must not block the next rounds forever
                if (round % 20 == 19)
                    b.link->st.rx_state = 0;
                // Reopens the port if anything closed it, so later rounds still reach the parser.
                if (!b.link->MSComm1.PortOpen())
                    QVERIFY(b.open());
            }
        };

        // Modal windows that open meanwhile (wait boxes) are closed at once.
        bool in_form14 = false;
        // Stands in for running each modal dialog. Every dialog is finished at once unless a
        // branch below returns first.
        b.link->modal_hook = [&](QDialog* d) {
            const bool working_mode =
                d->objectName() == QLatin1String("Form14") || d->objectName() == QLatin1String("Form5");
            // The first Form14 or Form5 dialog in an open-window row runs the whole feed while it
            // is still up. in_form14 keeps this to one run and stops the feed at the end from
            // running a second time.
            if (working_mode && !in_form14 && !close_first) {
                in_form14 = true;
                if (!b.link->MSComm1.PortOpen())
                    b.open();
                feed();
            }
            if (d->objectName() == QLatin1String("Form13")) {
                click(d, QStringLiteral("Command1"));  // COM1 at 9600: the test window opens
                settle();
            }
            if (d->objectName() == QLatin1String("Form4")) {
                // the N847 mode dialog opens its test window on the client-setting tab
                click(d, QStringLiteral("Option2"));
                click(d, QStringLiteral("Command1"));
                // If Command1 already closed the dialog, it is left as it is rather than finished
                // again.
                if (!d->isVisible())
                    return;
            }
            d->done(QDialog::Rejected);  // also windows without a close box
        };

        // Only the no-parser row skips opening a window.
        if (!window.isEmpty()) {
            b.link->hooks.call(window);
            settle();
            if (!b.link->MSComm1.PortOpen())
                QVERIFY(b.open());
            if (close_first) {
                // Closes every MDI child except the start page, so the parser gets bytes after its
                // window has gone.
                for (QMdiSubWindow* sub : mw.mdi()->subWindowList())
                    if (sub->widget() && sub->widget()->objectName() != QLatin1String("Form3"))
                        sub->widget()->close();
                settle();
                if (!b.link->MSComm1.PortOpen())
                    QVERIFY(b.open());
            }
        }
        // Feeds here unless the feed already ran inside a working-mode dialog.
        if (!in_form14)
            feed();
    }
}

QTEST_MAIN(ParsersFuzzTest)
#include "tst_parsers_fuzz.moc"
