/*
 * A wait box: Label1 grows by one '>' every half second and starts again after 30. After 180
 * ticks, about 90 seconds, it shows a timeout message and closes. Esc and close events are
 * refused, so only the timeout or close_window ends it.
 */
#include "shell/form10.h"

#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

Form10::Form10(Link& link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("正在与数据中心联系......请稍候"));
    setFixedSize(twips_size(3465, 465));

    Label1 = make_label(this, QStringLiteral("Label1"), QString(), twips_rect(120, 120, 3225, 255));

    Timer1 = new VbTimer(link_.clock, QStringLiteral("Timer1"), 500, false, this);
    connect(Timer1, &VbTimer::Timer, this, &Form10::Timer1_Timer);

    progress_text.clear();
    tick_count = 0;
    Timer1->setEnabled(true);
}

void Form10::Timer1_Timer()
{
    progress_text += QLatin1Char('>');
    Label1->setText(progress_text);
    // The 30th '>' is shown before the text is emptied, so the next tick restarts with one
    // character.
    if (progress_text.size() >= 30)
        progress_text.clear();
    ++tick_count;
    if (tick_count >= 180) {
        Timer1->setEnabled(false);
        // The prompt may run events that destroy this window; the guard keeps close_window from
        // running on a deleted object.
        const WindowGuard guard(this);
        link_.prompter.tell(QStringLiteral("连接超时，可能是网络忙。请少后再试"), QStringLiteral("网络出错！"),
                            PromptIcon::Information);
        if (!guard.gone())
            close_window();
    }
}

void Form10::close_window()
{
    Timer1->setEnabled(false);
    done(QDialog::Accepted);
}

void Form10::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form10::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
