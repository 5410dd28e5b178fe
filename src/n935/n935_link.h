#pragma once
// The N935 side of the link: the wake timer's tick (Timer12), the connection dialog and the parameter window
// while they are open, and the connect action that the module's wake reply runs. One object per link.
#include <QObject>
#include <QPointer>

#include <functional>

class Form20;
class Form21;
class Link;

class N935Link : public QObject {
    Q_OBJECT
public:
    explicit N935Link(Link& link);

    Link& link;
    QPointer<Form20> form20;
    QPointer<Form21> form21;
    // The windows while they are open; null once closed or gone.
    Form20* live_form20() const;
    Form21* live_form21() const;

    // What the replies do in the parameter window, called only while it is open: the module type of a 7A
    // reply (its type byte), and the decoders of the payload of a 7D and a 77 reply in rx_buffer.
    // Nothing until the window's decoders are registered.
    std::function<void(Form21&, quint8)> show_module_type;
    std::function<void(Form21&)> decode_parameter_items;
    std::function<void(Form21&)> decode_call_number_items;

    void tick_wake();  // Timer12
    // The wake reply: the wake stops, the connection dialog closes, the parameter window shows.
    void connect_action();
    // Shows the one parameter window (a fresh one when none is open) centred on the main window and raised
    // 500 twips above the centre.
    Form21& show_form21();
};

// The link's N935 object, made on first use.
N935Link& n935_link(Link& link);
