#include "plot/busybox.h"

#include "platform/theme.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int BarStripHeight = 24;
// How long a show waits at most for the window system to put the box on the screen.
constexpr int ShowWaitMilliseconds = 1000;
// How often a wait looks whether it is done.
constexpr int WaitStepMilliseconds = 5;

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
    // The light look's colours whatever the program's look: on a dark face a black message
    // could not be read.
    const QPalette light = LightPalette();
    QPalette palette = this->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (role != QPalette::NoRole)
                palette.setColor(group, QPalette::ColorRole(role), light.color(group, QPalette::ColorRole(role)));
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
    const QRect wanted(x, y, w, h);
    // A window system gives a shown window its new size a moment after it is asked to, and what
    // is painted meanwhile is cut to the old size: a box that changes its size is shown afresh.
    if (isVisible() && size() != wanted.size())
        hide();
    const bool showing = !isVisible();
    setGeometry(wanted);
    place_parts();
    think_msg->setText(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    if (showing) {
        FExposed = false;
        show();
        // It is on the screen once the window system says so; a paint before that reaches
        // nothing of the screen.
        if (QWindow *window = windowHandle())
            window->installEventFilter(this);
        handle_events_until(
            [this] {
                const QWindow *window = windowHandle();
                return !window || (FExposed && window->isExposed());
            },
            ShowWaitMilliseconds);
    }
    repaint();
}

bool TThinking_box::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        FExposed = true;
    return QWidget::eventFilter(watched, event);
}

void TThinking_box::HideBusy()
{
    hide();
    barpanel->hide();
}

void TThinking_box::Wait(int milliseconds) { handle_events_until(nullptr, std::max(0, milliseconds)); }

void TThinking_box::handle_events_until(const std::function<bool()> &done, int milliseconds)
{
    if (done && done())
        return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer look;
    if (done) {
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        look.start(WaitStepMilliseconds);
    }
    limit.start(milliseconds);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
