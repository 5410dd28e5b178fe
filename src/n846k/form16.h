#pragma once
// Form16: the N846K communication window. Sends the user's data in the way the module's working mode and
// transfer format select (passive requests, formatted frames or bare bytes), asks a passive module for its
// stored data or its memory state, logs every frame, and starts the read-back of the module's parameters.
// Its receive side (parser and idle flush) is declared below; the read-back ticks and replies are in
// n846k_comm_readback.
#include "n846/comm_window.h"

class Form16 : public CommWindow {
    Q_OBJECT
public:
    explicit Form16(Link& link, QWidget* parent = nullptr);

    // Which role last set rx_state (the read-back replies or the received data): a pass of the other
    // role starts over instead of reading a state it does not own.
    enum class Role { data, readback };
    Role state_owner = Role::data;

    // Panel values outside the Label1 array: restart count, wake delay, power saving, wake mode.
    QLabel* Label3() const { return panel_label("Label3"); }
    QLabel* Label4() const { return panel_label("Label4"); }
    QLabel* Label5() const { return panel_label("Label5"); }
    QLabel* Label6() const { return panel_label("Label6"); }

    VbTimer& rTimer = flush_timer;  // idle flush
    // The idle flush also hands the line back to the data role, at state 0.
    void flush_data() override;

protected:
    void send_data() override;
    void passive_request(bool memory_check) override;
    void start_refresh() override;
    void show_data(bool quiet) override;

private:
    void load();
    // Writes a frame (kept in comm_bytes) with DTR lowered, after the 2 s the module needs to take a
    // request, then raised again; the data role takes the line back. Logged when written.
    bool write_request(const QByteArray& frame);
};

namespace n846k {

// The receive parser of rx_parser 15. It has two roles, chosen before every piece
// it reads: while `refreshing` is set it reads the replies to the read-back queries (n846k_comm_readback),
// otherwise the data the module passes on, by work_mode and transfer_format (transparent bytes, formatted
// frames with status frames, passive answers). When the role changes with a frame half read, the new role
// starts over at state 0. With the window gone it drops what waits and touches nothing else.
void parse_n846k_comm_input(Link& link, Form16* form);

// Sets `refreshing` and hands rx_state to the role that the flag selects: a frame that the other role
// had half read is not read on as one of the new role's (state 0, count 1).
void set_refreshing(Link& link, Form16& form, bool on);

// The receive box and the sender box that a flush fills from the collected hex text. `sender_changes`
// is false in the transparent modes, where the sender box keeps its text.
struct FlushCut {
    QString received;
    QString sender;
    bool sender_changes = false;
};
FlushCut flush_cut(const QString& collected, bool passive, bool formatted);

}  // namespace n846k
