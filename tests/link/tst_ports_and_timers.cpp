// Port names and the COM numbering of Linux devices; the window timers on the manual clock.
#include "shell/link/port_list.h"
#include "shell/link/vb_timer.h"
#include "support/manual_clock.h"

#include <QTest>

class PortsAndTimersTest : public QObject {
    Q_OBJECT
private slots:
    void port_number_from_name_data();
    void port_number_from_name();
    void devices_get_fixed_com_numbers();
    void override_list_keeps_its_order_and_refuses_junk();
    void empty_list_holds_one_empty_name();
    void timer_ticks_every_interval_while_enabled();
    void interval_zero_never_ticks_and_new_interval_restarts();
    void handler_may_change_its_own_interval();
    void tick_does_not_reenter_its_handler();
};

// Names up to COM40 give their number. COM41, lower case, a leading blank, a leading zero, an
// empty name and a device path all give 0.
void PortsAndTimersTest::port_number_from_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addRow("COM1") << "COM1" << 1;
    QTest::addRow("COM38") << "COM38" << 38;
    QTest::addRow("COM40") << "COM40" << 40;
    QTest::addRow("COM41") << "COM41" << 0;
    QTest::addRow("lower case") << "com3" << 0;
    QTest::addRow("leading blank") << " COM3" << 0;
    QTest::addRow("COM03") << "COM03" << 0;
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("a path") << "/dev/ttyS0" << 0;
}

void PortsAndTimersTest::port_number_from_name()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(::port_number_from_name(name), number);
}

void PortsAndTimersTest::devices_get_fixed_com_numbers()
{
    // The first four devices get fixed numbers. /dev/ttyS0 and /dev/ttyS2 become COM1 and COM3,
    // one above the device number, and the USB and ACM devices get COM17 and COM34.
    const QList<PortEntry> e = assign_com_numbers(
        {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyACM1", "/dev/ttyAMA0", "/dev/ttyS99"});
    QCOMPARE(e.size(), 6);
    QCOMPARE(e[0].name, QStringLiteral("COM17"));
    QCOMPARE(e[1].name, QStringLiteral("COM1"));
    QCOMPARE(e[2].name, QStringLiteral("COM3"));
    QCOMPARE(e[3].name, QStringLiteral("COM34"));
    // outside the rule: the lowest free numbers, in enumeration order
    QCOMPARE(e[4].name, QStringLiteral("COM2"));
    QCOMPARE(e[5].name, QStringLiteral("COM4"));
    QCOMPARE(e[5].device, QStringLiteral("/dev/ttyS99"));
}

void PortsAndTimersTest::override_list_keeps_its_order_and_refuses_junk()
{
    // Entries are comma-separated NAME=path pairs, and blanks around an entry don't matter. COM41,
    // a relative path and "junk" are refused. The second COM3 is dropped, so the first one stays,
    // and the kept entries keep their order.
    const QList<PortEntry> e = parse_port_override(
        "COM3=/dev/pts/5, COM1=/dev/ttyUSB0,COM41=/dev/x,COM2=relative/path,junk,COM3=/dev/pts/9");
    QCOMPARE(e.size(), 2);
    QCOMPARE(e[0].name, QStringLiteral("COM3"));
    QCOMPARE(e[0].device, QStringLiteral("/dev/pts/5"));
    QCOMPARE(e[1].name, QStringLiteral("COM1"));
    QCOMPARE(port_names(e), (QStringList{"COM3", "COM1"}));
}

void PortsAndTimersTest::empty_list_holds_one_empty_name()
{
    // With no ports, the list still holds one empty name rather than being empty.
    QCOMPARE(port_names({}), QStringList{QString()});
}

// The timer is created disabled with a 100 ms interval, so nothing ticks in the first 500 ms.
// Counting starts when it is enabled at 500, so ticks come at 600, 700 and 800. Disabling it stops
// them.
void PortsAndTimersTest::timer_ticks_every_interval_while_enabled()
{
    ManualClock clock;
    VbTimer t(clock, "T", 100, false);
    QList<qint64> ticks;
    connect(&t, &VbTimer::Timer, [&] { ticks << clock.now_ms(); });
    clock.advance(500);
    QVERIFY(ticks.isEmpty());
    t.setEnabled(true);
    clock.advance(350);
    QCOMPARE(ticks, (QList<qint64>{600, 700, 800}));
    t.setEnabled(false);
    clock.advance(1000);
    QCOMPARE(ticks.size(), 3);
}

// An interval of 0 never ticks, even while enabled. Setting the same interval again at 1050
// restarts the count, so the tick comes at 1150, not 1100.
void PortsAndTimersTest::interval_zero_never_ticks_and_new_interval_restarts()
{
    ManualClock clock;
    VbTimer t(clock, "T", 0, true);
    QList<qint64> ticks;
    connect(&t, &VbTimer::Timer, [&] { ticks << clock.now_ms(); });
    clock.advance(1000);
    QVERIFY(ticks.isEmpty());
    t.setInterval(100);
    clock.advance(50);
    t.setInterval(100);  // restarts the count
    clock.advance(120);
    QCOMPARE(ticks, QList<qint64>{1150});
    QCOMPARE(t.Interval(), 100);
}

// The handler disables the timer, sets 1000 ms and enables it again on every tick. The next tick
// therefore comes a full 1000 ms later: 100, 1100, 2100.
void PortsAndTimersTest::handler_may_change_its_own_interval()
{
    ManualClock clock;
    VbTimer t(clock, "T", 100, true);
    QList<qint64> ticks;
    connect(&t, &VbTimer::Timer, [&] {
        ticks << clock.now_ms();
        t.setEnabled(false);
        t.setInterval(1000);
        t.setEnabled(true);
    });
    clock.advance(2200);
    QCOMPARE(ticks, (QList<qint64>{100, 1100, 2100}));
}

// The first handler run advances the clock by 250 ms inside itself. The handler is not entered
// again from within, so the depth stays 1. The ticks due meanwhile are not delivered later as a
// burst: the next 100 ms brings exactly one tick.
void PortsAndTimersTest::tick_does_not_reenter_its_handler()
{
    ManualClock clock;
    VbTimer t(clock, "T", 100, true);
    int depth = 0, max_depth = 0, ticks = 0;
    connect(&t, &VbTimer::Timer, [&] {
        ++ticks;
        ++depth;
        max_depth = qMax(max_depth, depth);
        if (ticks == 1)
            clock.advance(250);  // time passes inside the handler (a box is open)
        --depth;
    });
    clock.advance(100);
    QCOMPARE(max_depth, 1);
    QCOMPARE(ticks, 1);
    clock.advance(100);
    QCOMPARE(ticks, 2);
}

QTEST_MAIN(PortsAndTimersTest)
#include "tst_ports_and_timers.moc"
