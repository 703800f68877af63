// Pictures of the X screen taken by screen_grab, a program of its own beside the test (as a
// screen-shot tool is), while the program under test goes on; and how much of a window's own
// picture a picture of the screen shows.
#pragma once

#include "tests/common/file_helpers.h"
#include "tests/common/x11_screen.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace screentest {

// screen_grab taking a picture of a rectangle of the screen every interval milliseconds until
// it is stopped. The pictures are written into dir under the given name.
class ScreenGrabber {
public:
    ScreenGrabber(const std::filesystem::path &dir, const QString &name, const QRect &area, int interval = 100)
        : FPrefix(QString::fromStdString((dir / name.toStdString()).string())), FArea(area)
    {
        FProcess.start(QStringLiteral(QUANDRELITE_SCREEN_GRAB),
                       {FPrefix, QString::number(interval), QString::number(area.x()), QString::number(area.y()),
                        QString::number(area.width()), QString::number(area.height())});
        ready = FProcess.waitForReadyRead(10000) && FProcess.readLine().trimmed() == "ready";
    }
    ~ScreenGrabber() { Stop(); }
    ScreenGrabber(const ScreenGrabber &) = delete;
    ScreenGrabber &operator=(const ScreenGrabber &) = delete;

    // The pictures taken so far, in order, from the first one not read yet (a picture still
    // being written is left for the next call).
    std::vector<QImage> NewPictures()
    {
        std::vector<QImage> pictures;
        for (;; ++FRead) {
            const QString file = FPrefix + QStringLiteral("-%1.png").arg(FRead + 1);
            // The next one exists only once this one is complete; after the stop, all are.
            if (FProcess.state() != QProcess::NotRunning && !QFile::exists(file))
                break;
            QImage picture(FPrefix + QStringLiteral("-%1.png").arg(FRead));
            if (picture.isNull())
                break;
            pictures.push_back(picture.convertToFormat(QImage::Format_RGB32));
        }
        return pictures;
    }

    // Stops it; the pictures not read yet, in order.
    std::vector<QImage> Stop()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            filetest::WriteAll(std::filesystem::path((FPrefix + QStringLiteral(".stop")).toStdString()), "");
            if (!FProcess.waitForFinished(10000))
                FProcess.kill();
        }
        return NewPictures();
    }
    QRect Area() const { return FArea; }
    bool ready = false;

private:
    QString FPrefix;
    QRect FArea;
    QProcess FProcess;
    int FRead = 0;
};

// A window as it paints itself, and where on the screen it stands.
struct Expected {
    QString what;
    QImage picture;
    QRect at;
};

// The share of the window's pixels that the picture of the screen area shows as the window
// paints them.
inline double Likeness(const QImage &screen, const QRect &area, const Expected &e)
{
    const QRect at = e.at.translated(-area.topLeft());
    if (!QRect(QPoint(0, 0), screen.size()).contains(at) || e.picture.size() != at.size())
        return 0;
    long same = 0;
    for (int y = 0; y < at.height(); ++y)
        for (int x = 0; x < at.width(); ++x) {
            const QRgb a = screen.pixel(at.x() + x, at.y() + y), b = e.picture.pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                    std::abs(qBlue(a) - qBlue(b)) <= 8;
        }
    return double(same) / (at.width() * at.height());
}

// The pixels of the picture as dark as text.
inline long DarkPixels(const QImage &picture)
{
    long n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += qGray(picture.pixel(x, y)) < 80;
    return n;
}

// The best likeness of the window among the pictures.
inline double BestLikeness(const std::vector<QImage> &pictures, const QRect &area, const Expected &e)
{
    double best = 0;
    for (const QImage &picture : pictures)
        best = std::max(best, Likeness(picture, area, e));
    return best;
}

} // namespace screentest
