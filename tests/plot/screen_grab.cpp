// Takes pictures of a rectangle of the X screen, as a screen-shot program does: from a connection
// of its own, whatever the program on the screen is doing meanwhile.
//
//   screen_grab PREFIX INTERVAL_MS X Y WIDTH HEIGHT
//
// Prints "ready" once it is connected, then writes PREFIX-<n>.png (n from 0) every INTERVAL_MS
// milliseconds until the file PREFIX.stop exists, or for a minute at most.
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: screen_grab PREFIX INTERVAL_MS X Y WIDTH HEIGHT\n");
        return 2;
    }
    const QString prefix = args[1];
    const int interval = args[2].toInt();
    const QRect area(args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt());
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || interval <= 0 || area.isEmpty()) {
        std::fprintf(stderr, "screen_grab: no screen, or a bad interval or rectangle\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::minutes(1);
    for (int n = 0; !QFileInfo::exists(prefix + QStringLiteral(".stop")); ++n) {
        const auto due = start + n * std::chrono::milliseconds(interval);
        if (due > limit)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (due > now)
            QThread::msleep(
                static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()));
        const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        // Stored, not squeezed: the pictures are many and short-lived.
        if (!picture.save(prefix + QStringLiteral("-%1.png").arg(n), "PNG", 100)) {
            std::fprintf(stderr, "screen_grab: picture %d not written\n", n);
            return 1;
        }
    }
    return 0;
}
