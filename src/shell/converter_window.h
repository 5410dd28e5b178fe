#pragma once
// The text converter `Form18`: typed text into the hex text of its UTF-16 code units (high byte first), the
// form in which the N713 communication window sends Chinese text.
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Text into "XX:" pairs of its UTF-16 big-endian bytes, followed by CR LF. A line break of the box counts as
// CR LF, as the user typed it.
QString unicode_hex_text(const QString& text);

class Form18 : public QDialog {
    Q_OBJECT
public:
    explicit Form18(QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* Text1;
    QLabel* Label2;
    QPlainTextEdit* Text2;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    void keyPressEvent(QKeyEvent* event) override;  // no close box: only "退出" closes it, Esc does nothing

private:
    void Command1_Click();
    bool converting_ = false;
    bool stop_ = false;  // "退出" was clicked while converting
};
