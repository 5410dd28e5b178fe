/*
 * Converts between QString and the program's byte texts: to and from GBK through iconv, with one
 * '?' for each character or byte sequence that cannot be converted, and to Latin-1 through Qt.
 */
#include "shell/link/ansi_text.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

QByteArray convert(const char* to, const char* from, const QByteArray& in, bool* ok, char replacement,
                   int replacement_width)
{
    if (ok)
        *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray out;
    // A first guess at the output size; E2BIG below doubles it as often as needed.
    out.resize(in.size() * 2 + 16);
    char* inp = const_cast<char*>(in.constData());
    size_t inleft = static_cast<size_t>(in.size());
    size_t done = 0;
    while (inleft > 0) {
        char* outp = out.data() + done;
        size_t outleft = static_cast<size_t>(out.size()) - done;
        const size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
        // done counts the output bytes kept so far, taken again from outp because a resize may
        // move the buffer.
        done = static_cast<size_t>(outp - out.data());
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A character without a form in the target: one replacement, skip its source units.
        if (ok)
            *ok = false;
        if (done + 1 > static_cast<size_t>(out.size()))
            out.resize(out.size() * 2);
        out[static_cast<int>(done++)] = replacement;
        // replacement_width is 4 for UTF-32 input and 1 for GBK input; qMin keeps a cut-off tail
        // from being overrun.
        const size_t skip = qMin<size_t>(static_cast<size_t>(replacement_width), inleft);
        inp += skip;
        inleft -= skip;
    }
    iconv_close(cd);
    // Drops the unused tail of the buffer.
    out.resize(static_cast<int>(done));
    return out;
}

}  // namespace

QByteArray to_ansi(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return {};  // an empty text has no buffer to copy from
    // UTF-32 input keeps one character per four bytes, so a failing character is skipped whole.
    QByteArray u32;
    const auto ucs4 = text.toUcs4();
    u32.resize(ucs4.size() * 4);
    memcpy(u32.data(), ucs4.constData(), static_cast<size_t>(u32.size()));
    return convert("GBK", "UTF-32LE", u32, ok, '?', 4);
}

QString from_ansi(const QByteArray& bytes)
{
    const QByteArray u8 = convert("UTF-8", "GBK", bytes, nullptr, '?', 1);
    return QString::fromUtf8(u8);
}

QByteArray to_single_byte(const QString& text, bool* ok)
{
    bool good = true;
    // Every UTF-16 unit is checked, so a surrogate half also marks the text as not Latin-1.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            good = false;
    if (ok)
        *ok = good;
    return text.toLatin1();
}
