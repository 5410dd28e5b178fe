// Form2, tab 0 "N847服务器端测试": the PC as the module's TCP server or UDP peer.
#include "gprs/form2.h"

#include "shell/link/controls.h"
#include "shell/link/twips.h"

#include <QGroupBox>
#include <QPlainTextEdit>

void Form2::build_server_tab(QWidget* p)
{
    QGroupBox* send_group = make_frame(p, QString(), QString(), twips_rect(5880, 3480, 5415, 4215));
    Text6 = make_text_area(send_group, QStringLiteral("Text6"), twips_rect(120, 600, 5175, 2535));
}

void Form2::load_server_tab()
{
    // the tab's own part of the window's load (its timers) goes here
}
