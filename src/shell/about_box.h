#pragma once
// The About box `frmAbout`: the program's title and version; "确定" (also Enter and Esc) closes it.
#include <QDialog>

class QLabel;
class QPushButton;

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QPushButton* cmdOK;
};
