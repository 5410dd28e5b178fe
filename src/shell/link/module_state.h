#pragma once
// The module-level state that the windows, timers and parsers share. One instance, owned by the link
// of a main window; a test builds a fresh one per case.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Values of rx_parser: which receive parser reads the next bytes.
enum RxParser : int {
    rx_none = 0,
    rx_n846_settings = 1,
    rx_n847_settings = 2,
    rx_n847_data = 3,
    rx_n846_passive = 4,
    rx_n846_formatted = 5,
    rx_n846_transparent = 6,
    rx_n846_handshake = 9,
    rx_n846_rehandshake = 10,
    rx_n846_refresh = 12,
    rx_n848_test = 13,
    rx_n713_handshake = 14,
    rx_n846k_comm = 15,
    rx_n846k_settings = 16,
    rx_n713_settings = 17,
    rx_n713_comm = 18,
    rx_n713_mode_switch = 19,
    rx_n935_link = 20,
    rx_alarm_terminal = 21,
};

struct ModuleState {
    // receive dispatch and the shared frame buffer
    int rx_parser = rx_none;
    int rx_state = 0;
    QByteArray comm_bytes;
    // the N846 data parsers: address bytes and length of the frame or passive answer being received
    quint8 rx_addr_byte1 = 0;
    quint8 rx_addr_byte2 = 0;
    int rx_data_length = 0;  // unsigned: a two-byte length is 0..65535
    // the first part of a D7 reply read in two stages, kept until the rest has come
    QByteArray rx_first_field;

    // the port list of this run ("COM3", ...; one empty name when there is none)
    QStringList serial_port_names{QString()};

    // handshakes (main-window link timers and the handshake parsers)
    int baud_probe_step = 1;
    int connect_query_step = 0;
    QByteArray module_status = QByteArray(3, '\0');
    quint8 gprs_mode_flag = 0;
    quint8 d6_flag = 0;
    int detected_comm_mode = 0;
    int short_length_firmware = 0;

    // choice made in a working-mode window (0 / -1)
    int mode_option_1 = 0;
    int mode_option_2 = 0;
    int mode_option_3 = 0;
    int mode_option_4 = 0;
    int mode_option_5 = 0;
    int setting_mode_wanted = 0;

    // the module's working mode and transfer format (0 passive / transparent)
    quint8 work_mode = 0;
    quint8 transfer_format = 0;

    // confirm and wait dialogs
    QString confirm_text;
    int confirm_ok_1 = 0;
    int confirm_ok_2 = 0;
    QString wait_message;
    int connect_attempts = 0;

    // N935 replies: the code of the reply being read, the payload length of a 7D or 77 reply, and the payload
    // of the latest one from index 0 (its decoders read it; bytes behind a shorter payload keep their values)
    quint8 connect_reply = 0;
    int reply_payload_length = 0;
    QByteArray rx_buffer = QByteArray(1001, '\0');

    // open communication windows (0 / -1)
    int comm_open = 0;
    int comm_k_open = 0;
    int calc_k = 0;

    // timer-driven sequences and read-backs
    int sequence_step = 0;
    bool refreshing = false;
    int n713_query_step = 0;
    int n713_refresh_active = 0;
    int saved_rx_parser = 0;

    // replies in progress
    int balance_digit_count = 0;
    int balance_field_length = 0;
    QString reply_text;

    // received data and passive answers of the communication windows
    int passive_request_kind = 0;
    QString rx_hex_text;
    quint8 passive_addr_byte1 = 0;
    quint8 passive_addr_byte2 = 0;
    quint8 passive_len_hi = 0;
    quint8 passive_len_lo = 0;
    int send_byte_count = 0;
    QString frame_text;
    qint32 send_count = 0;  // sends of a continuous-send dialog since its "开始"
    quint8 domain_length = 0;  // length byte of the N848's domain-name reply

    // N847 tester: the mode chosen in its mode dialog (0 server test, 1 client setting, 2 client test) and
    // the tab its test window last accepted
    int n847_mode = 0;
    int n847_tab_memo = 0;

    // alarm terminal: the link-test matcher off until the next flush (-1), and the text received since it
    int echo_test_off = 0;
    QString terminal_receive_text;

    // N847 server test: the port and address of its listening, and the step of its send flash
    qint32 listen_port = 0;
    QString listen_address;
    qint16 send_flash_step = 0;
};
