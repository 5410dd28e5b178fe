#pragma once
// Form21, the N935 ordinary parameter window: a child of the main window that the module's wake reply opens.
// It stays open while the N935 receiver feeds it; its close box is the way out.
#include <QWidget>

class Link;

class Form21 : public QWidget {
    Q_OBJECT
public:
    // The window's outer size in twips, frame included.
    static constexpr int outer_width = 12240;
    static constexpr int outer_height = 5355;

    explicit Form21(Link& link, QWidget* parent = nullptr);
    ~Form21() override;

    Link& link() { return link_; }
    bool is_closed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Link& link_;
    bool closed_ = false;
};
