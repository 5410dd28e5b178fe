#include "shell/main_window.h"

#include "shell/about_box.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/start_page.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {

// The received SMS that the test item "x" hands to the N713 communication window: type D7 01, the sender
// 13800138000 as a phone number of six bytes, the length 00 0A, the text 你好 (4F 60 59 7D) and the six
// closing bytes.
const QByteArray test_message = QByteArray::fromHex("D701013800138000000A4F60597D071211155352");

// A child window that closes itself (its own exit button) takes its frame in the workspace with it; the
// frame would otherwise stay behind, empty.
class ChildFrameWatch : public QObject {
public:
    ChildFrameWatch(QMdiSubWindow* frame, QWidget* child) : QObject(frame), frame_(frame), child_(child)
    {
        child->installEventFilter(this);
        connect(child, &QObject::destroyed, frame, [frame] { frame->deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == child_ && event->type() == QEvent::Close) {
            // Whether the child accepted is known only after it has handled the event.
            QTimer::singleShot(0, this, [this] {
                if (frame_ && child_ && child_->isHidden()) {
                    frame_->hide();
                    frame_->deleteLater();
                }
            });
        }
        return false;
    }

private:
    QPointer<QMdiSubWindow> frame_;
    QPointer<QWidget> child_;
};

}  // namespace

MainWindow::MainWindow(Link& link, QWidget* parent) : QMainWindow(parent), link_(link), mdi_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("main"));
    setCentralWidget(mdi_);
    // A child that lies partly outside the workspace is reached by scrolling, not by dragging it back.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(twips(375));
    setStatusBar(bar);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels_[i]->setTextFormat(Qt::PlainText);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setText(link_.StatusBar1.text(i + 1));
        bar->addWidget(panels_[i], 1);
    }
    connect(&link_.StatusBar1, &StatusPanels::changed, this, [this](int panel, const QString& text) {
        panels_[panel - 1]->setText(text);
    });

    build_menus();
    // The design size is the client area: below the menu bar, status bar included.
    resize(twips(12975), twips(9060) + menuBar()->sizeHint().height());

    link_.child_host = [this](QWidget* w) {
        // A window that asks for its own frame hints (no close box, say) keeps them inside the frame.
        Qt::WindowFlags flags;
        if (w->windowFlags() & Qt::CustomizeWindowHint)
            flags = (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::SubWindow;
        QMdiSubWindow* sub = mdi_->addSubWindow(w, flags);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(w->windowTitle());
        connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        new ChildFrameWatch(sub, w);
        connect(sub, &QObject::destroyed, this, [this] {
            QTimer::singleShot(0, this, &MainWindow::refresh_window_list);
        });
        w->show();
        sub->show();
        refresh_window_list();
    };
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::refresh_window_list);
    connect(&link_.Timer1, &VbTimer::Timer, this, &MainWindow::Timer1_Timer);
    connect(&link_.sms_Manner, &SendModeMenu::changed, this, &MainWindow::show_sms_manner_state);
    load();
}

MainWindow::~MainWindow()
{
    link_.child_host = nullptr;
    link_.Timer1.setEnabled(false);
    // The children go after this object is no longer a MainWindow: their signals must not reach it.
    disconnect(mdi_, nullptr, this, nullptr);
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        disconnect(sub, nullptr, this, nullptr);
}

void MainWindow::build_menus()
{
    QMenuBar* bar = menuBar();

    file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("file"));
    clear_rece = file->addAction(QStringLiteral("清空接收区"), this, [this] { clear_text(1); });
    clear_rece->setObjectName(QStringLiteral("clear_rece"));
    clear_send = file->addAction(QStringLiteral("清空发射区"), this, [this] { clear_text(2); });
    clear_send->setObjectName(QStringLiteral("clear_send"));
    clear_yuan = file->addAction(QStringLiteral("清空源码区"), this, [this] { clear_text(0); });
    clear_yuan->setObjectName(QStringLiteral("clear_yuan"));

    sms_Manner = bar->addMenu(QStringLiteral("短信发送方式"));
    sms_Manner->setObjectName(QStringLiteral("sms_Manner"));
    send_modes_ = new QActionGroup(this);
    send_modes_->setExclusive(true);
    chinese = sms_Manner->addAction(QStringLiteral("汉字"), this, [this] { choose_send_mode(SendModeMenu::chinese); });
    chinese->setObjectName(QStringLiteral("chinese"));
    englist = sms_Manner->addAction(QStringLiteral("英文"), this, [this] { choose_send_mode(SendModeMenu::englist); });
    englist->setObjectName(QStringLiteral("englist"));
    sendhex = sms_Manner->addAction(QStringLiteral("十六进制"), this,
                                    [this] { choose_send_mode(SendModeMenu::sendhex); });
    sendhex->setObjectName(QStringLiteral("sendhex"));
    for (QAction* a : {chinese, englist, sendhex}) {
        a->setCheckable(true);
        send_modes_->addAction(a);
    }
    QAction* m = sms_Manner->addSeparator();
    m->setObjectName(QStringLiteral("m"));
    m_yue = sms_Manner->addAction(QStringLiteral("查询余额"), this, &MainWindow::query_balance);
    m_yue->setObjectName(QStringLiteral("m_yue"));

    tool = bar->addMenu(QStringLiteral("工具(&T)"));
    tool->setObjectName(QStringLiteral("tool"));
    lookfine = tool->addAction(QStringLiteral("计算地址"), this, [this] { show_calculator(false); });
    lookfine->setObjectName(QStringLiteral("lookfine"));
    count_k = tool->addAction(QStringLiteral("计算地址K"), this, [this] { show_calculator(true); });
    count_k->setObjectName(QStringLiteral("count_k"));
    tool->menuAction()->setVisible(false);  // nothing shows the tools menu

    x = bar->addAction(QStringLiteral("x"), this, &MainWindow::feed_test_message);
    x->setObjectName(QStringLiteral("x"));
    x->setVisible(false);  // nor the test item

    windows = bar->addMenu(QStringLiteral("窗口"));
    windows->setObjectName(QStringLiteral("windows"));
    connect(windows, &QMenu::aboutToShow, this, &MainWindow::refresh_window_list);

    help = bar->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("help"));
    about = help->addAction(QStringLiteral("关于"), this, &MainWindow::show_about);
    about->setObjectName(QStringLiteral("about"));

    show_sms_manner_state();
}

void MainWindow::load()
{
    setWindowTitle(QStringLiteral("KT58W2716 N713型短信模块测试和设置软件"));
    link_.st.comm_open = 0;
    link_.st.comm_k_open = 0;
    link_.st.rx_state = 0;
    link_.sms_Manner.setVisible(false);
    link_.Timer1.setEnabled(true);
    link_.scan_serial_ports();
    link_.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
    link_.StatusBar1.setText(2, string_table(103) + QStringLiteral("未使用"));
    link_.StatusBar1.setText(3, string_table(104) + QStringLiteral("0"));
}

void MainWindow::Timer1_Timer()
{
    // Runs once: the start page stays for the whole run.
    link_.Timer1.setEnabled(false);
    if (start_page_)
        return;
    start_page_ = new Form3(link_);
    link_.show_child(start_page_);
    // A fixed border: shown at this size, the user cannot resize it.
    if (QWidget* frame = start_page_->parentWidget(); frame && qobject_cast<QMdiSubWindow*>(frame))
        frame->setFixedSize(twips_size(11500, 8280));
    else
        start_page_->resize(twips_size(11500, 8280));
}

void MainWindow::show_sms_manner_state()
{
    sms_Manner->menuAction()->setVisible(link_.sms_Manner.visible());
    switch (link_.sms_Manner.checked()) {
    case SendModeMenu::chinese: chinese->setChecked(true); break;
    case SendModeMenu::englist: englist->setChecked(true); break;
    case SendModeMenu::sendhex: sendhex->setChecked(true); break;
    }
}

void MainWindow::refresh_window_list()
{
    windows->clear();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        ++n;
        QPointer<QMdiSubWindow> target(sub);
        QAction* a = windows->addAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()), this,
                                        [this, target] {
                                            if (target)
                                                mdi_->setActiveSubWindow(target);
                                        });
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
    }
}

void MainWindow::clear_text(int index)
{
    if (link_.st.comm_open == -1)
        link_.hooks.call(QStringLiteral("Form8.clear_text"), index);
    else if (link_.st.comm_k_open == -1)
        link_.hooks.call(QStringLiteral("Form16.clear_text"), index);
}

void MainWindow::choose_send_mode(int mode)
{
    // Re-choosing the checked item still empties the send area.
    link_.sms_Manner.check(static_cast<SendModeMenu::Mode>(mode));
    link_.hooks.call(QStringLiteral("N713K.clear_send"));
}

void MainWindow::query_balance()
{
    // frame_preamble, then C8 02; no reply is awaited and nothing else changes. A closed port writes nothing.
    link_.st.comm_bytes = QByteArray::fromHex("1F2F3F4F5F6F7F8FC802");
    link_.MSComm1.Output(link_.st.comm_bytes);
}

void MainWindow::show_calculator(bool k_variant)
{
    const int flag = k_variant ? -1 : 0;
    link_.hooks.call(QStringLiteral("Form9.show"), flag);
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        QWidget* w = sub->widget();
        if (!w || w->objectName() != QLatin1String("Form9"))
            continue;
        sub->resize(twips_size(7260, 4650));
        fit_to_controls(w);
        w->setWindowTitle(k_variant ? QStringLiteral("为用户计算地址K") : QStringLiteral("为用户计算地址"));
    }
    link_.st.calc_k = flag;
}

void MainWindow::feed_test_message()
{
    link_.st.rx_hex_text = hex_text(test_message);
    link_.hooks.call(QStringLiteral("N713K.test_message"));
}

void MainWindow::show_about()
{
    QPointer<FrmAbout> box = new FrmAbout(this);
    link_.run_modal(box);
    delete box.data();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every child runs its own close handling before the program ends; a child that refuses keeps the
    // program running, start page included.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (!start_page_ || sub->widget() != start_page_)
            sub->close();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!start_page_ || sub->widget() != start_page_) {
            event->ignore();
            return;
        }
    }
    if (start_page_) {
        start_page_->allow_close();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(start_page_->parentWidget()))
            frame->close();
    }
    event->accept();
}
