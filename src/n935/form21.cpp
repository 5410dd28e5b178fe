#include "n935/form21.h"

#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCloseEvent>

Form21::Form21(Link& link, QWidget* parent) : QWidget(parent), link_(link)
{
    setObjectName(QStringLiteral("Form21"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("N935普通参数查询与设置"));
    // The client area inside the fixed frame of the designed outer size.
    setFixedSize(twips_size(outer_width - 60, outer_height - 375));
}

Form21::~Form21() = default;

void Form21::closeEvent(QCloseEvent* event)
{
    // Replies that come later are read and dropped; only a new wake reply opens the window again.
    closed_ = true;
    event->accept();
}
