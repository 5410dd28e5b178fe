#pragma once
// Message boxes for tests: every box is recorded; answers come from a script (or a default), and a
// callback may act while the "box is open" (deliver bytes, advance the clock).
#include "shell/link/prompter.h"

#include <QList>
#include <QString>

#include <functional>

struct Prompt {
    QString text;
    QString title;
    PromptIcon icon;
    PromptButtons buttons;
};

class ScriptedPrompter : public Prompter {
public:
    PromptAnswer ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons) override;

    void answer(PromptAnswer a) { script_ << a; }
    QList<Prompt> asked;
    std::function<void(const Prompt&)> while_open;
    // Answer when the script is empty: Ok for a plain box, Cancel / No for a question.
    int unscripted_questions = 0;
    QStringList texts() const;
    void clear() { asked.clear(); script_.clear(); }

private:
    QList<PromptAnswer> script_;
};
