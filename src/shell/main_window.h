#pragma once
// The main window `main`: the multiple-document frame of every other window, with the menu bar, the status
// bar and the start-up that shows the start page.
#include <QMainWindow>
#include <QPointer>

#include "shell/start_page.h"

class Link;
class QAction;
class QActionGroup;
class QMdiArea;
class QMenu;
class QLabel;


class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Link& link, QWidget* parent = nullptr);
    ~MainWindow() override;

    Link& link() { return link_; }
    QMdiArea* mdi() const { return mdi_; }
    Form3* start_page() const { return start_page_; }

    // Menus and items, named as designed.
    QMenu* file;
    QAction* clear_rece;
    QAction* clear_send;
    QAction* clear_yuan;
    QMenu* sms_Manner;
    QAction* chinese;
    QAction* englist;
    QAction* sendhex;
    QAction* m_yue;
    QMenu* tool;
    QAction* lookfine;
    QAction* count_k;
    QAction* x;
    QMenu* windows;
    QMenu* help;
    QAction* about;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_menus();
    void load();
    void Timer1_Timer();
    void show_sms_manner_state();
    void refresh_window_list();

    void clear_text(int index);
    void choose_send_mode(int mode);
    void query_balance();
    void show_calculator(bool k_variant);
    void feed_test_message();
    void show_about();

    Link& link_;
    QMdiArea* mdi_;
    QLabel* panels_[3];
    QActionGroup* send_modes_;
    QPointer<Form3> start_page_;
};
