#include "ui/dialogs/AboutBox.h"

#include "ui/dialogs/dialogframe.h"

#include "base/fields.h"
#include "platform/screenscale.h"
#include "platform/version.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString LinkStart = QStringLiteral("https://");

// The font every line starts from.
QFont LineFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    return f;
}

} // namespace

TScrollingText::TScrollingText(QWidget *owner)
    : QWidget(owner), OpenUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }), FCanvasFont(font())
{
    // The pixmap covers the whole widget, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hover needs move events without a button held.
    setMouseTracking(true);
    Timer = new QTimer(this);
    Timer->setInterval(30);
    connect(Timer, &QTimer::timeout, this, &TScrollingText::Tick);
    // The timer runs from construction, but Tick returns at once until SetActive(true).
    Timer->start();
}

TScrollingText::~TScrollingText() { Timer->stop(); }

void TScrollingText::SetActive(bool value)
{
    FActive = value;
    if (value)
        SetupBuffer();
    if (value)
        Timer->start();
    else
        Timer->stop();
}

void TScrollingText::SetupBuffer()
{
    const qreal ratio = devicePixelRatioF();
    // The buffer is sized in device pixels and is at least 1 x 1; for example, 396 x 217 at ratio
    // 1.5 gives 594 x 325.
    Buffer = QPixmap(std::max(width(), 1) * ratio, std::max(height(), 1) * ratio);
    Buffer.setDevicePixelRatio(ratio);
    // The height comes from the font last drawn with and is at least 1, because Tick and
    // mouseMoveEvent divide by it.
    LineHeight = std::max(QFontMetrics(FCanvasFont, this).height(), 1);
    VisibleLines = height() / LineHeight;
    if (Offset == -1)
        Offset = height();
    Buffer.fill(Qt::white);
}

void TScrollingText::Tick()
{
    if (!FActive)
        return;
    Offset -= Step;
    // Lines wholly above the top are skipped: with Offset -30 and LineHeight 14, FirstLine is 2,
    // whose top is at -2.
    FirstLine = Offset < 0 ? -Offset / LineHeight : 0;
    // The extra line covers a partly shown line at the bottom; the result is clamped to the last
    // index.
    LastLine = std::min(FirstLine + VisibleLines + 1, static_cast<int>(Lines.size()) - 1);
    Buffer.fill(Qt::white);
    FDrawnLines.clear();
    {
        QPainter canvas(&Buffer);
        // Lines are drawn from the last to the first; prepend keeps FDrawnLines in ascending
        // order.
        for (int i = LastLine; i >= FirstLine; --i) {
            QString s = QString::fromStdString(TrimBlanks(Lines[i].toStdString()));
            QFont f = LineFont();
            QColor colour = Qt::black;
            FCanvasFont = f;
            // A blank line draws nothing but keeps its slot, because each position is i *
            // LineHeight.
            if (s.isEmpty())
                continue;
            switch (s[0].unicode()) {
            case u'#': f.setBold(true); break;
            case u'@': f.setItalic(true); break;
            case u'$': colour = QColor(0, 0, 255); break;
            case u'%': colour = QColor(255, 0, 0); break;
            case u'^': colour = QColor(128, 0, 128); break;
            case u'&': colour = QColor(0, 128, 0); break;
            default: break;
            }
            // The marker is removed once the style is chosen, so a line holding only a marker ends
            // up empty and is skipped.
            if (QStringLiteral("#@$%^&").contains(s[0]))
                s.remove(0, 1);
            FCanvasFont = f;
            if (s.isEmpty())
                continue;
            if (s.startsWith(LinkStart)) {
                if (i == HoverLine) {
                    colour = QColor(255, 0, 0);
                    f.setBold(false);
                    f.setItalic(false);
                    f.setUnderline(true);
                } else {
                    colour = QColor(0, 0, 255);
                }
            }
            FCanvasFont = f;
            canvas.setFont(f);
            canvas.setPen(colour);
            const QFontMetrics metrics(f, this);
            // The text is centred horizontally. drawText takes a baseline, so the ascent is added
            // to the top.
            const QPoint topLeft((width() - metrics.horizontalAdvance(s)) / 2, i * LineHeight + Offset);
            canvas.drawText(topLeft + QPoint(0, metrics.ascent()), s);
            FDrawnLines.prepend({i, s, f, colour, topLeft});
        }
    }
    // Once the first visible index passes the last line, the list has scrolled off, and Offset is
    // reset to the bottom edge.
    if (FirstLine > Lines.size() - 1)
        Offset = height();
    update();
}

bool TScrollingText::IsOverLink() const
{
    if (HoverLine < 1 || HoverLine >= Lines.size())
        return false;
    return Lines[HoverLine].startsWith(LinkStart);
}

void TScrollingText::paintEvent(QPaintEvent *)
{
    if (!FActive)
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, Buffer);
}

void TScrollingText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SetupBuffer();
}

void TScrollingText::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    HoverLine = (static_cast<int>(event->position().y()) - Offset) / LineHeight;
    setCursor(Qt::ArrowCursor);
    if (HoverLine >= 0 && HoverLine < Lines.size() && IsOverLink())
        setCursor(Qt::PointingHandCursor);
}

void TScrollingText::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The click uses the HoverLine set by the last mouse move.
    if (IsOverLink() && OpenUrl)
        OpenUrl(QUrl(Lines[HoverLine]));
}

TfrmAboutBox::TfrmAboutBox(QWidget *owner) : QDialog(owner)
{
    SetUpDialog(this, QStringLiteral("frmAboutBox"), QStringLiteral("About  Quandrelite"), QStringLiteral("TAHOMA"), 8);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // The blank lines space the credits; the trailing ones leave a gap before the credits repeat.
    const QString blank = QStringLiteral(" ");
    CreditLines = {QStringLiteral("#Quandrelite"),
                   blank,
                   QStringLiteral("&version ") + ProgramFileVersion(),
                   blank,
                   QStringLiteral("For Civil/Surveyor"),
                   blank,
                   QStringLiteral("#Developed by Darezored (darezored)"),
                   blank,
                   QStringLiteral("@Powered by C++20, Qt 6 and CMake"),
                   blank,
                   MakerAddress,
                   blank,
                   QStringLiteral("%Use to calculate single loop traverse."),
                   blank,
                   QStringLiteral("&Design for usability."),
                   blank,
                   QStringLiteral("^Thank you for using Quandrelite."),
                   blank,
                   blank,
                   blank,
                   blank,
                   blank};

    // Laid out at 96 pixels per inch: a client area of 396 x 253 with a 36-pixel panel at the
    // bottom; scaled to the screen at the end.
    setGeometry(0, 0, 396, 253);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 217, 396, 36);
    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(160, 6, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    ScrollText = new TScrollingText(this);
    ScrollText->setObjectName(QStringLiteral("ScrollText"));
    ScrollText->Lines << CreditLines;
    ScrollText->setGeometry(0, 0, 396, 217);

    RescaleControl(this, 96);
    SetFixedDialogFrame(this);
    // The size is fixed after rescaling, so the scaled layout cannot be resized.
    setFixedSize(size());
}

// The timer stops before the widgets are destroyed.
TfrmAboutBox::~TfrmAboutBox() { ScrollText->SetActive(false); }

void TfrmAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The button is centred in the panel on every showing; a 396-wide panel and a 75-wide button
    // give x 161.
    Button1->move(Panel1->width() / 2 - Button1->width() / 2, Button1->y());
    ScrollText->SetActive(true);
}

void TfrmAboutBox::ShowModal()
{
    CentreWindow(this, nullptr);
    exec();
}
