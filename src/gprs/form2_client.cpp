// Form2, tab 2 "N847客户端测试": data sent through the module over the serial line.
#include "gprs/form2.h"

#include "shell/link/controls.h"
#include "shell/link/twips.h"

#include <QGroupBox>
#include <QPlainTextEdit>

void Form2::build_client_tab(QWidget* p)
{
    QGroupBox* send_group = make_frame(p, QString(), QString(), twips_rect(5880, 360, 5415, 7215));
    Text4[1] = make_text_area(send_group, QStringLiteral("Text4(1)"), twips_rect(120, 600, 5175, 4935));
}
