#pragma once
// The N713 settings window: writes the module's parameters one by one or in timed sequences, reads them
// back ("刷新") and keeps the phone table. Every frame goes out on the link's port; the replies come back
// through parse_n713_settings_reply, which fills the value labels below.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class Link;
class PhoneTable;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QToolButton;
class VbTimer;

class Form17 : public QWidget {
    Q_OBJECT
public:
    explicit Form17(Link& link, QWidget* parent = nullptr);
    ~Form17() override;

    Link& link() { return link_; }

    // Button lock of the multi-frame activities: saves the states of Command1..Command14 and disables all
    // fifteen; gives the saved states back and enables Command15.
    void Disable_Command();
    void Enable_Command();

    // The password read back from the module: shown masked until the user reveals it.
    void show_sms_password(const QString& text);
    void show_sms_password_placeholder(const QString& placeholder);
    bool sms_password_revealed() const;

    // Slot-reply handling of the parser (command D4): the reply's fields once they are all in.
    void phone_slot_reply(const QByteArray& frame22);
    void phone_write_answer(const QByteArray& address);
    QByteArray slot_crc_buffer;  // a slot reply rebuilt whole for its CRC check

    // Controls, named as the window design names them.
    QComboBox *Combo1, *Combo2, *Combo3, *Combo4, *Combo5;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text11, *Text12,
        *Text13, *Text14, *Text15;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8, *Command9,
        *Command10, *Command11, *Command12, *Command13, *Command14, *Command15;
    QRadioButton *Option1, *Option2, *Option3, *Option4, *Option5, *Option6, *Option7, *Option8;
    QLabel *Label3, *Label4, *Label5, *Label6, *Label8, *Label9, *Label10, *Label12, *Label13, *Label15, *Label16,
        *Label17, *Label18, *Label19, *Label22, *Label30, *Label31, *Label32, *Label33;
    QLabel *Label28, *Label29, *Label25_0;
    QScrollBar *VS1, *VS2, *VS3;
    QTableWidget* Grid;
    VbTimer *Timer1, *Timer2, *Timer3, *Timer4, *Timer5, *Timer6;
    QToolButton* reveal_password;  // shows or hides the password read back

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void load();
    void exit_window();
    void send(const QByteArray& frame);
    void note(const QString& text, const QString& title = QStringLiteral("注意"));

    // single-frame writers
    void write_password_flag();
    void write_sms_password();
    void write_receiver_number();
    void write_passive_address();
    void write_baud_rate();
    void write_restart_time();
    void write_module_mode();

    // timed write sequences
    void start_work_mode();
    void start_power_saving();
    void start_balance_query();
    void work_mode_tick();
    void power_saving_tick();
    void balance_query_tick();
    static void restart_second_tick(VbTimer* timer, int interval);

    // read-back
    void start_refresh();
    void refresh_tick();

    // phone table
    void write_phone_slot();
    void read_phone_slot();
    void bulk_read_click();
    void bulk_read_tick();
    void format_grid();
    void add_grid_row(int row, const QString& slot, const QString& phone);
    bool phone_table_ready();
    void tell_phone_table_error();

    // interlocks
    void combo1_click();
    void power_option_click(bool saving);
    void limit_box(QLineEdit* box, double limit, const QString& message);
    void refresh_password_label();

    Link& link_;
    int write_step = 0;
    std::array<bool, 14> saved_enabled{};
    bool locked_ = false;

    QString sms_password_read_;  // empty: the label shows a placeholder
    QString sms_password_placeholder_;

    int phone_bulk_read = 0;
    int phone_slot_index = 0;
    int phone_grid_row = 0;
    std::unique_ptr<PhoneTable> phone_table_;  // opened at the first phone-table action
    bool phone_store_error_told_ = false;       // a failed store is reported once per read
};
