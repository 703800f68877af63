// Whether a case that needs a real X screen can run: the tests on Xvfb run through
// tests/ui/on_xvfb.sh, which says what is missing when Xvfb or the window manager is not there.
#pragma once

#include <QGuiApplication>
#include <QString>

#include <optional>
#include <string>

namespace screentest {

// Why a case on a real X screen cannot run here; nothing when it can.
inline std::optional<std::string> MissingScreen()
{
    const QString missing = qEnvironmentVariable("QUANDRELITE_NO_X11");
    if (!missing.isEmpty())
        return "needs Xvfb (Debian packages xvfb, xauth; openbox for the window manager): " + missing.toStdString();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "needs an X screen: run through tests/ui/on_xvfb.sh";
    return std::nullopt;
}

} // namespace screentest
