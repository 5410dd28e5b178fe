#pragma once
// Frames and texts of the N713 connection: the probe, the five handshake queries, the mode-set and
// enter-address requests, the reply lengths the handshake parser reads, the rates of the baud search and
// the settings text built from the working-mode window's choices.
#include <QByteArray>
#include <QString>

// frame_preamble FE 03
QByteArray probe_frame();
// The handshake query of a step 0..4 (F8, F9, EC, D6, D1, each followed by 03); empty for any other step.
QByteArray connect_query_frame(int step);
// Command byte of a handshake step 0..4, or 0 for any other step.
quint8 connect_query_command(int step);
// frame_preamble D1 01 02 (to SMS mode) or D1 01 01 (to GPRS mode).
QByteArray mode_set_frame(bool to_sms);
// frame_preamble DA 01 01
QByteArray enter_address_mode_frame();

// Bytes the handshake parser reads after a reply's command byte (the probe's answer FD: 3; F8, F9, D6,
// D1: 2; EC: 12); 0 for a command byte it does not know.
int connect_reply_length(quint8 command);

// Settings text of the baud search at a step 1..9 ("1200,n,8,1" .. "115200,n,8,1"); empty otherwise.
QString baud_search_settings(int step);

// Settings text from the texts of the rate, parity and stop-bit lists ("9600bps", "None", "1" give
// "9600,N,8,1"); a text outside a list adds nothing.
QString connect_settings_text(const QString& rate, const QString& parity, const QString& stop_bits);
