/*
 * Shows each prompt as a modal QMessageBox over the active window, sets its icon and standard
 * buttons from the given enums, and maps the button that closed it back to a PromptAnswer.
 */
#include "shell/link/prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

PromptAnswer BoxPrompter::ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    // OkCancel and YesNo make their first button the default, so Enter picks Ok or Yes.
    switch (buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    const int r = box.exec();
    switch (r) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    // Ok lands here. With OkCancel, any result other than Ok counts as Cancel; with the other
    // sets, any unlisted result counts as Ok.
    default: return buttons == PromptButtons::OkCancel && r != QMessageBox::Ok ? PromptAnswer::Cancel : PromptAnswer::Ok;
    }
}
