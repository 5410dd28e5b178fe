#pragma once
// The main window `main`: the multiple-document frame of every other window, with the status bar.
#include <QMainWindow>

class Link;
class QMdiArea;
class QLabel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Link& link, QWidget* parent = nullptr);
    ~MainWindow() override;

    Link& link() { return link_; }
    QMdiArea* mdi() const { return mdi_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    Link& link_;
    QMdiArea* mdi_;
    QLabel* panels_[3];
};
