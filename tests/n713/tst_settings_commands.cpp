// The N713 settings command set as plain functions: frames, set data, reply texts, read-back steps.
#include "n713/n713_settings_commands.h"
#include "n713/n713_settings_defaults.h"
#include "n713/preamble_frame.h"

#include <QTest>

using namespace n713;

namespace {
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}
// Prepends the fixed eight-byte prefix that every frame built by the command functions starts
// with, so each expected frame is written as prefix, command byte, a second byte (01 in set
// frames, 03 or 02 in queries) and data; P("A302") is eight prefix bytes, A3 and 02, ten bytes in
// all.
QByteArray P(const char* h)
{
    return hex("1F2F3F4F5F6F7F8F") + hex(h);
}
}  // namespace

// Each slot ending in _data feeds rows to the slot of the same name without that suffix, and
// QtTest runs that slot once per row.
class TstSettingsCommands : public QObject {
    Q_OBJECT
private slots:
    void queries_are_ten_bytes_data();
    void queries_are_ten_bytes();
    void set_frames_data();
    void set_frames();
    void short_boxes_are_refused_data();
    void short_boxes_are_refused();
    void restart_counts_data();
    void restart_counts();
    void delay_units_round_half_to_even_data();
    void delay_units_round_half_to_even();
    void delay_texts_data();
    void delay_texts();
    void reply_texts();
    void flag_texts_take_any_nonzero_as_one();
    void balance_texts_data();
    void balance_texts();
    void balance_counts_must_fit_a_byte();
    void leading_numbers_data();
    void leading_numbers();
    void reply_lengths_of_the_settings_parser();
    void read_back_steps();
    void default_password_setting();
    void phone_slot_frames();
};

void TstSettingsCommands::queries_are_ten_bytes_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("frame");
    // The restart-time query is the one row here whose second byte is 02 instead of 03;
    // balance_query_frame, checked in the test, also uses 02.
    QTest::newRow("restart time asks with 02") << int(cmd_restart_time) << P("A302");
    QTest::newRow("balance number") << int(cmd_balance_number) << P("C603");
    QTest::newRow("version") << int(cmd_version) << P("EC03");
    QTest::newRow("power saving") << int(cmd_power_saving) << P("D303");
}

void TstSettingsCommands::queries_are_ten_bytes()
{
    QFETCH(int, command);
    QFETCH(QByteArray, frame);
    QCOMPARE(settings_query_frame(static_cast<quint8>(command)), frame);
    // Eight prefix bytes plus command and query byte give the fixed size of ten.
    QCOMPARE(settings_query_frame(static_cast<quint8>(command)).size(), 10);
    // Checked on every row although it does not depend on the row.
    QCOMPARE(balance_query_frame(), P("C802"));
}

void TstSettingsCommands::set_frames_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("password flag yes") << settings_set_frame(cmd_password_flag, hex("01")) << P("A10101");
    // The colons are dropped and the hex pairs packed, so "5A:1C:B4:08:" becomes 5A 1C B4 08 after
    // F1 01.
    QTest::newRow("sms password") << settings_set_frame(cmd_sms_password, *sms_password_data("5A:1C:B4:08:"))
                                  << P("F1015A1CB408");
    QTest::newRow("password without last colon") << settings_set_frame(cmd_sms_password, *sms_password_data("5A:1C:B4:08"))
                                                 << P("F1015A1CB408");
    // The first digit of the 11-digit number is not sent: the data is 01 followed by the other ten
    // digits packed two per byte, which the next row shows by giving 9 as the first digit and
    // getting the same frame.
    QTest::newRow("receiver number") << settings_set_frame(cmd_receiver_number, *receiver_number_data("12345678901"))
                                     << P("A201012345678901");
    QTest::newRow("receiver number not starting with 1")
        << settings_set_frame(cmd_receiver_number, *receiver_number_data("92345678901")) << P("A201012345678901");
    QTest::newRow("passive address") << settings_set_frame(cmd_passive_address, *passive_address_data("0A:1B:"))
                                     << P("E2010A1B");
    // A character that is not a hex digit counts as 0, so "0G" packs to 00 and "x1" to 01.
    QTest::newRow("non-hex characters count 0") << settings_set_frame(cmd_passive_address, *passive_address_data("0G:x1:"))
                                                << P("E2010001");
    QTest::newRow("115200bps") << settings_set_frame(cmd_baud_rate, QByteArray(1, char(baud_code_of("115200bps"))))
                               << P("F2010B");
    QTest::newRow("1200bps") << settings_set_frame(cmd_baud_rate, QByteArray(1, char(baud_code_of("1200bps"))))
                             << P("F20103");
    QTest::newRow("typed 300bps gives 00") << settings_set_frame(cmd_baud_rate, QByteArray(1, char(baud_code_of("300bps"))))
                                           << P("F20100");
    // restart_time_data carries the count of 0.005 s units as four big-endian bytes: 3600 s is
    // 720000 units, 000AFC80.
    QTest::newRow("restart 3600 s") << settings_set_frame(cmd_restart_time, restart_time_data(3600)) << P("A301000AFC80");
    QTest::newRow("restart 600 s") << settings_set_frame(cmd_restart_time, restart_time_data(600)) << P("A3010001D4C0");
    QTest::newRow("restart 10737418 s") << settings_set_frame(cmd_restart_time, restart_time_data(10737418))
                                        << P("A3017FFFFFD0");
    // 16777215 s is 3355443000 units, C7FFFF38, above the largest signed 32-bit value, so the
    // count must be handled as unsigned; 10737418 s above gives 2147483600, 7FFFFFD0, just under
    // that limit.
    QTest::newRow("restart 16777215 s, unsigned") << settings_set_frame(cmd_restart_time, restart_time_data(16777215))
                                                  << P("A301C7FFFF38");
    // wake_mode_data sends 00 for false and 01 for true, each followed by three zero bytes.
    QTest::newRow("wake mode 1") << settings_set_frame(cmd_wake_mode, wake_mode_data(false)) << P("DB0100000000");
    QTest::newRow("wake mode 2") << settings_set_frame(cmd_wake_mode, wake_mode_data(true)) << P("DB0101000000");
    // Both delays go out as 16-bit big-endian counts of 400 ms: 1000 ms is 2.5 units and rounds to
    // 2 (0002), 10000 ms is 25 (0019).
    QTest::newRow("wake delays") << settings_set_frame(cmd_wake_delays, wake_delay_data(1000, 10000)) << P("D20100020019");
    // The balance number is its digit count followed by the digits packed two per byte, an odd
    // count padded with F: "10086" gives 05 10 08 6F.
    QTest::newRow("balance number 10086") << settings_set_frame(cmd_balance_number, *balance_number_data("10086"))
                                          << P("C6010510086F");
    QTest::newRow("balance number even") << settings_set_frame(cmd_balance_number, *balance_number_data("1234"))
                                         << P("C601041234");
    QTest::newRow("balance number empty") << settings_set_frame(cmd_balance_number, *balance_number_data(""))
                                          << P("C60100");
    // Balance content is its character count followed by the Latin-1 bytes of the text, so é is
    // the single byte E9.
    QTest::newRow("balance content YE") << settings_set_frame(cmd_balance_content, *balance_content_data("YE"))
                                        << P("C701025945");
    QTest::newRow("balance content empty") << settings_set_frame(cmd_balance_content, *balance_content_data(""))
                                           << P("C70100");
    QTest::newRow("balance content latin-1") << settings_set_frame(cmd_balance_content, *balance_content_data(u8"é"))
                                             << P("C70101E9");
}

void TstSettingsCommands::set_frames()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, frame);
    // Spaced hex text is compared so that a failure shows which byte differs.
    QCOMPARE(built.toHex(' '), frame.toHex(' '));
}

void TstSettingsCommands::short_boxes_are_refused_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // 0 password, 1 receiver number, 2 passive address
    QTest::newRow("password 10 chars") << 0 << "5A:1C:B4:0" << false;
    QTest::newRow("password empty") << 0 << "" << false;
    // Eleven characters, four pairs without the last colon, are accepted as twelve are in
    // set_frames; ten or none are refused.
    QTest::newRow("password 11 chars") << 0 << "5A:1C:B4:08" << true;
    // The receiver number needs 11 digits; ten are refused.
    QTest::newRow("number 10 digits") << 1 << "1234567890" << false;
    QTest::newRow("number 11 digits") << 1 << "12345678901" << true;
    // The passive address must be exactly six characters: five and seven are both refused.
    QTest::newRow("address 5 chars") << 2 << "0A:1B" << false;
    QTest::newRow("address 6 chars") << 2 << "0A:1B:" << true;
    QTest::newRow("address 7 chars") << 2 << "0A:1B:C" << false;
}

void TstSettingsCommands::short_boxes_are_refused()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // An empty optional marks refused input; only whether data came back is checked.
    const std::optional<QByteArray> data = which == 0   ? sms_password_data(text)
                                           : which == 1 ? receiver_number_data(text)
                                                        : passive_address_data(text);
    QCOMPARE(data.has_value(), accepted);
}

void TstSettingsCommands::restart_counts_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<quint32>("count");
    // restart_count divides seconds by 0.005: 3600 / 0.005 = 720000.
    QTest::newRow("3600") << 3600.0 << quint32(720000);
    QTest::newRow("600") << 600.0 << quint32(120000);
    QTest::newRow("0") << 0.0 << quint32(0);
    // 0.0025 s is half a unit and goes down to 0, while 0.0075 s, one and a half units, goes up to
    // 2: ties round to the even count.
    QTest::newRow("half a unit rounds to even") << 0.0025 << quint32(0);
    QTest::newRow("one and a half units") << 0.0075 << quint32(2);
    // 16777215 / 0.005 = 3355443000, which still fits a quint32.
    QTest::newRow("largest box value") << 16777215.0 << quint32(3355443000u);
}

void TstSettingsCommands::restart_counts()
{
    QFETCH(double, seconds);
    QFETCH(quint32, count);
    QCOMPARE(restart_count(seconds), count);
}

void TstSettingsCommands::delay_units_round_half_to_even_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<int>("units");
    // delay_units divides milliseconds by 400 and rounds ties to even: 1000 is 2.5 giving 2, 1400
    // is 3.5 giving 4, 600 is 1.5 giving 2, 200 is 0.5 giving 0.
    QTest::newRow("1000") << 1000.0 << 2;
    QTest::newRow("1400") << 1400.0 << 4;
    QTest::newRow("600") << 600.0 << 2;
    QTest::newRow("200") << 200.0 << 0;
    QTest::newRow("10000") << 10000.0 << 25;
    QTest::newRow("0") << 0.0 << 0;
    // 65535 / 400 = 163.8, no tie, so it rounds to 164.
    QTest::newRow("65535") << 65535.0 << 164;
}

void TstSettingsCommands::delay_units_round_half_to_even()
{
    QFETCH(double, ms);
    QFETCH(int, units);
    QCOMPARE(int(delay_units(ms)), units);
}

void TstSettingsCommands::delay_texts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0";
    // delay_text shows the count times 0.4 seconds with no zero before the point and no trailing
    // .0: 1 gives .4, 5 gives 2.
    QTest::newRow("1") << 1 << ".4";
    QTest::newRow("2") << 2 << ".8";
    QTest::newRow("3") << 3 << "1.2";
    QTest::newRow("5") << 5 << "2";
    QTest::newRow("25") << 25 << "10";
    QTest::newRow("7") << 7 << "2.8";
    // 65535 × 0.4 = 26214 exactly, so the largest count prints as a whole number.
    QTest::newRow("65535") << 65535 << "26214";
}

void TstSettingsCommands::delay_texts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(delay_text(static_cast<quint16>(count)), text);
}

void TstSettingsCommands::reply_texts()
{
    // Each reply decoder skips the reply's first byte: 00 5A 1C B4 08 shows as "5A:1C:B4:08:".
    QCOMPARE(sms_password_text(hex("005A1CB408")), QStringLiteral("5A:1C:B4:08:"));
    QCOMPARE(receiver_number_text(hex("00012345678901")), QStringLiteral("12345678901"));
    // A lead byte of 09 still reads back with 1 as the number's first digit.
    QCOMPARE(receiver_number_text(hex("00092345678901")), QStringLiteral("12345678901"));
    QCOMPARE(passive_address_text(hex("000A1B")), QStringLiteral("0A:1B:"));
    // The first text is the four count bytes in spaced hex; the second names the same bytes as a
    // count of 0.005 s.
    QCOMPARE(restart_time_texts(hex("00000AFC80")).first, QStringLiteral("00 0A FC 80"));
    QCOMPARE(restart_time_texts(hex("00000AFC80")).second, QStringLiteral("(000AFC80) * 0.005 s"));
    QCOMPARE(restart_time_texts(hex("0000000000")).second, QStringLiteral("(00000000) * 0.005 s"));
    QCOMPARE(restart_time_texts(hex("00FFFFFFFF")).first, QStringLiteral("FF FF FF FF"));
    // Two big-endian counts of 0.4 s joined by three blanks: 0002 gives .8s and 0019 gives 10s.
    QCOMPARE(wake_delay_text(hex("0000020019")), QStringLiteral(".8s   10s"));
    QCOMPARE(wake_delay_text(hex("0000000000")), QStringLiteral("0s   0s"));
    QCOMPARE(wake_delay_text(hex("0000010003")), QStringLiteral(".4s   1.2s"));
    QCOMPARE(wake_delay_text(hex("00FFFFFFFF")), QStringLiteral("26214s   26214s"));
    // The three fields after the first byte print in decimal and the last byte is named by
    // address_type_text: 02, 00 and 01 give the three names shown.
    QCOMPARE(address_field_texts(hex("0003040A02")), (QStringList{"3", "4", "10", "BCD码"}));
    QCOMPARE(address_field_texts(hex("0000000000")), (QStringList{"0", "0", "0", "ASCII"}));
    QCOMPARE(address_field_texts(hex("00FFFFFF01")), (QStringList{"255", "255", "255", "十六进制"}));
    // Codes 03, 04 and FF all get the same name.
    for (const char* type : {"03", "04", "FF"})
        QCOMPARE(address_type_text(static_cast<quint8>(hex(type)[0])), QStringLiteral("Q73模式"));
    // The text after the first byte is trimmed of blanks at both ends.
    QCOMPARE(version_text(QByteArray(1, '\0') + QByteArray("  V1.2 beta ")), QStringLiteral("V1.2 beta"));
    QCOMPARE(version_text(QByteArray(1, '\0') + QByteArray("N713V20.1AB")), QStringLiteral("N713V20.1AB"));
    QCOMPARE(power_saving_text(0), QStringLiteral("无省电"));
    QCOMPARE(power_saving_text(2), QStringLiteral("有省电"));
    QCOMPARE(balance_type_text(0), QStringLiteral("7位"));
    // Decoders never read past a short array.
    QCOMPARE(receiver_number_text(QByteArray()), QStringLiteral("10000000000"));
    // Missing bytes read as zero: one byte gives four 00 pairs, and an empty reply above gives a
    // number of 1 followed by ten zeros.
    QCOMPARE(sms_password_text(hex("00")), QStringLiteral("00:00:00:00:"));
    // The masked password text must not show asterisks.
    QVERIFY(!masked_password_text().contains(QLatin1Char('*')));
}

void TstSettingsCommands::flag_texts_take_any_nonzero_as_one()
{
    // 1, 2, 0x80 and 0xFF all give the set text from every flag decoder, so the decoders test for
    // nonzero rather than for 1.
    for (quint8 v : {quint8(1), quint8(2), quint8(0x80), quint8(0xFF)}) {
        QCOMPARE(password_flag_text(v), QStringLiteral("有密码"));
        QCOMPARE(work_form_text(v), QStringLiteral("主动方式"));
        QCOMPARE(transfer_format_text(v), QStringLiteral("格式传输"));
        QCOMPARE(wake_mode_text(v), QStringLiteral("模式2"));
        QCOMPARE(balance_type_text(v), QStringLiteral("8位"));
    }
    // Only zero gives the other text; balance_type_text of 0 is checked in reply_texts.
    QCOMPARE(password_flag_text(0), QStringLiteral("无密码"));
    QCOMPARE(work_form_text(0), QStringLiteral("被动方式"));
    QCOMPARE(transfer_format_text(0), QStringLiteral("透明传输"));
    QCOMPARE(wake_mode_text(0), QStringLiteral("模式1"));
}

void TstSettingsCommands::balance_texts_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("text");
    // balance_tail_length is the packed size of the digits, rounded up: 5 digits need 3 bytes, 11
    // need 6, 4 need 2 and 0 none.
    QTest::newRow("10086") << 5 << hex("10086F") << "10086";
    QTest::newRow("none") << 0 << QByteArray() << "";
    QTest::newRow("eleven digits") << 11 << hex("13800138000F") << "13800138000";
    // An even count needs no F pad.
    QTest::newRow("even count") << 4 << hex("1234") << "1234";
}

void TstSettingsCommands::balance_texts()
{
    QFETCH(int, digits);
    QFETCH(QByteArray, tail);
    QFETCH(QString, text);
    QCOMPARE(balance_tail_length(static_cast<quint8>(digits)), tail.size());
    QCOMPARE(balance_number_text(static_cast<quint8>(digits), tail), text);
    // These two checks do not depend on the row.
    QCOMPARE(balance_content_text(hex("5945")), QStringLiteral("YE"));
    QCOMPARE(balance_content_text(hex("E9")), QString::fromUtf8(u8"é"));
}

void TstSettingsCommands::balance_counts_must_fit_a_byte()
{
    // 255 digits pack into 128 bytes, the last half padded, plus one count byte; 256 cannot be
    // counted in one byte and is refused.
    QVERIFY(balance_number_data(QString(255, '1')).has_value());
    QCOMPARE(balance_number_data(QString(255, '1'))->size(), 1 + 128);
    QVERIFY(!balance_number_data(QString(256, '1')).has_value());
    QVERIFY(balance_content_data(QString(255, 'a')).has_value());
    QVERIFY(!balance_content_data(QString(256, 'a')).has_value());
    // Text that cannot be written in Latin-1 is refused.
    QVERIFY(!balance_content_data(QStringLiteral("余额")).has_value());
}

void TstSettingsCommands::leading_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // leading_number reads the number at the start of the text after blanks and stops at the first
    // character that cannot continue it; no number gives 0.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("digits") << "65535" << 65535.0;
    QTest::newRow("blanks first") << "  12" << 12.0;
    QTest::newRow("stops at a letter") << "12ab3" << 12.0;
    QTest::newRow("decimal point") << "1.5" << 1.5;
    QTest::newRow("no number") << "abc" << 0.0;
    // A leading sign is kept.
    QTest::newRow("sign") << "-3" << -3.0;
}

void TstSettingsCommands::leading_numbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(leading_number(text), value);
}

void TstSettingsCommands::reply_lengths_of_the_settings_parser()
{
    // Each entry pairs a command byte with the reply length the settings parser expects for it; -1
    // means the parser does not handle that command.
    const struct {
        quint8 command;
        int length;
    } table[] = {{0xFD, 1},  {0xF8, 2}, {0xF9, 2}, {0xA2, 7}, {0xA1, 2}, {0xF1, 5}, {0xEC, 12},
                 {0xE2, 3},  {0xF2, 2}, {0xA3, 5}, {0xFB, 2}, {0xE1, 5}, {0xD3, 2}, {0xD2, 5},
                 {0xD4, 1},  {0xDB, 2}, {0xC5, 2}, {0xC6, 2}, {0xC7, 2}, {0xC8, -1}, {0xD1, -1},
                 {0xD6, -1}, {0xFE, -1}, {0x00, -1}};
    for (const auto& e : table)
        QCOMPARE(settings_reply_length(e.command), e.length);
}

void TstSettingsCommands::read_back_steps()
{
    // Each read-back step maps to one query frame; the steps run 0, 200, 201, 202 and then 1
    // upward, as the moves table below shows.
    const struct {
        int step;
        const char* frame;
    } queries[] = {{0, "EC03"},  {200, "C503"}, {201, "C603"}, {202, "C703"}, {1, "A302"},  {2, "A103"},
                   {3, "F103"},  {4, "F803"},   {5, "E203"},   {6, "F903"},   {7, "FB03"},  {8, "A203"},
                   {9, "E103"},  {10, "D303"},  {11, "D203"},  {12, "DB03"}};
    for (const auto& q : queries)
        QCOMPARE(n713_query_frame(q.step).value_or(QByteArray()), P(q.frame));
    // 13 and 100 are steps that moves lead to, yet they have no frame; the other values fall
    // outside the numbered steps.
    for (int none : {13, 100, -1, 199, 203, 14})
        QVERIFY(!n713_query_frame(none).has_value());

    // n713_next_query_step picks the step after a reply from its command and value: a password
    // flag (A1) of 1 leads to step 3, which queries the password, and 0 skips to 4; F8, F9, FB and
    // D3 likewise branch on their values, and commands outside the read-back give -1.
    const struct {
        quint8 command;
        quint8 value;
        int next;
    } moves[] = {{0xEC, 0, 200}, {0xC5, 1, 201}, {0xC6, 0, 202}, {0xC7, 0, 1},  {0xA3, 0, 2},   {0xA1, 1, 3},
                 {0xA1, 0, 4},   {0xF1, 0, 4},   {0xF8, 1, 6},   {0xF8, 0, 5},  {0xE2, 0, 6},   {0xF9, 2, 10},
                 {0xF9, 0, 7},   {0xFB, 1, 8},   {0xFB, 0, 9},   {0xA2, 0, 10}, {0xE1, 0, 10},  {0xD3, 2, 11},
                 {0xD3, 0, 100}, {0xD2, 0, 12},  {0xDB, 1, 13},  {0xFD, 1, -1}, {0xF2, 6, -1},  {0xD4, 1, -1}};
    for (const auto& m : moves)
        QCOMPARE(n713_next_query_step(m.command, m.value), m.next);
}

void TstSettingsCommands::default_password_setting()
{
    // Without the environment variable the built-in default applies.
    qunsetenv("NMODTOOL_SMS_PASSWORD");
    QCOMPARE(default_sms_password(), QStringLiteral("5A:1C:B4:08:"));
    qputenv("NMODTOOL_SMS_PASSWORD", "01:02:0a:FF:");
    // A value of four hex pairs with colons is used, upper-cased.
    QCOMPARE(default_sms_password(), QStringLiteral("01:02:0A:FF:"));
    qputenv("NMODTOOL_SMS_PASSWORD", "010203");  // not four bytes of hex text: the default stays
    QCOMPARE(default_sms_password(), QStringLiteral("5A:1C:B4:08:"));
    // Cleared so that no later test sees the value.
    qunsetenv("NMODTOOL_SMS_PASSWORD");
}

void TstSettingsCommands::phone_slot_frames()
{
    // The write frame is D4 02, the slot address twice, the number as 01 plus ten packed digits,
    // then a two-byte CRC over the 20 bytes before it.
    QCOMPARE(phone_slot_write_frame("00:01:", "12345678901").toHex(' '),
             P("D40200010001" "012345678901" "7602").toHex(' '));
    QCOMPARE(phone_slot_write_frame("00:01:", "FFFFFFFFFFF").toHex(' '), P("D40200010001" "FFFFFFFFFFFF" "B118").toHex(' '));
    // The first digit is not sent: 01 stands for it whatever it is.
    QCOMPARE(phone_slot_write_frame("00:01:", "92345678901").mid(14, 6), hex("012345678901"));
    // The read frame is D4 01 and the high and low address bytes given twice.
    QCOMPARE(phone_slot_read_frame(0x00, 0x05), P("D40100050005"));
    QCOMPARE(phone_slot_read_frame(0x01, 0x2C), P("D401012C012C"));
    QCOMPARE(phone_slot_read_frame(0x01, 0x00), P("D40101000100"));

    // A reply is 22 bytes: 20 laid out as above, then the CRC.
    const QByteArray reply = P("D40100050005" "012345678901" "0E46");
    QVERIFY(phone_slot_reply_valid(reply));
    QCOMPARE(phone_slot_number_text(reply), QStringLiteral("12345678901"));
    QCOMPARE(phone_slot_address_text(0x00, 0x05), QStringLiteral("00:05:"));
    QByteArray swapped = reply;
    // Swapping the two CRC bytes must fail the check, so the CRC's byte order matters.
    std::swap(swapped[20], swapped[21]);
    QVERIFY(!phone_slot_reply_valid(swapped));
    // 21 bytes cannot hold the whole CRC and are refused.
    QVERIFY(!phone_slot_reply_valid(reply.left(21)));
    QByteArray empty = P("D40100070007" "FFFFFFFFFFFF");
    // crc16_modbus over the first 20 bytes; its two bytes are appended in reverse order, matching
    // the order the frames above carry.
    const QByteArray crc = crc16_modbus(empty, 20);
    empty.append(crc[1]).append(crc[0]);
    QVERIFY(phone_slot_reply_valid(empty));
    // An all-FF number reads back as the empty-slot text.
    QCOMPARE(phone_slot_number_text(empty), empty_slot_text());
}

QTEST_GUILESS_MAIN(TstSettingsCommands)
#include "tst_settings_commands.moc"
