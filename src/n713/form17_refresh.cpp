// The settings window's read-back: one query per tick, each reply (through the parser) naming the next.
#include "n713/form17.h"

#include "n713/n713_settings_commands.h"
#include "shell/link/link.h"
#include "shell/link/vb_timer.h"

#include <QLabel>

void Form17::start_refresh()
{
    Label3->setText(QStringLiteral("* * * *"));
    Label4->setText(QStringLiteral("* * * *"));
    show_sms_password_placeholder(QStringLiteral("**:**:**:**:"));
    Label6->setText(QStringLiteral("***********"));
    Label8->setText(QStringLiteral("***********"));
    Label9->setText(QStringLiteral("**:**:"));
    Label10->setText(QStringLiteral("****"));
    Label12->setText(QStringLiteral("*******"));
    Label13->setText(QStringLiteral("********"));
    for (QLabel* l : {Label15, Label16, Label17, Label18, Label19, Label22, Label30})
        l->setText(QStringLiteral("**"));
    link().st.n713_query_step = 0;
    // The interval stays as the last run left it: 100 ms only on the first read-back of the window.
    Timer2->setEnabled(true);
    Disable_Command();
}

void Form17::refresh_tick()
{
    restart_second_tick(Timer2, 400);
    const auto query = n713::n713_query_frame(link().st.n713_query_step);
    if (query) {
        send(*query);
        link().st.n713_query_step = 100;  // set before any reply can be read
        return;
    }
    // No reply to the last query, or the last reply named no further query: the read-back ends.
    Timer2->setEnabled(false);
    Enable_Command();
    link().st.n713_query_step = 100;
}
