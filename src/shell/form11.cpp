/*
 * Shows a wait box with a growing line of '>' until other code calls close_window; the only way
 * out for the user is the exit button, which ends the program. The constructor places its captions
 * and buttons in twips, connects the timer to the progress line and starts it. close_window stops
 * the timer before closing, and the key and close handlers refuse every other way out.
 */
#include "shell/form11.h"

#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Form11::Form11(Link& link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("请稍候......................"));
    setFixedSize(twips_size(4200, 1965));

    const QFont song = song_font(10.5);

    Label1 = make_label(this, QStringLiteral("Label1"), QStringLiteral("      您已经重新启动了模块，初始化需要一点时间。请耐心等待"),
                        twips_rect(120, 120, 3960, 615));
    Label1->setFont(song);
    Label1->setWordWrap(true);

    Label2 = make_label(this, QStringLiteral("Label2"), QString(), twips_rect(120, 840, 3960, 300));
    Label2->setFont(song);

    Command2 = make_button(this, QStringLiteral("Command2"), QStringLiteral("退出"), twips_rect(1560, 1320, 1095, 495));
    Command2->setAutoDefault(false);

    Command1 = make_button(this, QStringLiteral("Command1"), QStringLiteral("Command1"), twips_rect(960, 2640, 1095, 495));
    Command1->setAutoDefault(false);
    keep_out_of_view(Command1);  // below the inner area, where the mouse cannot reach it

    Timer1 = new VbTimer(link_.clock, QStringLiteral("Timer1"), 500, false, this);
    connect(Timer1, &VbTimer::Timer, this, &Form11::Timer1_Timer);

    // The only way out ends the program at once, without any window's closing handlers.
    connect(Command2, &QPushButton::clicked, this, [this] {
        link_.end_program();
        close_window();  // only reached where the program end is a recorder (tests)
    });
    connect(Command1, &QPushButton::clicked, this, [this] { link_.Timer2.setEnabled(true); });

    progress_text.clear();
    Timer1->setEnabled(true);
}

void Form11::Timer1_Timer()
{
    progress_text += QLatin1Char('>');
    Label2->setText(progress_text);
    // Each tick adds one '>'; the tick that reaches 30 shows all of them and then clears the text,
    // so the next tick starts again at one.
    if (progress_text.size() >= 30)
        progress_text.clear();
}

void Form11::close_window()
{
    Timer1->setEnabled(false);
    done(QDialog::Accepted);
}

void Form11::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form11::closeEvent(QCloseEvent* event)
{
    // Every close request is refused; done() in close_window hides the dialog without a close
    // event, so it still closes.
    event->ignore();
}
