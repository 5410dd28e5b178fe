/*
 * Converts typed text to the hex of its UTF-16 big-endian code units, both as a plain function and
 * in the Form18 dialog. typed_text first makes every line break CR LF, and utf16_be splits each
 * code unit into its high and low byte. The dialog's conversion runs pending events between steps
 * so that "退出" can stop it, and a WindowGuard tells it when the window was destroyed under it.
 */
#include "shell/converter_window.h"

#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The box's own line breaks are single LF; the user typed CR LF.
QString typed_text(const QString& box_text)
{
    QString t = box_text;
    // Turning CR LF into LF first keeps an existing CR LF from becoming CR CR LF in the next step.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QByteArray utf16_be(const QString& text, const std::function<void()>& each = {})
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        // '中' (U+4E2D) gives the bytes 4E then 2D. A character outside the BMP is two QChar
        // surrogates, so it gives four bytes.
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        if (each)
            each();
    }
    return bytes;
}

}  // namespace

QString unicode_hex_text(const QString& text)
{
    return hex_text(utf16_be(typed_text(text))) + QStringLiteral("\r\n");
}

Form18::Form18(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("转换"));
    setFixedSize(twips_size(7005, 5595));

    QFont box_font = song_font(14.25);
    box_font.setBold(true);

    Label1 = make_label(this, QStringLiteral("Label1"), QStringLiteral("请输入文本"), QRect());
    Label1->move(twips_point(270, 360));
    Label1->adjustSize();

    Text1 = make_text_area(this, QStringLiteral("Text1"), twips_rect(240, 720, 3225, 3885));
    Text1->setFont(box_font);

    Label2 = make_label(this, QStringLiteral("Label2"), QStringLiteral("UniCode编码"), QRect());
    Label2->move(twips_point(3720, 360));
    Label2->adjustSize();

    Text2 = make_text_area(this, QStringLiteral("Text2"), twips_rect(3600, 720, 3345, 3885));
    Text2->setFont(box_font);

    Command1 = make_button(this, QStringLiteral("Command1"), QStringLiteral("转换"), twips_rect(240, 4920, 2895, 495));
    Command1->setFont(song_font(12));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &Form18::Command1_Click);

    Command2 = make_button(this, QStringLiteral("Command2"), QStringLiteral("退出"), twips_rect(3720, 4920, 2895, 495));
    Command2->setAutoDefault(false);
    // "退出" closes the window at any time; a conversion under way stops at its next step.
    connect(Command2, &QPushButton::clicked, this, [this] {
        // stop_ lets the loop in Command1_Click, still on the stack, return at its next check
        // instead of filling Text2.
        if (converting_)
            stop_ = true;
        done(QDialog::Accepted);
    });
}

void Form18::Command1_Click()
{
    // The button stays disabled while a long text is converted, with pending events running.
    Command1->setEnabled(false);
    converting_ = true;
    stop_ = false;
    const WindowGuard guard(this);
    const auto finish = [this] {
        converting_ = false;
        stop_ = false;
        Command1->setEnabled(true);
    };
    // Events run after each character, so the window answers during a long text. The guard is
    // checked at once, because those events may have destroyed the window.
    const QByteArray bytes = utf16_be(typed_text(Text1->toPlainText()), [] { QCoreApplication::processEvents(); });
    if (guard.gone())
        return;
    if (stop_) {
        finish();
        return;
    }
    QString result;
    // Room for each byte's text and colon, plus the closing CR LF.
    result.reserve(bytes.size() * 3 + 2);
    for (char b : bytes) {
        result += hex_byte_text(static_cast<quint8>(b));
        result += QLatin1Char(':');
        QCoreApplication::processEvents();
        if (guard.gone())
            return;
        if (stop_) {
            finish();
            return;
        }
    }
    result += QStringLiteral("\r\n");
    // Text2 is written only when the whole loop has run, so a stopped conversion leaves the
    // earlier result in place.
    Text2->setPlainText(result);
    finish();
}

void Form18::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
