#include "shell/main_window.h"

#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

MainWindow::MainWindow(Link& link, QWidget* parent) : QMainWindow(parent), link_(link), mdi_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("main"));
    setCentralWidget(mdi_);
    resize(twips_size(12975, 9060));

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
        bar->addWidget(panels_[i], 1);
    }
    connect(&link_.StatusBar1, &StatusPanels::changed, this, [this](int panel, const QString& text) {
        panels_[panel - 1]->setText(text);
    });

    link_.child_host = [this](QWidget* w) {
        QMdiSubWindow* sub = mdi_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        sub->show();
    };
    load();
}

MainWindow::~MainWindow()
{
    link_.child_host = nullptr;
}

void MainWindow::load()
{
    setWindowTitle(QStringLiteral("KT58W2716 N713型短信模块测试和设置软件"));
    link_.st.comm_open = 0;
    link_.st.comm_k_open = 0;
    link_.st.rx_state = 0;
    link_.scan_serial_ports();
    link_.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
    link_.StatusBar1.setText(2, string_table(103) + QStringLiteral("未使用"));
    link_.StatusBar1.setText(3, string_table(104) + QStringLiteral("0"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every child runs its own close handling before the program ends.
    mdi_->closeAllSubWindows();
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}
