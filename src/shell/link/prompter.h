#pragma once
// Every message box of the program goes through one prompter, so tests can script the answers.
#include <QString>

class QWidget;

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons) = 0;
    void tell(const QString& text, const QString& title, PromptIcon icon = PromptIcon::None)
    {
        ask(text, title, icon, PromptButtons::Ok);
    }
};

// The real boxes: modal QMessageBox over the active window, buttons 确定/取消/是/否.
class BoxPrompter : public Prompter {
public:
    PromptAnswer ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons) override;
};
