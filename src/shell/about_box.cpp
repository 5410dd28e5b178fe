/*
 * Builds the fixed-size About dialog from twip positions: an icon, a bold title, a version label,
 * an etched separator and an OK button that accepts the dialog. The title and version texts are
 * set after all the widgets exist.
 */
#include "shell/about_box.h"

#include "shell/link/controls.h"
#include "shell/link/twips.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

FrmAbout::FrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(twips_size(5730, 2040));

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(twips_rect(240, 240, 540, 540));
    QIcon icon = QApplication::windowIcon();
    // Without an application icon, the style's computer icon is used, so the picture box is not
    // empty.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    picIcon->setPixmap(icon.pixmap(picIcon->size()));

    lblTitle = make_label(this, QStringLiteral("lblTitle"), QString(), twips_rect(1050, 240, 3885, 480));
    QFont title_font = lblTitle->font();
    title_font.setBold(true);
    lblTitle->setFont(title_font);

    lblVersion = make_label(this, QStringLiteral("lblVersion"), QString(), twips_rect(1050, 780, 3885, 225));

    // An etched separator: a grey line with a white one under it.
    auto* grey = new QFrame(this);
    grey->setObjectName(QStringLiteral("Line1(1)"));
    // The grey line starts at 90 twips and the white one at 105 twips, one pixel lower; both end
    // at 5654 twips, and the offset gives the etched look.
    grey->setGeometry(QRect(twips(90), twips(1320), twips(5654) - twips(90), 1));
    grey->setStyleSheet(QStringLiteral("background: #808080"));
    auto* white = new QFrame(this);
    white->setObjectName(QStringLiteral("Line1(0)"));
    white->setGeometry(QRect(twips(105), twips(1320) + 1, twips(5654) - twips(105), 2));
    white->setStyleSheet(QStringLiteral("background: #ffffff"));

    cmdOK = make_button(this, QStringLiteral("cmdOK"), QStringLiteral("确定"), twips_rect(4125, 1560, 1500, 345));
    // Enter presses the default button, and Esc goes through QDialog's reject, which closes the
    // box too.
    cmdOK->setDefault(true);  // Enter; Esc closes the box as well
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Load
    setWindowTitle(QStringLiteral("N713型短信模块测试和设置软件"));
    lblVersion->setText(QStringLiteral("版本 ") + QStringLiteral("KT58W27.16"));
    lblTitle->setText(QStringLiteral("N713型短信模块测试和设置软件"));
}
