#pragma once
// The start page `Form3`: the entries of the module testers as large captions over a blue gradient. Only the
// N713 entry is visible; the others are kept, hidden, with their openers.
#include <QLabel>
#include <QWidget>

class Link;
class QFrame;

// A caption that acts as an entry: a click opens its window; moving over it shows its tooltip and the hand.
class EntryLabel : public QLabel {
    Q_OBJECT
public:
    EntryLabel(const QString& text, const QString& tip, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString tip_;
    bool pressed_ = false;
};

class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(Link& link, QWidget* parent = nullptr);

    // The main window lets the start page go only when the program ends.
    void allow_close() { closable_ = true; }

    // Opens the N848 port dialog modally; no control of the page is bound to it.
    void show_form13();

    // Colour of band 1..80 of the background.
    static QColor band_colour(int band);
    // Height of each band for a client area `height` pixels high.
    static int band_height(int height);

    EntryLabel* Label2;  // N713
    EntryLabel* Label5;  // N935K (hidden)
    EntryLabel* Label6;  // N846K (hidden)
    EntryLabel* Label1;  // N846 (hidden)

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QFrame* line(const QString& name, int x1, int x2, int y);
    Link& link_;
    bool closable_ = false;
};
