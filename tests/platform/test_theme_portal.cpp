// The desktop's dark-style preference read through a settings portal on the session bus.
// Runs in the theme-portal test entry, which starts its own bus; elsewhere it is skipped.
#include "platform/theme.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the stand-in portal answering `scheme` for the life of the object.
class FakePortal {
public:
    explicit FakePortal(unsigned scheme)
    {
        FProcess.start(QStringLiteral(QUANDRELITE_FAKE_PORTAL), {QString::number(scheme)});
        if (FProcess.waitForStarted(5000) && FProcess.waitForReadyRead(5000))
            FReady = FProcess.readLine().trimmed() == "ready";
    }
    ~FakePortal()
    {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
        FProcess.waitForFinished(1000);
    }
    bool Ready() const { return FReady; }

private:
    QProcess FProcess;
    bool FReady = false;
};

// Points GTK_THEME and the GTK settings files at a scratch folder for the life of the object.
class GtkScene {
public:
    explicit GtkScene(const char *gtkTheme)
        : FOldXdg(qgetenv("XDG_CONFIG_HOME")), FHadGtk(qEnvironmentVariableIsSet("GTK_THEME")),
          FOldGtk(qgetenv("GTK_THEME"))
    {
        qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
        if (gtkTheme)
            qputenv("GTK_THEME", gtkTheme);
        else
            qunsetenv("GTK_THEME");
    }
    ~GtkScene()
    {
        qputenv("XDG_CONFIG_HOME", FOldXdg);
        if (FHadGtk)
            qputenv("GTK_THEME", FOldGtk);
        else
            qunsetenv("GTK_THEME");
    }

private:
    QTemporaryDir FDir;
    QByteArray FOldXdg;
    bool FHadGtk;
    QByteArray FOldGtk;
};

} // namespace

TEST(ThemePortal, ThePortalsAnswerComesBeforeTheGtkTheme)
{
    if (qEnvironmentVariable("QUANDRELITE_FAKE_PORTAL_BUS") != "1")
        GTEST_SKIP() << "only in the theme-portal entry, which has a private session bus";

    {
        GtkScene gtk("Adwaita:dark");
        EXPECT_TRUE(IsDarkThemeActive()) << "no portal on the bus: the GTK theme decides";
    }
    struct Case {
        unsigned scheme;
        const char *gtkTheme;
        bool dark;
    } cases[] = {
        {1, "Adwaita", true},       // the portal prefers dark
        {2, "Adwaita:dark", false}, // the portal prefers light
        {0, "Adwaita:dark", true},  // no preference: the GTK theme decides
        {0, nullptr, false},        // no preference and no GTK theme: light
    };
    for (const Case &c : cases) {
        FakePortal portal(c.scheme);
        ASSERT_TRUE(portal.Ready()) << "the stand-in portal did not start";
        GtkScene gtk(c.gtkTheme);
        EXPECT_EQ(IsDarkThemeActive(), c.dark) << "color-scheme " << c.scheme;
    }
}
