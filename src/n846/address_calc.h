#pragma once
// The address calculator's arithmetic: the numbers a station's group of modules can use as addresses
// hidden in their data, each written in one of the three encodings. Plain code, no widgets.
#include <QString>
#include <QStringList>

namespace n846 {

enum class AddressEncoding { none = 0, ascii = 1, hex = 2, bcd = 3 };

// The encoding's name as the calculator shows it ("ASCII", "十六进制", "BCD码"; empty for none), and back.
QString encoding_text(AddressEncoding encoding);
AddressEncoding encoding_of_text(const QString& text);

// The station number of a peer address typed as "AB:CD:": CD (0..255), or BCD (0..4095) in the K variant.
// Characters that are no hexadecimal digit count as 0.
int station_number(const QString& address, bool k_variant);

// One line for the number v (without the line break), or an empty text when the encoding cannot hold it
// (below 0; above 65535 in ASCII and hex; 16000 and above in BCD).
QString address_line(int v, AddressEncoding encoding);

// The lines for s*n down to s*n-n+1, numbers the encoding cannot hold left out.
QStringList address_lines(int station, int group_size, AddressEncoding encoding);

}  // namespace n846
