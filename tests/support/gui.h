#pragma once
// Offscreen helpers: let the event loop run until the serial traffic is quiet, find controls by objectName,
// click and type.
#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>

class QAbstractButton;

// Runs pending events until no pty holds unread bytes and no split reply is still going out.
void settle(int min_ms = 0);

// The widget named `name` under `root` (the root itself included), or null.
QWidget* find_widget(QObject* root, const QString& name);
template <class T>
T* find(QObject* root, const QString& name)
{
    return qobject_cast<T*>(find_widget(root, name));
}
// A top-level or child window by objectName anywhere in the application.
QWidget* find_window(const QString& name);

// Clicks a button (or checks an option) by name; fails the test when it is missing.
void click(QObject* root, const QString& name);
// Types text key by key into a box (each character as a key press, so the key filters run).
void type_keys(QObject* root, const QString& name, const QString& text);
// Sends what an input method sends to the box: a committed text and the preedit text still being composed.
void commit_input(QObject* root, const QString& name, const QString& commit, const QString& preedit = {});
// The text of a label, line edit, text edit, receive box or combo box.
QString text_of(QObject* root, const QString& name);
// What the user gets from a box by selecting all (Ctrl+A) and copying (Ctrl+C).
QString copy_all(QWidget* box);
// The same for the box named `name` under `root`.
QString copy_all_of(QObject* root, const QString& name);
// `count` bytes of the letters a..z over and over, without a line break.
QByteArray letters_bytes(int count);
// A data table of one column "data": bytes whose hex text is 3,000 characters, and about 100 kB of it.
void add_long_hex_rows();
