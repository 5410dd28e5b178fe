/*
 * Builds an address calculator. VScroll4 (1 to 3) picks an encoding shown in Text1(3), VScroll3 (1
 * to 255) picks a group size shown in Text1(2), and a six-character hex station is typed into
 * Text1(4). Convert turns the station into a number with station_number, taking calc_k into
 * account, and writes address_lines for that number, group size and encoding into the grey Text2,
 * one per line. Exit clears the list and closes the window.
 */
#include "n846/form9.h"

#include "n846/address_calc.h"
#include "shell/link/controls.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace n846 {

Form9::Form9(Link& link, QWidget* parent) : QWidget(parent), link_(link)
{
    setObjectName(QStringLiteral("Form9"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("计算地址（地址隐含在数据中）"));
    resize(twips_size(7140, 3705));

    // Entries 0 and 1 of these arrays are never created.
    Label1[0] = Label1[1] = nullptr;
    Text1[0] = Text1[1] = nullptr;
    Label1[3] = make_label(this, QStringLiteral("Label1(3)"), QStringLiteral("编码方式"), twips_rect(240, 885, 1020, 255));
    Text1[3] = make_line_edit(this, QStringLiteral("Text1(3)"), QString(), twips_rect(1320, 840, 1440, 300));
    VScroll4 = new QScrollBar(Qt::Vertical, this);
    VScroll4->setObjectName(QStringLiteral("VScroll4"));
    VScroll4->setRange(1, 3);
    // The value is set before the connect below, so Text1(3) stays empty until the bar moves.
    VScroll4->setValue(1);
    VScroll4->setGeometry(twips_rect(2760, 840, 255, 255));

    Label1[2] = make_label(this, QStringLiteral("Label1(2)"), QStringLiteral("组内模块数"), twips_rect(240, 1365, 1020, 255));
    Text1[2] = make_line_edit(this, QStringLiteral("Text1(2)"), QString(), twips_rect(1320, 1320, 1440, 300));
    VScroll3 = make_spinner(this, QStringLiteral("VScroll3"), 1, 255, 1, twips_rect(2760, 1320, 255, 255));

    Label3 = make_label(this, QStringLiteral("Label3"), QStringLiteral("对方站号"), twips_rect(240, 1965, 1020, 255));
    Text1[4] = make_line_edit(this, QStringLiteral("Text1(4)"), QString(), twips_rect(1320, 1920, 1695, 300));
    // Six hex characters at most; convert_clicked accepts exactly six.
    Text1[4]->setMaxLength(6);
    install_key_filter(Text1[4], KeyRule::HexTyping);

    Label2 = make_label(this, QStringLiteral("Label2"), QStringLiteral("可以利用的号码"), twips_rect(3840, 480, 3135, 255));
    Text2 = make_text_area(this, QStringLiteral("Text2"), twips_rect(3840, 840, 3135, 2655));
    QPalette grey = Text2->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    Text2->setPalette(grey);
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Only the station box takes keys; the other boxes show what their bars or the button put there.
    Text1[2]->setReadOnly(true);
    Text1[3]->setReadOnly(true);
    Text2->setReadOnly(true);

    Command1[0] = make_button(this, QStringLiteral("Command1(0)"), QStringLiteral("转换"), twips_rect(360, 3120, 1575, 375));
    Command1[1] = make_button(this, QStringLiteral("Command1(1)"), QStringLiteral("退出"), twips_rect(1920, 3120, 1575, 375));
    Command1[0]->setDefault(true);

    connect(VScroll3, &QScrollBar::valueChanged, this,
            [this] { Text1[2]->setText(QString::number(spinner_number(VScroll3))); });
    connect(VScroll4, &QScrollBar::valueChanged, this,
            [this](int v) { Text1[3]->setText(encoding_text(static_cast<AddressEncoding>(v))); });
    connect(Command1[0], &QPushButton::clicked, this, &Form9::convert_clicked);
    connect(Command1[1], &QPushButton::clicked, this, &Form9::exit_clicked);
    // Enter in the station box is the default button's click.
    connect(Text1[4], &QLineEdit::returnPressed, this, &Form9::convert_clicked);
}

void Form9::convert_clicked()
{
    Text2->clear();
    const QString station = Text1[4]->text();
    // A shorter station such as "12AB" shows the error and leaves the list cleared.
    if (station.size() != 6) {
        link_.prompter.tell(QStringLiteral("发射区没有需要发射的数据，请重新输入"), QStringLiteral("错误提示"));
        return;
    }
    // An empty group-size box (its bar never moved) lists nothing.
    const int n = Text1[2]->text().toInt();
    // Any non-zero calc_k is passed as true.
    const int s = station_number(station, link_.st.calc_k != 0);
    // Every line ends with its line break, the last one too.
    QString list;
    // The encoding is read back from the box's text, not from the bar's value.
    for (const QString& line : address_lines(s, n, encoding_of_text(Text1[3]->text())))
        list += line + QLatin1Char('\n');
    Text2->setPlainText(list);
}

void Form9::exit_clicked()
{
    // The list is emptied before the window closes.
    Text2->clear();
    close_with_frame(this);
}

}  // namespace n846
