/*
 * Repeats a send action supplied by the caller on a timer and counts each send that reports true
 * in the Link's shared send_count. "开始" zeroes the count and starts Timer1. Each tick first
 * re-reads the interval box as the next interval, then sends. "停止" stops the timer and accepts.
 * run_continuous_send builds the dialog, centres it, runs it modally through the Link and then
 * deletes it.
 */
#include "gprs/continuous_send_dialog.h"

#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// The length is capped at 5 digits, so the sum stays at 99999 at most and cannot overflow. For
// example "3000" gives 3000, while "70000", "-5", "3 0" and "" all give 0.
int continuous_send_interval(const QString& text)
{
    if (text.isEmpty() || text.size() > 5)
        return 0;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 65535 ? value : 0;
}

// With Qt::CustomizeWindowHint and only the title hint set, the title bar has no close, minimise
// or maximise buttons.
ContinuousSendDialog::ContinuousSendDialog(Link& link, ContinuousSendSetup setup, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Timer1(link.clock, QStringLiteral("Timer1"), 0, false, this),
      link_(link),
      send_(std::move(setup.send))
{
    setObjectName(setup.form_name);
    setWindowTitle(setup.caption);
    setFixedSize(twips_size(setup.size_twips.width(), setup.size_twips.height()));

    Label1 = make_label(this, QStringLiteral("Label1"), QStringLiteral("发送数据次数："), twips_rect(360, 360, 1455, 255));
    Label2 = make_label(this, QStringLiteral("Label2"), QStringLiteral("0"), twips_rect(1920, 360, 1335, 255));
    Label3 = make_label(this, QStringLiteral("Label3"), QStringLiteral("发送数据间隔"), twips_rect(360, 900, 1455, 255));
    Text1 = make_line_edit(this, QStringLiteral("Text1"), QStringLiteral("3000"), twips_rect(1920, 840, 1335, 315));
    const char* captions[2] = {"开始", "停止"};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = make_button(this, QStringLiteral("Command1(%1)").arg(i), QString::fromUtf8(captions[i]),
                                  twips_rect(480 + i * 1680, 1560, 1215, 420));
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    connect(&Timer1, &VbTimer::Timer, this, &ContinuousSendDialog::Timer1_Timer);
}

ContinuousSendDialog::~ContinuousSendDialog()
{
    // Stops Timer1 before the members are torn down, so no tick runs against a half-destroyed
    // dialog.
    Timer1.setEnabled(false);
}

void ContinuousSendDialog::Command1_Click(int index)
{
    if (index == 0) {
        // The first tick comes after 100 ms whatever the box says; later ticks use the box.
        Timer1.setInterval(100);
        Timer1.setEnabled(true);
        link_.st.send_count = 0;
        Command1[0]->setEnabled(false);
        return;
    }
    Timer1.setEnabled(false);
    done(QDialog::Accepted);
}

void ContinuousSendDialog::Timer1_Timer()
{
    // Read at every tick: a change takes effect from the next one.
    Timer1.setInterval(continuous_send_interval(Text1->text()));
    // send_ runs code from outside this dialog, and that code may delete the dialog (for example
    // by closing its owner), so members are touched only if the pointer is still live.
    QPointer<ContinuousSendDialog> self(this);
    // An empty send_ counts as a send that was not counted.
    const bool counted = send_ && send_();
    if (!self || !counted)
        return;
    ++link_.st.send_count;
    Label2->setText(QString::number(link_.st.send_count));
}

void ContinuousSendDialog::reject()
{
    // Escape or a close from the window manager: the dialog has no close box, "停止" is its way out.
}

void run_continuous_send(Link& link, ContinuousSendSetup setup, QWidget* owner)
{
    // A QPointer is used because the dialog is a child of owner and dies with it if the owner is
    // destroyed during the modal run; delete on a null pointer then does nothing.
    QPointer<ContinuousSendDialog> d = new ContinuousSendDialog(link, std::move(setup), owner);
    if (owner) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        // Puts the dialog's centre on the owner's centre. For example, an owner centre at
        // (500,400) and a 200×100 dialog, whose rect centre is (99,49), gives a move to (401,351).
        d->move(centre - d->rect().center());
    }
    link.run_modal(d);
    delete d.data();
}
