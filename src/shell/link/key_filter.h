#pragma once
// One event filter for the input boxes: every typed, pasted, dropped or input-method committed character goes
// through the box's rule.
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

enum class KeyRule {
    HexTyping,      // filter_hex_key, append at the end, close each pair with ":"
    HexTypingByte,  // as HexTyping, and a character above 255 (no single byte) is dropped
    HexFilter,      // filter_hex_key, the character goes where the caret is (replaces the selection)
    Digits,         // filter_digit_key, the character goes where the caret is
    DigitsByte,     // as Digits, and a character above 255 (no single byte) is dropped
    DigitEntry,     // filter_digit_key, the caret goes to the end and the kept character is appended there
    Appended,       // every character, unfiltered, is appended at the end (the caret goes there first);
                    // backspace and Tab keep their meaning
    NoTyping,       // every key that would edit the text is dropped (Ctrl+V too); a paste from the
                    // context menu or a drop still lands as it is
    HexPairsAtCaret,  // filter_hex_key, the character goes where the caret is; then a text whose length
                      // leaves 2 on division by 3 gets ":" at its end (the caret follows)
};

class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(KeyRule rule, QObject* parent);
    KeyRule rule() const { return rule_; }

    // What the rule keeps goes into `target` instead of the watched box (a key typed into one box that
    // edits another); a target that is gone lets every event pass.
    void set_target(QWidget* target);
    // The rule applies only while `active` says so; otherwise every event passes as if there were none.
    void set_active(std::function<bool()> active) { active_ = std::move(active); }

signals:
    // Every key press that carries a character (kept, dropped or backspace) and every input-method commit:
    // the windows mark a box as edited by it.
    void key_seen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void insert_text(QWidget* box, const QString& text);
    void hex_pairs_at_caret(QWidget* box, const QString& keys);
    bool bytes_only() const { return rule_ == KeyRule::HexTypingByte || rule_ == KeyRule::DigitsByte; }
    KeyRule rule_;
    bool redirected_ = false;
    QPointer<QWidget> target_;
    std::function<bool()> active_;
};

// Installs the rule on a QLineEdit, QPlainTextEdit or QTextEdit (paste, drop and input-method commits included).
KeyFilter* install_key_filter(QWidget* box, KeyRule rule);
// A limit for what the typing rules HexTyping, DigitEntry and Appended add to a box (0: none). Unlike a line
// edit's maximum length it leaves alone a longer text the window writes itself (a value read from a module).
void set_typing_limit(QWidget* box, int max_length);
