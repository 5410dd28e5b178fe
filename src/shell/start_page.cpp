/*
 * Builds the start page: a window of large clickable captions over a banded gradient, with a drawn
 * picture and three contact captions. EntryLabel turns a left press and release on the same
 * caption into its clicked signal. Form3 connects each signal to a named hook on the shared Link,
 * so which window opens depends on what registered that hook. One caption stays visible; the other
 * three and their underline frames are created and wired but hidden. The page ignores close
 * requests until allow_close is called, and every paint redraws all 80 bands.
 */
#include "shell/start_page.h"

#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Takes the face and size from song_font; the one flag switches bold and italic together.
QFont song(qreal points, bool bold_italic)
{
    QFont f = song_font(points);
    f.setBold(bold_italic);
    f.setItalic(bold_italic);
    return f;
}

// The start page's picture: a module board with its antenna, drawn rather than shipped.
QPixmap module_picture(QSize size)
{
    // Every coordinate below is a fraction of the pixmap's width and height, so the drawing scales
    // with the size passed in; for a 200x100 px pixmap the board starts at x 24, y 30 and is
    // 140x58 px.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    const QRectF board(w * 0.12, h * 0.30, w * 0.70, h * 0.58);
    p.setPen(QPen(QColor(20, 60, 20), 2));
    p.setBrush(QColor(40, 120, 60));
    p.drawRoundedRect(board, 6, 6);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(board.left() + board.width() * 0.15, board.top() + board.height() * 0.22,
                      board.width() * 0.45, board.height() * 0.50));
    p.setPen(QPen(QColor(210, 180, 60), 2));
    // Eight pins, 12% of the board width apart from 8% in, so the last sits at 92%; each reaches
    // 6% of the picture height below the board.
    for (int i = 0; i < 8; ++i) {
        const qreal x = board.left() + board.width() * (0.08 + 0.12 * i);
        p.drawLine(QPointF(x, board.bottom()), QPointF(x, board.bottom() + h * 0.06));
    }
    p.setPen(QPen(QColor(60, 60, 60), 3));
    // The antenna rises from the board's top edge, 12% in from its right side, to 6% of the
    // picture height.
    const QPointF foot(board.right() - board.width() * 0.12, board.top());
    p.drawLine(foot, QPointF(foot.x(), h * 0.06));
    p.setPen(QPen(QColor(255, 255, 255), 1));
    QFont f = p.font();
    f.setBold(true);
    // The text height is 20% of the board height but never below 8 px; a board 58 px high gives 11
    // px.
    f.setPixelSize(std::max(8, static_cast<int>(board.height() * 0.2)));
    p.setFont(f);
    // These adjustments give exactly the dark chip rectangle drawn above (15% and 22% in, 45%
    // wide, 50% high), so the caption is centred on the chip.
    p.drawText(board.adjusted(board.width() * 0.15, board.height() * 0.22, -board.width() * 0.40,
                              -board.height() * 0.28),
               Qt::AlignCenter, QStringLiteral("N713"));
    return pm;
}

}  // namespace

// Mouse tracking makes mouseMoveEvent arrive without a button held, which is where the tooltip and
// hand cursor are set.
EntryLabel::EntryLabel(const QString& text, const QString& tip, QWidget* parent) : QLabel(text, parent), tip_(tip)
{
    setMouseTracking(true);
    setAutoFillBackground(false);
    setFont(song(24, true));
}

void EntryLabel::mouseMoveEvent(QMouseEvent* event)
{
    setToolTip(tip_);
    setCursor(Qt::PointingHandCursor);
    QLabel::mouseMoveEvent(event);
}

// Only a left press arms the click; other buttons leave pressed_ unchanged.
void EntryLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

// pressed_ is cleared on every release, so a press can produce at most one click. Moving off the
// caption before releasing cancels the click.
void EntryLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool was_pressed = pressed_;
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (was_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the close, minimise and
// maximise buttons.
Form3::Form3(Link& link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("沃岚通信"));
    resize(twips_size(11160, 7875));

    Label2 = new EntryLabel(QStringLiteral("N713型短信模块测试和设置软件"), QStringLiteral("单击进入 N713K 测试"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twips_rect(2400, 3240, 7260, 495));
    line(QStringLiteral("Line2"), 2520, 9360, 3720);

    Label5 = new EntryLabel(QStringLiteral("N935K测试程序"), QStringLiteral("单击进入 N935 测试"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(twips_rect(8400, 2160, 3375, 495));
    // The hidden captions' underlines are hidden as they are created; only Line2 stays visible.
    line(QStringLiteral("Line4"), 8400, 11640, 2640)->hide();

    Label6 = new EntryLabel(QStringLiteral("N846K测试程序"),
                            QStringLiteral("单击进入 有省电功能N846K 测试，用户不需要固定IP地址"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(twips_rect(8400, 2880, 3375, 495));
    line(QStringLiteral("Line5"), 8400, 11760, 3360)->hide();

    Label1 = new EntryLabel(QStringLiteral("N846测试程序"), QStringLiteral("单击进入 N846 测试，用户不需要固定IP地址"),
                            this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips_rect(8400, 3600, 3255, 495));
    line(QStringLiteral("Line1"), 8400, 11520, 4080)->hide();

    // The hidden captions keep their connections below, so showing one is enough to make it open
    // its window.
    Label5->hide();
    Label6->hide();
    Label1->hide();

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(twips_rect(0, 240, 2610, 1935));
    // The picture is drawn at the label's pixel size; setScaledContents stretches it if the label
    // is resized later.
    image->setPixmap(module_picture(image->size()));
    image->setScaledContents(true);

    const QString contact[3] = {QStringLiteral("沃岚通信"), QStringLiteral("电话：请见产品说明书"),
                                QStringLiteral("网址：请见产品说明书")};
    // The three contact rows are 360 twips apart and 330 high, so they do not overlap.
    const int tops[3] = {6720, 7080, 7440};
    for (int i = 0; i < 3; ++i) {
        make_label(this, QStringLiteral("Label3(%1)").arg(i), contact[i], twips_rect(6600, tops[i], 4455, 330))
            ->setFont(song(12, false));
    }

    // Each entry opens its window modally; the start page does nothing else.
    connect(Label2, &EntryLabel::clicked, this, [this] { link_.hooks.call(QStringLiteral("Form14.show")); });
    // This caption calls the same hook as Label2, so both open the same window.
    connect(Label6, &EntryLabel::clicked, this, [this] { link_.hooks.call(QStringLiteral("Form14.show")); });
    connect(Label5, &EntryLabel::clicked, this, [this] { link_.hooks.call(QStringLiteral("Form20.show")); });
    connect(Label1, &EntryLabel::clicked, this, [this] { link_.hooks.call(QStringLiteral("Form5.show")); });

    // Load: DTR is wanted on whenever a window opens the port without setting it itself.
    link_.MSComm1.setDTREnable(true);
}

void Form3::show_form13()
{
    link_.hooks.call(QStringLiteral("Form13.show"));
}

// Builds a plain 1 px horizontal rule from x1 to x2 at height y. Each end is converted separately
// and 1 is added so both end pixels are covered; ends at 168 and 624 px give a width of 457.
QFrame* Form3::line(const QString& name, int x1, int x2, int y)
{
    auto* l = new QFrame(this);
    l->setObjectName(name);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
    l->setGeometry(QRect(twips(x1), twips(y), twips(x2) - twips(x1) + 1, 1));
    return l;
}

// Band 1 gives (250, 250, 255), because 2a = 500 is clamped. Band 80 gives a = 92, so (92, 92,
// 184): light at the top, darker blue at the bottom. std::max keeps a from going negative for
// bands past 126.
QColor Form3::band_colour(int band)
{
    const int a = std::max(0, 250 - 2 * (band - 1));
    return QColor(std::min(a, 255), std::min(a, 255), std::min(2 * a, 255));
}

// Adding 1 before rounding makes 80 bands always reach past the bottom edge. A 525 px area gives
// lround(7.5625) = 8, so the bands cover 640 px with no gap left.
int Form3::band_height(int height)
{
    return static_cast<int>(std::lround(height / 80.0 + 1.0));
}

void Form3::paintEvent(QPaintEvent*)
{
    // The whole gradient on every paint, so it is right after any covering or resizing.
    QPainter p(this);
    const int h = band_height(height());
    const int w = width();
    int top = 0;
    // Bands are stacked from the top at a fixed height; any excess below the widget is clipped.
    for (int band = 1; band <= 80; ++band) {
        p.fillRect(QRect(0, top, w, h), band_colour(band));
        top += h;
    }
}

// The close request is refused until allow_close has set closable_.
void Form3::closeEvent(QCloseEvent* event)
{
    if (closable_)
        event->accept();
    else
        event->ignore();
}
