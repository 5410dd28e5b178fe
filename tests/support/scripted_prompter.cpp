/*
 * Records each prompt and lets while_open act during it, then returns the next scripted answer.
 * With no script left, an Ok box gets Ok, and a question gets Cancel or No and is counted.
 */
#include "support/scripted_prompter.h"

PromptAnswer ScriptedPrompter::ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons)
{
    const Prompt p{text, title, icon, buttons};
    asked << p;
    if (while_open)
        while_open(p);
    if (!script_.isEmpty())
        return script_.takeFirst();
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::OkCancel: ++unscripted_questions; return PromptAnswer::Cancel;
    case PromptButtons::YesNo: ++unscripted_questions; return PromptAnswer::No;
    }
    return PromptAnswer::Ok;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const Prompt& p : asked)
        t << p.text;
    return t;
}
