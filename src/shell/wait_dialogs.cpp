#include "shell/wait_dialogs.h"

#include "shell/confirm_dialog.h"
#include "shell/form10.h"
#include "shell/form11.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"

#include <QApplication>
#include <QPointer>

namespace {

// The window that is open now, if any: a parser's close reaches it through here, and a close when none is
// open (or it has gone already) finds a null pointer.
QPointer<Form10> open_form10;
QPointer<Form11> open_form11;

// The window the box is centred on: the active one, else the main window.
QWidget* owner_window()
{
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return main_window();
}

// Runs one of the wait windows modally, remembering it in `slot` while it is open.
template <class W>
void run_held(Link& link, QPointer<W>& slot)
{
    QPointer<W> outer = slot;  // a window of the same kind already waiting (keep it reachable afterwards)
    QPointer<W> w = new W(link, owner_window());
    slot = w;
    link.run_modal(w);
    delete w.data();
    slot = outer;
}

}  // namespace

void show_form10(Link& link)
{
    run_held(link, open_form10);
}

void close_form10(Link&)
{
    if (open_form10)
        open_form10->close_window();
}

void show_form11(Link& link)
{
    run_held(link, open_form11);
}

void close_form11(Link&)
{
    if (open_form11)
        open_form11->close_window();
}

bool show_confirm_dialog(Link& link)
{
    QPointer<ConfirmDialog> d = new ConfirmDialog(link, owner_window());
    const bool shown = link.run_modal(d) != Link::not_shown;
    delete d.data();
    return shown;
}
