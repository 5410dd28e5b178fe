#include "gprs/n848_commands.h"

#include "shell/link/ansi_text.h"
#include "shell/link/link.h"

#include <iterator>

namespace n848 {

namespace {
constexpr char lead = '\xD7';
constexpr char set = '\x01';
constexpr char query = '\x02';

QByteArray head(quint8 command)
{
    QByteArray f;
    f.append(lead);
    f.append(static_cast<char>(command));
    return f;
}
}  // namespace

Refusal domain_codes(const QString& box_text, QByteArray& codes)
{
    QString text = box_text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bool ok = true;
    codes = to_single_byte(text, &ok);
    if (!ok) {
        codes.clear();
        return Refusal::not_single_byte;
    }
    return Refusal::none;
}

QByteArray domain_frame(const QByteArray& codes)
{
    if (codes.isEmpty() || codes.size() > max_domain_length)
        return {};
    QByteArray f = head(cmd_domain);
    f.append(set);
    f.append(static_cast<char>(codes.size()));
    f.append(codes);
    return f;
}

namespace {
constexpr int rates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600};  // codes 03 .. 0A
constexpr quint8 first_code = 0x03;
}  // namespace

quint8 baud_code_of(const QString& rate_text)
{
    for (int i = 0; i < int(std::size(rates)); ++i)
        if (rate_text == QString::number(rates[i]) + QStringLiteral("bps"))
            return static_cast<quint8>(first_code + i);
    return 0;
}

int rate_of_baud_code(quint8 code)
{
    const int i = code - first_code;
    return i >= 0 && i < int(std::size(rates)) ? rates[i] : 0;
}

QByteArray baud_frame(quint8 code)
{
    QByteArray f = head(cmd_baud);
    f.append(static_cast<char>(code));
    return f;
}

Refusal protocol_frame(const QString& item, QByteArray& frame)
{
    frame.clear();
    char p;
    if (item == QStringLiteral("UDP协议"))
        p = '\x00';
    else if (item == QStringLiteral("TCP协议"))
        p = '\x80';
    else
        return Refusal::not_an_item;
    frame = head(cmd_protocol);
    frame.append(set);
    frame.append(p);
    return Refusal::none;
}

Refusal port_frame(const QString& text, QByteArray& frame)
{
    frame.clear();
    if (text.isEmpty())
        return Refusal::empty;
    if (text.size() > port_digits)
        return Refusal::too_long;
    bool ok = true;
    const QByteArray digits = to_single_byte(text, &ok);
    if (!ok)
        return Refusal::not_single_byte;
    frame = head(cmd_port);
    frame.append(set);
    frame.append(QByteArray(port_digits - digits.size(), '0'));
    frame.append(digits);
    return Refusal::none;
}

QByteArray query_frame(quint8 command)
{
    QByteArray f = head(command);
    if (command != cmd_version)
        f.append(query);
    return f;
}

QString byte_text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QString port_text(const QByteArray& digits)
{
    QString t = byte_text(digits);
    int strip = 0;
    while (strip < port_digits - 1 && strip < t.size() - 1 && t.at(strip) == QLatin1Char('0'))
        ++strip;
    return t.mid(strip);
}

QString protocol_text(quint8 p)
{
    return p == 0 ? QStringLiteral("UDP协议") : QStringLiteral("TCP协议");
}

QString port_panel_text(int port_number, const QString& rate)
{
    return string_table(101) + QStringLiteral("COM") + QString::number(port_number) + QLatin1Char(',') + rate
           + QStringLiteral("bps");
}

bool status_message(quint8 s, QString& title, QString& text)
{
    switch (s) {
    case 1:
        title = QStringLiteral("提示信息");
        text = QStringLiteral("模块初始化已经完成，您可以接收和发射数据了");
        return true;
    case 2:
        title = QStringLiteral("提示信息");
        text = QStringLiteral("模块通信有故障，可能是没有登陆网络，请等待");
        return true;
    case 3:
        title = QStringLiteral("错误提示");
        text = QStringLiteral("模块通信故障，本模块现在无法通信，请等待……");
        return true;
    default:
        return false;
    }
}

}  // namespace n848
