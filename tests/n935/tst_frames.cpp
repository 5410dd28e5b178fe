// The N935 link frames: command frames, items and the frames that carry them.
#include "n935/n935_frames.h"

#include <QtTest>

using namespace n935;

namespace {
// With the 4-byte head these 11 bytes make the 15 bytes in front of any item in a TLV frame, so a
// frame's length field is 15 plus its items, plus 1 when a trailer D7 is counted. For example, FB
// with item FF0301 gives 15 + 3 = 18 = 0x12.
const QByteArray H = QByteArray::fromHex("1F2F3F4F4F4F4F4F4F4F4F");  // marker and filler
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}
}  // namespace

class TstFrames : public QObject {
    Q_OBJECT
private slots:
    void command_frames_data();
    void command_frames();
    void tlv_frames_data();
    void tlv_frames();
    void item_lengths_data();
    void item_lengths();
};

void TstFrames::command_frames_data()
{
    QTest::addColumn<int>("command");
    for (int c : {0xF7, 0xFA, 0xFC, 0xFD, 0xFF})
        QTest::addRow("%02X", c) << c;
}

void TstFrames::command_frames()
{
    QFETCH(int, command);
    // A command frame is always 8 bytes: D7, the command, the big-endian length 0x0008, then the
    // first four bytes of the marker. Byte 1 is patched per row so one template covers every
    // command.
    QByteArray expected = hex("D7000008") + hex("1F2F3F4F");
    expected[1] = static_cast<char>(command);
    QCOMPARE(n935_command_frame(static_cast<quint8>(command)).toHex(' '), expected.toHex(' '));
    // The wake frame must equal the command frame for FF.
    QCOMPARE(wake_frame().toHex(' '), QByteArray("d7 ff 00 08 1f 2f 3f 4f"));
}

void TstFrames::tlv_frames_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("FB module type N713, no trailer")
        << 0xFB << hex("FF0301") << hex("D7FB0012") + H + hex("FF0301");
    // FE counts its trailer D7: 15 + 4 + 1 = 20 = 0x14. The FB and F8 rows show that other
    // commands add no trailer.
    QTest::newRow("FE heartbeat 40, trailer counted")
        << 0xFE << hex("12040028") << hex("D7FE0014") + H + hex("12040028D7");
    // With no items FE still carries the trailer, so the length is 15 + 1 = 16 = 0x10.
    QTest::newRow("FE without items") << 0xFE << QByteArray() << hex("D7FE0010") + H + hex("D7");
    // Seven bytes of items: a 4-byte item (tag 80, length 4), then tag 81 with length 3 and the
    // single value byte 07. This gives 15 + 7 = 22 = 0x16.
    const QByteArray numbers = hex("80041234") + hex("8103") + QByteArray(1, '\x07');
    QTest::newRow("F8 call numbers, no trailer") << 0xF8 << numbers << hex("D7F80016") + H + numbers;
    // two items of 150 bytes each: 15 + 300 + 1
    QByteArray big = QByteArray(1, '\x06') + QByteArray(1, '\x96') + QByteArray(148, 'a');
    big += big;
    // The total of 316 = 0x013C is the first row whose high length byte is nonzero, so it checks
    // that both bytes of the length are written.
    QByteArray long_frame = hex("D7FE013C") + H + big + hex("D7");
    QTest::newRow("FE with 300 bytes of items") << 0xFE << big << long_frame;
}

void TstFrames::tlv_frames()
{
    QFETCH(int, command);
    QFETCH(QByteArray, items);
    QFETCH(QByteArray, frame);
    const std::optional<QByteArray> f = tlv_frame(static_cast<quint8>(command), items);
    QVERIFY(f.has_value());
    QCOMPARE(f->toHex(' '), frame.toHex(' '));
    // Bytes 2 and 3, read big-endian, must equal the size of the whole frame for every row.
    QCOMPARE((static_cast<quint8>(f->at(2)) << 8) | static_cast<quint8>(f->at(3)), static_cast<int>(f->size()));
}

void TstFrames::item_lengths_data()
{
    QTest::addColumn<int>("value_size");
    QTest::addColumn<int>("length_byte");  // -1: refused
    // An item's length byte counts the tag, itself and the value, so it is value size + 2. An
    // empty value gives 2.
    QTest::newRow("empty value") << 0 << 2;
    QTest::newRow("byte_number") << 1 << 3;
    QTest::newRow("word_number") << 2 << 4;
    QTest::newRow("ipv4 address") << 4 << 6;
    // 253 + 2 = 255 is the largest count one byte can hold.
    QTest::newRow("longest value") << 253 << 255;
    // 254 + 2 = 256 does not fit in the length byte, so parameter_item returns no value.
    QTest::newRow("254 bytes have no item") << 254 << -1;
    QTest::newRow("300 bytes have no item") << 300 << -1;
}

void TstFrames::item_lengths()
{
    QFETCH(int, value_size);
    QFETCH(int, length_byte);
    const QByteArray value(value_size, '\x31');
    const std::optional<QByteArray> item = parameter_item(0x12, value);
    if (length_byte < 0) {
        QVERIFY(!item.has_value());
        return;
    }
    QVERIFY(item.has_value());
    QCOMPARE(static_cast<quint8>(item->at(0)), quint8(0x12));
    QCOMPARE(static_cast<quint8>(item->at(1)), static_cast<quint8>(length_byte));
    QCOMPARE(item->mid(2), value);
}

QTEST_GUILESS_MAIN(TstFrames)
#include "tst_frames.moc"
