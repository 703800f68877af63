/*
 * Tests how DarkThemeFrom picks dark or light from a ThemeSources record. A portal color-scheme of
 * 1 or 2 settles it. Any other answer falls through to GTK_THEME, then to the first GTK settings
 * file that names a theme or sets prefer-dark, and to light when nothing answers. Other tests
 * check the dark theme-name rule, the settings path SessionThemeSources takes from
 * XDG_CONFIG_HOME, and that ApplyForcedTheme switches to Fusion with a dark or light palette.
 */
#include "platform/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    // Creates the parent folders so nested names such as gtk-3.0/settings.ini can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

std::function<std::optional<unsigned>()> Portal(std::optional<unsigned> value)
{
    // The value is captured by copy, so every call gives the same answer; nullopt stands for no
    // portal reply.
    return [value] { return value; };
}

} // namespace

TEST(Theme, GtkThemeNames)
{
    struct Case {
        const char *name;
        bool dark;
    } cases[] = {{"Adwaita-dark", true},       {"Adwaita:dark", true}, {"Mint-Y-Dark", true},
                 {"Yaru-viridian-dark", true}, {"Breeze_Dark", true},  {"Adwaita", false},
                 {"Darkest", false},           {"Arc-Darker", false},  {"", false}};
    // The expected values treat a name as dark when "dark" is its last part after '-', ':' or '_',
    // in any case. "Darkest" and "Arc-Darker" show that a longer word does not count.
    for (const Case &c : cases)
        EXPECT_EQ(IsDarkGtkThemeName(c.name), c.dark) << c.name;
}

TEST(Theme, PortalAnswerComesFirstThenGtkThenLight)
{
    QTemporaryDir dir;
    const QString darkIni = WriteFile(dir, "gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita-dark\n");
    const QString preferIni = WriteFile(dir, "p/settings.ini",
                                        "[Settings]\ngtk-theme-name=Adwaita\n"
                                        "gtk-application-prefer-dark-theme=true\n");
    const QString lightIni = WriteFile(dir, "l/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n");
    const QString silentIni = WriteFile(dir, "s/settings.ini", "[Settings]\ngtk-font-name=Cantarell 11\n");
    const QString missing = dir.filePath("none/settings.ini");

    // In these cases, 2 overrides a dark GTK_THEME and a dark file, and a light GTK_THEME beats a
    // dark file. Missing files and files that state no theme are skipped, and the first file that
    // names one decides even when a later file says dark.
    struct Case {
        const char *what;
        std::optional<unsigned> portal;
        const char *gtkTheme;
        QStringList files;
        bool dark;
    } cases[] = {
        {"portal prefers dark", 1u, "", {lightIni}, true},
        {"portal prefers light", 2u, "Adwaita:dark", {darkIni}, false},
        {"portal without preference, GTK_THEME dark", 0u, "Adwaita:dark", {}, true},
        {"no portal, GTK_THEME light beats a dark file", std::nullopt, "Adwaita", {darkIni}, false},
        {"no portal, dark theme file", std::nullopt, "", {darkIni}, true},
        {"prefer-dark key", std::nullopt, "", {preferIni}, true},
        {"first file that states a theme wins", std::nullopt, "", {missing, silentIni, lightIni, darkIni}, false},
        {"nothing at all means light", std::nullopt, "", {missing, silentIni}, false},
        {"unknown portal value falls through", 7u, "", {darkIni}, true},
    };
    for (const Case &c : cases) {
        ThemeSources s;
        s.portalColorScheme = Portal(c.portal);
        s.gtkThemeVariable = c.gtkTheme;
        s.gtkSettingsFiles = c.files;
        EXPECT_EQ(DarkThemeFrom(s), c.dark) << c.what;
    }
    ThemeSources none;
    // A default record, with no portal function, no variable and no files, gives light.
    EXPECT_FALSE(DarkThemeFrom(none));
}

TEST(Theme, SessionSourcesReadTheUsersGtkSettings)
{
    QTemporaryDir dir;
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldGtk = qgetenv("GTK_THEME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    qunsetenv("GTK_THEME");
    WriteFile(dir, "gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita-dark\n");
    ThemeSources s = SessionThemeSources();
    // With no portal function, the answer must come from the settings file written below
    // XDG_CONFIG_HOME.
    s.portalColorScheme = nullptr; // the session bus is not ours to ask in a test
    EXPECT_TRUE(s.gtkSettingsFiles.contains(dir.path() + "/gtk-3.0/settings.ini"));
    EXPECT_TRUE(DarkThemeFrom(s));
    qputenv("XDG_CONFIG_HOME", oldXdg);
    if (!oldGtk.isEmpty())
        qputenv("GTK_THEME", oldGtk);
}

TEST(Theme, ForcedLooksUseFusionWithADarkOrLightPalette)
{
    // The palette is saved here and restored at the end so later tests see the original colours.
    const QPalette saved = QApplication::palette();
    ApplyForcedTheme(true);
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    // The checks are loose lightness bounds: below 100 for the dark window, above 180 for its
    // text, and the reverse for light.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    EXPECT_GT(QApplication::palette().color(QPalette::WindowText).lightness(), 180);
    ApplyForcedTheme(false);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 180);
    EXPECT_LT(QApplication::palette().color(QPalette::WindowText).lightness(), 100);
    QApplication::setPalette(saved);
}
