/*
 * Runs the handshake confirm box. The constructor shows st.confirm_text and starts a one-second
 * VbTimer on the link's clock, and Timer1_Timer counts 45 seconds down in Label2. OK, Cancel and
 * Esc all go through answer, which writes the flags once and ends the dialog. Close events are
 * refused, so only the buttons, Esc or the countdown lead out.
 */
#include "shell/confirm_dialog.h"

#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace {
QString countdown_text(int seconds)
{
    return QStringLiteral("   您还有 ") + QString::number(seconds)
           + QStringLiteral(" 秒没有按“确定”或“取消”本程序将自动关闭");
}
}  // namespace

ConfirmDialog::ConfirmDialog(Link& link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("系统提示！！！"));
    setFixedSize(twips_size(4860, 3090));

    const QFont song = song_font(10.5);

    Label1 = make_label(this, QStringLiteral("Label1"), QString(), twips_rect(240, 240, 4380, 1215));
    Label1->setFont(song);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    Label1->setPalette(red);

    Label2 = make_label(this, QStringLiteral("Label2"), countdown_text(45), twips_rect(240, 1560, 4380, 615));
    Label2->setFont(song);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    OKButton = make_button(this, QStringLiteral("OKButton"), QStringLiteral("确定"), twips_rect(720, 2400, 1215, 375));
    OKButton->setDefault(true);

    CancelButton = make_button(this, QStringLiteral("CancelButton"), QStringLiteral("取消"), twips_rect(2925, 2400, 1215, 375));

    // OK stores -1 and Cancel stores 0 in both confirm flags; done gives Accepted for any nonzero
    // flag.
    connect(OKButton, &QPushButton::clicked, this, [this] { answer(-1); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { answer(0); });

    Timer1 = new VbTimer(link_.clock, QStringLiteral("Timer1"), 1000, false, this);
    connect(Timer1, &VbTimer::Timer, this, &ConfirmDialog::Timer1_Timer);

    // Load
    Label1->setText(link_.st.confirm_text);
    seconds_left = 45;
    Timer1->setEnabled(true);
}

void ConfirmDialog::Timer1_Timer()
{
    // The count is shown before it drops: the first tick shows 45, and the tick that shows 1
    // brings it to 0 and ends the program.
    Label2->setText(countdown_text(seconds_left));
    --seconds_left;
    if (seconds_left <= 0) {
        Timer1->setEnabled(false);
        link_.end_program();
        // Only reached where the program end is a recorder (tests): leave the flags as they are.
        answered_ = true;
        done(QDialog::Rejected);
    }
}

void ConfirmDialog::answer(int flag)
{
    // A later answer, such as a click after Esc or after the countdown, is ignored, so the flags
    // keep the first one.
    if (answered_)
        return;
    answered_ = true;
    Timer1->setEnabled(false);
    link_.st.confirm_ok_2 = flag;
    link_.st.confirm_ok_1 = flag;
    done(flag ? QDialog::Accepted : QDialog::Rejected);
}

void ConfirmDialog::reject()
{
    answer(0);
}

void ConfirmDialog::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar is no answer, so the box stays open.
    event->ignore();
}
