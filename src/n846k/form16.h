#pragma once
// Form16: the N846K communication window. Sends the user's data in the way the module's working mode and
// transfer format select (passive requests, formatted frames or bare bytes), asks a passive module for its
// stored data or its memory state, logs every frame, and starts the read-back of the module's parameters.
// Its receive side (parser, idle flush, read-back ticks) lives in n846k_comm_input / n846k_comm_readback.
#include "n846/comm_window.h"

class Form16 : public CommWindow {
    Q_OBJECT
public:
    explicit Form16(Link& link, QWidget* parent = nullptr);
    ~Form16() override;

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
