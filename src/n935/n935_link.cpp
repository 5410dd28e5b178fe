/*
 * Drives the N935 wake loop on the link's Timer12 and places the parameter window Form21.
 * n935_link finds or creates one child of the Link named n935_link, so the timer connection is
 * made once per link. tick_wake resends the wake frame each second while Form20 is open and gives
 * up after 20 frames. connect_action stops the timer, closes Form20 and shows Form21.
 */
#include "n935/n935_link.h"

#include "n935/form20.h"
#include "n935/form21.h"
#include "n935/n935_frames.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QMdiSubWindow>
#include <cmath>

namespace {
constexpr int max_wake_frames = 20;

int half(int twips_value)
{
    // lround rounds halves away from zero: 4525 twips halve to 2263.
    return static_cast<int>(std::lround(twips_value / 2.0));
}
}  // namespace

N935Link::N935Link(Link& l) : QObject(&l), link(l)
{
    setObjectName(QStringLiteral("n935_link"));
    connect(&link.Timer12, &VbTimer::Timer, this, &N935Link::tick_wake);
}

N935Link& n935_link(Link& link)
{
    // Only direct children are searched. A new N935Link is parented to the Link, which owns and
    // deletes it.
    if (auto* existing = link.findChild<N935Link*>(QStringLiteral("n935_link"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new N935Link(link);
}

Form20* N935Link::live_form20() const
{
    Form20* f = form20.data();
    // A window whose close handling has already run still has a non-null QPointer, so it is also
    // excluded here.
    return f && !f->is_closed() ? f : nullptr;
}

Form21* N935Link::live_form21() const
{
    Form21* f = form21.data();
    return f && !f->is_closed() ? f : nullptr;
}

void N935Link::tick_wake()
{
    // The timer is stopped first so that each return below leaves it off; it is only restarted
    // after a frame is sent.
    link.Timer12.setEnabled(false);
    link.Timer12.setInterval(1000);
    // The wake belongs to the connection dialog: once that has gone nobody waits for the module.
    Form20* f = live_form20();
    if (!f)
        return;
    link.st.connect_attempts += 1;
    // The count goes up before the test. Starting from 0, ticks 1 to 20 each send a frame and the
    // 21st reports failure.
    if (link.st.connect_attempts <= max_wake_frames) {
        link.st.comm_bytes = n935::wake_frame();
        link.MSComm1.Output(link.st.comm_bytes);
        link.Timer12.setEnabled(true);
        return;
    }
    f->enable_connect_controls();
    link.prompter.tell(QStringLiteral("连接失败"), QStringLiteral("提示"));
}

void N935Link::connect_action()
{
    link.Timer12.setEnabled(false);
    if (Form20* f = live_form20())
        f->close_connected();
    show_form21();
}

Form21& N935Link::show_form21()
{
    Form21* w = live_form21();
    const bool fresh = !w;
    if (fresh) {
        w = new Form21(link);
        form21 = w;
        link.show_child(w);
    }
    // Centred on the main window's outer size and raised 500 twips; each half and result whole twips.
    int main_w = 0, main_h = 0;
    if (QWidget* m = main_window()) {
        main_w = m->frameGeometry().width() * twips_per_pixel;
        main_h = m->frameGeometry().height() * twips_per_pixel;
    }
    // Each half is rounded separately before the difference is taken, and the top is raised a
    // further 500 twips.
    const int left = half(main_w) - half(Form21::outer_width);
    const int top = half(main_h) - half(Form21::outer_height) - 500;
    const QRect place = twips_rect(left, top, Form21::outer_width, Form21::outer_height);
    if (fresh) {
        // When fix_child_frame fails, the widget itself is moved to the top-left corner.
        if (!fix_child_frame(w, place, true))
            w->move(place.topLeft());
    } else if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        // An existing window inside an MDI frame gets the rectangle on its frame, then is refitted
        // and raised.
        frame->setGeometry(place);
        fit_to_controls(w);
        frame->raise();
    } else {
        w->move(place.topLeft());
        w->raise();
    }
    return *w;
}
