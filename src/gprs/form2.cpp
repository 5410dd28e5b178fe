// Form2: the window, its load, the tab rules and its close.
#include "gprs/form2.h"

#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QTabWidget>

namespace {
Form2Slot* slot_of(Link& link)
{
    return link.findChild<Form2Slot*>(QString(), Qt::FindDirectChildrenOnly);
}
}  // namespace

Form2::Form2(Link& link, QWidget* parent)
    : QWidget(parent),
      Timer1(link.clock, QStringLiteral("Timer1"), 100, false, this),
      Timer4(link.clock, QStringLiteral("Timer4"), 200, false, this),
      link_(link)
{
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No control box: the tabs' "退出" buttons (or the main window) close it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("N847 测试软件"));
    resize(twips_size(11500, 8280));

    Form2Slot* slot = slot_of(link);
    if (!slot)
        slot = new Form2Slot(&link);
    slot->form = this;

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const char* captions[3] = {"N847服务器端测试", "N847客户端设置", "N847客户端测试"};
    for (int i = 0; i < 3; ++i) {
        page[i] = new QWidget;
        page[i]->setObjectName(QStringLiteral("SSTab1(%1)").arg(i));
        SSTab1->addTab(page[i], QString::fromUtf8(captions[i]));
    }
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(SSTab1);
    build_server_tab(page[0]);
    build_setting_tab(page[1]);
    build_client_tab(page[2]);
    // The design leaves the tab control on its last tab until the load selects the mode's tab.
    SSTab1->setCurrentIndex(2);
    connect(SSTab1, &QTabWidget::currentChanged, this, &Form2::SSTab1_Click);
    connect(&Timer1, &VbTimer::Timer, this, &Form2::Timer1_Timer);
    connect(&Timer4, &VbTimer::Timer, this, &Form2::Timer4_Timer);

    load();
}

Form2::~Form2()
{
    Timer1.setEnabled(false);
    Timer4.setEnabled(false);
}

Form2* Form2::current(Link& link)
{
    Form2Slot* slot = slot_of(link);
    return slot ? slot->form.data() : nullptr;
}

void Form2::load()
{
    ModuleState& st = link_.st;
    st.n847_tab_memo = st.n847_mode;
    st.frame_text.clear();  // nothing of an earlier window's stream
    SSTab1->setCurrentIndex(st.n847_mode);
    // The send areas of both data tabs start with a sample.
    Text4_1->setPlainText(gprs::send_hex_sample);
    Text6->setPlainText(gprs::send_hex_sample);
    load_setting_tab();
    load_server_tab();
}

void Form2::SSTab1_Click(int tab)
{
    ModuleState& st = link_.st;
    const int memo = st.n847_tab_memo;
    if (tab == memo)
        return;
    if (memo == 0 || tab == 0) {
        // Server mode keeps tab 0; the serial modes refuse it. The selection made here comes back once
        // and then finds the memo's tab.
        SSTab1->setCurrentIndex(memo);
        return;
    }
    if (memo == 1 && tab == 2) {
        st.n847_tab_memo = 2;
        link_.MSComm1.setDTREnable(false);
        st.rx_parser = rx_n847_data;
        // A reply cut off here left its count on the port; the data tab reads byte by byte.
        link_.MSComm1.setRThreshold(1);
        link_.MSComm1.setInputLen(1);
    } else if (memo == 2 && tab == 1) {
        st.n847_tab_memo = 1;
        link_.MSComm1.setDTREnable(true);
        st.rx_parser = rx_n847_settings;
    }
}

void Form2::closeEvent(QCloseEvent* event)
{
    if (!closed_ && link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    closed_ = true;
    Timer1.setEnabled(false);
    Timer4.setEnabled(false);
    stop_server_tab();
    event->accept();
}

void Form2::discard()
{
    closed_ = true;
    Timer1.setEnabled(false);
    Timer4.setEnabled(false);
    stop_server_tab();
    close_with_frame(this);
}

void Form2::send(const QByteArray& frame)
{
    link_.MSComm1.Output(frame);
}

void Form2::tell(const QString& text, const QString& title)
{
    link_.prompter.tell(text, title);
}

void open_form2(Link& link)
{
    if (Form2* open = Form2::current(link); open && !open->closed())
        open->discard();
    auto* form = new Form2(link);
    link.show_child(form);
    // Top left of the main window's client area, at the window's designed size.
    if (!fix_child_frame(form, twips_rect(0, 0, 11500, 8280)))
        form->setGeometry(twips_rect(0, 0, 11500, 8280));
}
