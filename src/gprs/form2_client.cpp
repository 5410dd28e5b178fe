// Form2, tab 2 "N847客户端测试": data sent through the module over the serial line, and what the module
// delivers shown line by line (a line ends when the line has been quiet for 200 ms).
#include "gprs/form2.h"

#include "gprs/continuous_send_dialog.h"
#include "n846/d7_reader.h"
#include "shell/link/ansi_text.h"
#include "shell/link/clock.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/receive_box.h"
#include "shell/link/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace {

// The receive area keeps this many characters, a line break counting one.
constexpr qsizetype receive_kept = 512 * 1024;
constexpr int quiet_ms = 200;

// Received bytes as text display shows them: ASCII as itself, any other byte converted alone (a lead
// byte without its partner shows a replacement mark). The 128 other bytes are converted once, not per byte.
void append_byte_characters(QString& to, const QByteArray& bytes)
{
    static const std::array<QString, 128> high = [] {
        std::array<QString, 128> t;
        for (int i = 0; i < 128; ++i) {
            const QString c = from_ansi(QByteArray(1, static_cast<char>(0x80 + i)));
            t[i] = c.isEmpty() ? QString(QChar(QChar::ReplacementCharacter)) : c;
        }
        return t;
    }();
    to.reserve(to.size() + bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<quint8>(c);
        if (b < 0x80)
            to += QChar(b);
        else
            to += high[b - 0x80];
    }
}

}  // namespace

void Form2::build_client_tab(QWidget* p)
{
    QGroupBox* receive_group = make_frame(p, QString(), QString(), twips_rect(360, 360, 5295, 7215));
    Label2[0] = make_label(receive_group, QStringLiteral("Label2(0)"), QStringLiteral("模块数据接收区"),
                           twips_rect(240, 240, 2400, 255));
    Text4_0 = make_receive_box(receive_group, QStringLiteral("Text4(0)"), twips_rect(120, 600, 5055, 4935),
                               receive_kept);
    Text4_0->setReadOnly(false);  // text-display keys pass into it like into any box
    Text4_0->setToolTip(QStringLiteral("单击标题可以清空接收区的内容"));
    Option1[0] = make_option(receive_group, QStringLiteral("Option1(0)"), QStringLiteral("按十六进制接收数据"),
                             twips_rect(360, 5760, 3000, 300));
    Option1[1] = make_option(receive_group, QStringLiteral("Option1(1)"), QStringLiteral("按ASCII接收数据"),
                             twips_rect(360, 6240, 3000, 300));
    Option1[0]->setChecked(true);

    QGroupBox* send_group = make_frame(p, QString(), QString(), twips_rect(5880, 360, 5415, 7215));
    Label2[2] = make_label(send_group, QStringLiteral("Label2(2)"), QStringLiteral("模块数据发射区"),
                           twips_rect(240, 240, 2400, 255));
    Text4_1 = make_text_area(send_group, QStringLiteral("Text4(1)"), twips_rect(120, 600, 5175, 4935));
    Option2[0] = make_option(send_group, QStringLiteral("Option2(0)"), QStringLiteral("按十六进制发射数据"),
                             twips_rect(240, 5700, 2655, 300));
    Option2[1] = make_option(send_group, QStringLiteral("Option2(1)"), QStringLiteral("按ASCII制发射数据"),
                             twips_rect(240, 6120, 2655, 300));
    Option2[0]->setChecked(true);
    const char* captions[3] = {"连续发送", "单次发送", "退出"};
    const QRect places[3] = {twips_rect(4080, 5640, 1095, 375), twips_rect(2940, 5640, 1095, 375),
                             twips_rect(4080, 6120, 1095, 375)};
    for (int i = 0; i < 3; ++i) {
        Command2[i] = make_button(send_group, QStringLiteral("Command2(%1)").arg(i), QString::fromUtf8(captions[i]),
                                  places[i]);
        Command2[i]->setAutoDefault(false);
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    ProgressBar1 = new QProgressBar(send_group);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips_rect(240, 6660, 5055, 255));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(1, 100);
    ProgressBar1->setValue(1);

    for (int i = 0; i < 2; ++i)
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    for (int i : {0, 2})
        on_caption_click(Label2[i], [this] { Text4_0->clear(); });
    // In hex mode every key typed into either area joins the end of the send area; in text mode keys pass.
    for (QWidget* area : {static_cast<QWidget*>(Text4_0), static_cast<QWidget*>(Text4_1)}) {
        KeyFilter* f = install_key_filter(area, KeyRule::HexTyping);
        f->set_target(Text4_1);
        // The option may go before the areas when the window is torn down: asked through a guarded pointer.
        f->set_active([hex = QPointer<QRadioButton>(Option2[0])] { return hex && hex->isChecked(); });
    }
}

void Form2::take_client_data()
{
    ModuleState& st = link_.st;
    MsComm& port = link_.MSComm1;
    const bool hex = Option1[0]->isChecked();
    // Each byte is shown on its own, so everything waiting is taken in one read.
    const QByteArray bytes = port.read_waiting(0);
    QString taken;
    if (hex)
        append_hex_text(taken, bytes);
    else
        append_byte_characters(taken, bytes);
    if (taken.isEmpty())
        return;
    // Only the last characters can reach the area: a stream without a quiet gap keeps memory flat. It is cut
    // back once it has grown by as much again, so that a cut costs no more than what came since the last.
    st.frame_text += taken;
    if (st.frame_text.size() > 2 * receive_kept)
        st.frame_text.remove(0, st.frame_text.size() - receive_kept);
    Timer4.restart(quiet_ms);
}

void Form2::Timer4_Timer()
{
    Timer4.setEnabled(false);
    ModuleState& st = link_.st;
    // The line and its break at the end of the area; the area drops its oldest characters beyond its bound.
    Text4_0->append(QStringView(st.frame_text).right(receive_kept));
    Text4_0->append(QStringLiteral("\r\n"));
    st.frame_text.clear();
}

QList<gprs::PayloadWrite> Form2::client_payload(bool* ok) const
{
    // A line break of the area goes out as CR LF.
    QString text = Text4_1->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    *ok = true;
    if (Option2[0]->isChecked())
        return gprs::hex_payload(text);
    return gprs::text_payload(text, ok);
}

void Form2::send_once()
{
    bool ok = true;
    const QList<gprs::PayloadWrite> writes = client_payload(&ok);
    if (!ok) {
        tell(gprs::unsendable_text, QStringLiteral("系统提示"));
        return;
    }
    if (writes.isEmpty())
        return;
    Command2[1]->setEnabled(false);
    ProgressBar1->setRange(1, qMax(1, writes.last().position));
    // No events run until the last write is out: the window takes no input meanwhile.
    for (const gprs::PayloadWrite& w : writes) {
        link_.MSComm1.Output(w.bytes);
        ProgressBar1->setValue(w.position);
    }
    ProgressBar1->setValue(1);
    Command2[1]->setEnabled(true);
}

bool Form2::continuous_client_send()
{
    // Never more than the line carries: a payload goes only once the previous one has left the port.
    const qint64 now = link_.clock.now_ms();
    if (now < line_free_ms_)
        return false;
    bool ok = true;
    const QList<gprs::PayloadWrite> writes = client_payload(&ok);
    if (!ok || writes.isEmpty())
        return false;
    for (const gprs::PayloadWrite& w : writes)
        link_.MSComm1.Output(w.bytes);
    line_free_ms_ = now + gprs::line_time_ms(link_.MSComm1.Settings(), gprs::payload_size(writes));
    return true;
}

void Form2::Command2_Click(int index)
{
    switch (index) {
    case 0: {
        line_free_ms_ = 0;
        QPointer<Form2> self(this);
        run_continuous_send(link_,
                            {QStringLiteral("Form6"), QStringLiteral("客户端--连续发送数据"), QSize(3990, 2640),
                             [self] { return self && !self->closed() && self->continuous_client_send(); }},
                            this);
        break;
    }
    case 1:
        send_once();
        break;
    case 2:
        close_with_frame(this);
        break;
    }
}

void Form2::Option2_Click(int index)
{
    Text4_1->setPlainText(index == 0 ? gprs::send_hex_sample : gprs::send_text_sample);
}

void parse_n847_data_input(Link& link)
{
    Form2* form = Form2::current(link);
    if (!form || form->closed()) {
        n846::drop_waiting(link);
        return;
    }
    form->take_client_data();
}
