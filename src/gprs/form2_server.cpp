// Form2, tab 0 "N847服务器端测试": the PC as the module's TCP server or UDP peer. The sockets live in
// gprs::ServerSockets; this file lays out the tab, starts listening, lists the peers, shows what they send
// and sends to the selected one (once, or from Form7 at each of its ticks).
#include "gprs/form2.h"

#include "gprs/continuous_send_dialog.h"

#include "shell/link/ansi_text.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/receive_box.h"
#include "shell/link/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString tcp_text = QStringLiteral("TCP协议");
const QString udp_text = QStringLiteral("UDP协议");
const QString no_address = QStringLiteral("无");
const QString start_title = QStringLiteral("重要提示");
const QString send_title = QStringLiteral("系统提示");
// The receive area keeps this many characters, the newest.
constexpr int receive_limit = 65536;
// The address list takes at most this many entries; one more is an error.
constexpr int address_rows = 256;

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Hex pairs at 1, 4, 7, ... while the whole pair lies within the text; the character between pairs is skipped.
QByteArray hex_pairs_payload(const QString& text)
{
    return hex_text_bytes(text, static_cast<int>((text.size() + 1) / 3));
}

}  // namespace

void Form2::build_server_tab(QWidget* p)
{
    auto caption = [this](QWidget* parent, int i, const QString& text, const QRect& place) {
        Label3[i] = make_label(parent, indexed("Label3", i), text, place);
        on_caption_click(Label3[i], [this] {
            if (Text5)
                Text5->clear();
        });
    };

    QGroupBox* server = make_frame(p, QStringLiteral("Frame7"), QStringLiteral("服务器端"), twips_rect(240, 480, 6855, 2895));
    caption(server, 4, QStringLiteral("请选择主机IP"), twips_rect(240, 570, 1455, 255));
    Combo3 = make_combo(server, QStringLiteral("Combo3"), twips_rect(1800, 510, 3135, 315));
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->setCurrentText(no_address);
    caption(server, 3, QStringLiteral("监听端口"), twips_rect(240, 1290, 1455, 255));
    Text7 = make_line_edit(server, QStringLiteral("Text7"), QStringLiteral("2020"), twips_rect(1800, 1230, 3135, 315));
    caption(server, 5, QStringLiteral("协议类型"), twips_rect(240, 2010, 1455, 255));
    Combo4 = make_combo(server, QStringLiteral("Combo4"), twips_rect(1800, 1950, 3135, 315));
    Combo4->setEditable(true);
    Combo4->setInsertPolicy(QComboBox::NoInsert);
    Combo4->addItems({tcp_text, udp_text});
    Combo4->setCurrentText(tcp_text);
    Command4 = make_button(server, QStringLiteral("Command4"), QStringLiteral("启动监听"), twips_rect(5160, 1170, 1455, 495));
    Command4->setAutoDefault(false);

    QGroupBox* clients = make_frame(p, QStringLiteral("Frame8"), QStringLiteral("客户端"), twips_rect(7200, 480, 4095, 2895));
    caption(clients, 0, QStringLiteral("当前用户"), twips_rect(240, 330, 1455, 255));
    List1 = new QListWidget(clients);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twips_rect(240, 660, 3615, 2055));
    List1->setSortingEnabled(false);

    QGroupBox* receive = make_frame(p, QStringLiteral("Frame9"), QString(), twips_rect(240, 3480, 5415, 4215));
    Option4[0] = make_option(receive, QStringLiteral("Option4(0)"), QStringLiteral("按十六进制接收数据"), twips_rect(240, 270, 2535, 255));
    Option4[1] = make_option(receive, QStringLiteral("Option4(1)"), QStringLiteral("按ASCII接收数据"), twips_rect(2880, 270, 2295, 255));
    Option4[0]->setChecked(true);
    caption(receive, 1, QStringLiteral("数据接收区"), twips_rect(240, 630, 1455, 255));
    Text5 = make_receive_box(receive, QStringLiteral("Text5"), twips_rect(120, 960, 5175, 3135), receive_limit);

    QGroupBox* send_group = make_frame(p, QStringLiteral("Frame10"), QString(), twips_rect(5880, 3480, 5415, 4215));
    Option3[0] = make_option(send_group, QStringLiteral("Option3(0)"), QStringLiteral("按十六进制发射数据"), twips_rect(240, 270, 2535, 255));
    Option3[1] = make_option(send_group, QStringLiteral("Option3(1)"), QStringLiteral("按ASCII发射数据"), twips_rect(2880, 270, 2295, 255));
    Option3[0]->setChecked(true);
    caption(send_group, 2, QStringLiteral("数据发送区"), twips_rect(240, 630, 1455, 255));
    Text6 = make_text_area(send_group, QStringLiteral("Text6"), twips_rect(120, 960, 5175, 2295));
    // Hex keys only while the hex send form is chosen; text keys pass.
    // The option may go before the area when the window is torn down: asked through a guarded pointer.
    install_key_filter(Text6, KeyRule::HexPairsAtCaret)->set_active([hex = QPointer<QRadioButton>(Option3[0])] {
        return hex && hex->isChecked();
    });
    ProgressBar2 = new QProgressBar(send_group);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setGeometry(twips_rect(120, 3330, 5175, 255));
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setRange(1, 5);
    ProgressBar2->setValue(1);
    const char* buttons[3] = {"连续发射", "单次发送", "退出"};
    const int button_x[3] = {1890, 120, 3660};
    for (int i = 0; i < 3; ++i) {
        Command3[i] = make_button(send_group, indexed("Command3", i), QString::fromUtf8(buttons[i]),
                                  twips_rect(button_x[i], 3690, 1635, 435));
        Command3[i]->setAutoDefault(false);
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }
    for (int i = 0; i < 2; ++i)
        connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    connect(Command4, &QPushButton::clicked, this, &Form2::Command4_Click);
    connect(List1, &QListWidget::itemClicked, this, &Form2::List1_Click);
    connect(List1, &QListWidget::currentRowChanged, this, &Form2::List1_Click);

    Timer2 = new VbTimer(link_.clock, QStringLiteral("Timer2"), 50, true, this);
    Timer6 = new VbTimer(link_.clock, QStringLiteral("Timer6"), 200, false, this);
    Timer7 = new VbTimer(link_.clock, QStringLiteral("Timer7"), 10, false, this);
    connect(Timer2, &VbTimer::Timer, this, &Form2::Timer2_Timer);
    connect(Timer6, &VbTimer::Timer, this, &Form2::Timer6_Timer);
    connect(Timer7, &VbTimer::Timer, this, &Form2::Timer7_Timer);

    // Every line the same height: an added line then costs the same however long the list has grown.
    List1->setUniformItemSizes(true);

    sockets = new gprs::ServerSockets(this);
    connect(sockets, &gprs::ServerSockets::tcp_accepted, this, [this](int number, const QString& address, quint16 port) {
        list_peer(QStringLiteral("%1:%2:%3:").arg(number).arg(address).arg(port));
    });
    connect(sockets, &gprs::ServerSockets::tcp_data, this, [this](int, const QString& address, const QByteArray& bytes) {
        // Shown once the event loop's pass has handed over every connection's read.
        net_pending_.push_back({address + QStringLiteral(": "), bytes});
        if (!net_show_queued_) {
            net_show_queued_ = true;
            QMetaObject::invokeMethod(this, &Form2::show_net_pending, Qt::QueuedConnection);
        }
    });
    connect(sockets, &gprs::ServerSockets::udp_data, this, &Form2::add_udp_peer);
    connect(sockets, &gprs::ServerSockets::udp_pass_done, this, &Form2::end_udp_pass);
    connect(sockets, &gprs::ServerSockets::numbers_used_up, this, [this] {
        Command4->setEnabled(true);
        tell_later(QStringLiteral("连接编号已用完（最后一个为 %1），监听已停止。再次“启动监听”将断开现有的连接。")
                       .arg(sockets->number_limit),
                   start_title, PromptIcon::Information);
    });
}

void Form2::load_server_tab()
{
    link_.st.send_flash_step = 0;
    Timer6->setEnabled(true);
}

void Form2::stop_server_tab()
{
    Timer2->setEnabled(false);
    Timer6->setEnabled(false);
    Timer7->setEnabled(false);
    sockets->close_all();
}

void Form2::Timer2_Timer()
{
    Timer2->setEnabled(false);
    start();
}

void Form2::start()
{
    QList<QHostAddress> table;
    bool ok = gprs::net_services(link_).address_table(table);
    int added = 0;
    for (const QHostAddress& a : std::as_const(table)) {
        if (added == address_rows) {
            ok = false;
            break;
        }
        const quint32 v = a.toIPv4Address();
        Combo3->addItem(gprs::dotted_ipv4_text({static_cast<quint8>(v >> 24), static_cast<quint8>(v >> 16),
                                                static_cast<quint8>(v >> 8), static_cast<quint8>(v)}));
        ++added;
    }
    // Adding items never changes the typed text: "无" stays until the user picks an address.
    Combo3->setCurrentText(no_address);
    if (!ok)
        link_.prompter.tell(QStringLiteral("ERROR"), QStringLiteral("KT58W2716 N713型短信模块测试和设置软件"));
}

void Form2::Command4_Click()
{
    ModuleState& st = link_.st;
    const QString address = Combo3->currentText();
    const QString protocol = Combo4->currentText();
    const quint16 port = gprs::port_number(Text7->text());
    st.listen_port = port;
    auto refuse = [this](const QString& text) { link_.prompter.tell(text, start_title, PromptIcon::Information); };
    // A listener on a name or a short form could end up on every interface: only a dotted address is taken.
    if (address == no_address || (protocol == tcp_text && !gprs::is_dotted_ipv4(address))) {
        refuse(QStringLiteral("请选择本机登陆到 internet 的IP地址"));
        return;
    }
    if (protocol != tcp_text && protocol != udp_text) {
        refuse(QStringLiteral("协议类型“%1”无效，请选择“TCP协议”或“UDP协议”").arg(protocol));
        return;
    }
    if (port == 0) {
        refuse(QStringLiteral("监听端口“%1”无效，请输入 1 到 65535 之间的整数").arg(Text7->text()));
        return;
    }
    if (listened_) {
        // A new run after the last connection number: numbers start at 0 again, so the earlier
        // connections and their lines go.
        sockets->close_all();
        List1->clear();
        udp_peers_.reset();
        net_pending_.clear();
        peer_limit_told_ = false;
        table_error_told_ = false;
        listened_ = false;
    }
    QString detail;
    const gprs::ServerSockets::StartResult r = protocol == tcp_text ? sockets->listen_tcp(QHostAddress(address), port, &detail)
                                                                    : sockets->bind_udp(port, &detail);
    switch (r) {
    case gprs::ServerSockets::StartResult::Started:
        break;
    case gprs::ServerSockets::StartResult::AddressNotLocal:
        refuse(QStringLiteral("%1 不是本机的IP地址，无法监听").arg(address));
        return;
    case gprs::ServerSockets::StartResult::PortInUse:
        refuse(QStringLiteral("端口 %1 已被占用，无法监听").arg(port));
        return;
    case gprs::ServerSockets::StartResult::Failed:
        refuse(QStringLiteral("无法在端口 %1 上启动监听：%2").arg(port).arg(detail));
        return;
    }
    // A window listens on one protocol, address and port until its connection numbers are used up.
    Command4->setEnabled(false);
    st.listen_address = address;
    listened_ = true;
    if (protocol == udp_text) {
        udp_peers_ = std::make_unique<UdpPeerTable>(peer_limit);
        if (!udp_peers_->start())
            tell_table_error();
    }
}

QString Form2::net_text(const QString& header, const QByteArray& bytes) const
{
    QString data;
    if (Option4[0]->isChecked()) {
        // Three characters a byte: only the bytes whose text can stay in the area are converted.
        data = hex_text(bytes.right(receive_limit / 3 + 1));
    } else {
        data = from_ansi(bytes);  // whole: a cut could split a character, and a read is far below the area's size
    }
    return header + QStringLiteral("\r\n") + data + QStringLiteral("\r\n");
}

void Form2::add_udp_peer(const QString& address, quint16 port, const QByteArray& bytes)
{
    const QString key = QStringLiteral("%1:%2").arg(address).arg(port);
    if (udp_peers_) {
        switch (udp_peers_->add(key)) {
        case UdpPeerTable::Added::New:
            list_peer(key);
            break;
        case UdpPeerTable::Added::Full:
            tell_peer_limit();
            break;
        case UdpPeerTable::Added::Known:
            break;
        }
    }
    net_pending_.push_back({key, bytes});
}

void Form2::end_udp_pass()
{
    if (udp_peers_ && !udp_peers_->flush())
        tell_table_error();
    show_net_pending();
}

void Form2::show_net_pending()
{
    net_show_queued_ = false;
    if (closed_)
        net_pending_.clear();  // read after the window closed: dropped
    // Newest first until the area would be full: older reads could not stay, so they are not converted.
    QStringList texts;
    qsizetype shown = 0;  // characters in the area's count (a CR LF is one)
    for (auto it = net_pending_.crbegin(); it != net_pending_.crend() && shown < receive_limit; ++it) {
        texts.prepend(net_text(it->header, it->bytes));
        shown += texts.first().size() - texts.first().count(QStringLiteral("\r\n"));
    }
    net_pending_.clear();
    if (!texts.isEmpty())
        Text5->append(texts.join(QString()));
}

void Form2::list_peer(const QString& line)
{
    if (List1->count() < peer_limit)
        List1->addItem(line);
    else
        tell_peer_limit();
}

void Form2::tell_peer_limit()
{
    if (!peer_limit_told_) {
        peer_limit_told_ = true;
        tell_later(QStringLiteral("已列出 %1 个客户端，之后的客户端不再列出，它们发来的数据仍显示在数据接收区。")
                       .arg(peer_limit),
                   send_title, PromptIcon::Information);
    }
}

void Form2::tell_table_error()
{
    if (table_error_told_ || !udp_peers_)
        return;
    table_error_told_ = true;
    tell_later(QStringLiteral("UDP客户端数据库出错：%1\n本次监听的客户端只保存在内存中。").arg(udp_peers_->error()), send_title,
               PromptIcon::Warning);
}

void Form2::tell_later(const QString& text, const QString& title, PromptIcon icon)
{
    QTimer::singleShot(0, this, [this, text, title, icon] {
        if (!closed_)
            link_.prompter.tell(text, title, icon);
    });
}

void Form2::List1_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    if (!item || item->text().isEmpty())
        return;
    for (QRadioButton* o : {Option3[0], Option3[1], Option4[0], Option4[1]})
        o->setEnabled(true);
    Command3[0]->setEnabled(true);
    Command3[1]->setEnabled(true);
}

void Form2::Option3_Click(int index)
{
    Text6->setPlainText(index == 0 ? gprs::send_hex_sample : gprs::send_text_sample);
}

void Form2::Timer6_Timer()
{
    Timer6->setEnabled(false);
    if (SSTab1->currentIndex() != 0)
        return;
    Option3[0]->setEnabled(false);
    Option3[1]->setEnabled(false);
    Command3[0]->setEnabled(false);
    Command3[1]->setEnabled(false);
}

void Form2::Timer7_Timer()
{
    ModuleState& st = link_.st;
    st.send_flash_step = static_cast<qint16>(st.send_flash_step + 1);
    ProgressBar2->setRange(1, 5);
    ProgressBar2->setValue(st.send_flash_step);
    if (st.send_flash_step >= 5) {
        Timer7->setEnabled(false);
        st.send_flash_step = 0;
        ProgressBar2->setValue(1);
    }
}

Form2::ServerSend Form2::server_send(bool single)
{
    const QListWidgetItem* item = List1->currentItem();
    const QString line = item ? item->text() : QString();
    if (line.isEmpty()) {
        if (single)
            link_.prompter.tell(QStringLiteral("您没有选择您的目标地址"), send_title, PromptIcon::Information);
        return ServerSend::Nothing;
    }
    const QString protocol = Combo4->currentText();
    if (protocol != tcp_text && protocol != udp_text)
        return ServerSend::Nothing;
    QByteArray payload;
    if (Option3[0]->isChecked()) {
        payload = hex_pairs_payload(Text6->toPlainText());
    } else {
        bool ok = true;
        payload = to_ansi(Text6->toPlainText(), &ok);
        if (!ok) {
            // "?" in place of a character is not what the user typed: nothing goes out.
            if (single)
                link_.prompter.tell(gprs::unsendable_text, send_title);
            return ServerSend::Nothing;
        }
    }
    // Only a peer of the running listener takes a send: a connected TCP line, or a UDP line while UDP listens.
    static const QRegularExpression tcp_line(QStringLiteral("^(\\d{1,5}):([0-9.]+):(\\d{1,5}):$"));
    static const QRegularExpression udp_line(QStringLiteral("^([0-9.]+):(\\d{1,5})$"));
    bool sent = false;
    if (protocol == tcp_text) {
        const QRegularExpressionMatch m = tcp_line.match(line);
        const int number = m.hasMatch() ? m.captured(1).toInt() : -1;
        if (number < 0 || !sockets->has_peer(number))
            return ServerSend::Nothing;
        // A peer that does not take what it was sent gets no more until it does.
        if (!single && sockets->pending(number) > 0)
            return ServerSend::Busy;
        sent = sockets->send_tcp(number, payload);
    } else {
        const QRegularExpressionMatch m = udp_line.match(line);
        const quint16 port = m.hasMatch() ? gprs::port_number(m.captured(2)) : 0;
        if (port == 0 || !gprs::is_dotted_ipv4(m.captured(1)) || !sockets->udp_bound())
            return ServerSend::Nothing;
        sent = sockets->send_udp(QHostAddress(m.captured(1)), port, payload);
    }
    if (!sent)
        return ServerSend::Nothing;
    if (single) {
        Timer7->setInterval(10);
        Timer7->setEnabled(true);
    }
    return ServerSend::Sent;
}

void Form2::Command3_Click(int index)
{
    switch (index) {
    case 0: {
        const QPointer<Form2> self(this);
        run_continuous_send(link_,
                            {QStringLiteral("Form7"), QStringLiteral("服务器端--连续发送数据"), QSize(4080, 2745),
                             [self] { return !self || self->closed() || self->server_send(false) != ServerSend::Busy; }},
                            this);
        break;
    }
    case 1:
        server_send(true);
        break;
    case 2:
        if (link_.MSComm1.PortOpen())
            link_.MSComm1.setPortOpen(false);
        close_with_frame(this);
        break;
    }
}
