#include "plot/busybox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace {

constexpr int BarStripHeight = 24;

QFrame *LoweredPanel(QFrame *panel)
{
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setEnabled(false);
    return panel;
}

} // namespace

TThinking_box *Thinking_box = nullptr;

void CreateThinkingBox()
{
    if (!Thinking_box)
        Thinking_box = new TThinking_box;
}

void ReleaseThinkingBox()
{
    delete Thinking_box;
    Thinking_box = nullptr;
}

TThinking_box::TThinking_box(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    // A fixed-pitch face 12 pixels high, in black.
    QFont font(QStringLiteral("Fixedsys"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    setPalette(palette);

    think_msg = new QLabel(QStringLiteral("You should not see this"), this);
    LoweredPanel(think_msg);
    think_msg->setAlignment(Qt::AlignCenter);
    barpanel = LoweredPanel(new QFrame(this));
    barpanel->hide();
    bar = new QProgressBar(barpanel);
    bar->setGeometry(59, 4, 150, 13);
    bar->setRange(0, 100);
    bar->setTextVisible(false);

    const QFontMetrics metrics(think_msg->font());
    FCharWidth = metrics.horizontalAdvance(QLatin1Char('8'));
    FCharHeight = metrics.height();
    resize(272, 98);
    place_parts();
}

void TThinking_box::place_parts()
{
    const int strip = barpanel->isHidden() ? 0 : barpanel->height();
    barpanel->setGeometry(0, height() - strip, width(), strip > 0 ? strip : BarStripHeight);
    think_msg->setGeometry(0, 0, width(), height() - strip);
}

void TThinking_box::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place_parts();
}

void TThinking_box::ShowBusy(QWidget *control, std::string_view message) { show_message(control, message, false); }

void TThinking_box::ShowBusyWithBar(QWidget *control, std::string_view message)
{
    show_message(control, message, true);
}

void TThinking_box::show_message(QWidget *control, std::string_view message, bool with_bar)
{
    const int n = static_cast<int>(std::min<std::size_t>(message.size(), 1 << 20));
    const int w = n * FCharWidth + 12;
    const int h = FCharHeight + (with_bar ? 6 + BarStripHeight : 6);
    int x = 0, y = 0;
    if (control) {
        const QPoint origin = control->mapToGlobal(QPoint(0, 0));
        x = (control->width() - w) / 2 + origin.x();
        y = (control->height() - h) / 2 + origin.y();
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 0, 0);
        x = (area.width() - w) / 2;
        y = (area.height() - h) / 2;
    }
    barpanel->hide();
    if (with_bar) {
        barpanel->resize(barpanel->width(), BarStripHeight);
        bar->setGeometry(8, bar->y(), w - 16, bar->height());
        barpanel->show();
    }
    setGeometry(x, y, w, h);
    place_parts();
    think_msg->setText(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    show();
    repaint();
}

void TThinking_box::HideBusy()
{
    hide();
    barpanel->hide();
}
