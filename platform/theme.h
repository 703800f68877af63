// Light or dark: what the user's desktop asks for, read once at start-up, and the look the
// program then forces on all its windows.
#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// True when the user's desktop asks applications to be dark; a missing setting means light.
// Windows: the current user's "AppsUseLightTheme" value is 0. Linux: the freedesktop
// appearance setting "color-scheme" answered by a settings portal on the session bus
// (1 dark, 2 light); when no portal answers or it states no preference, the GTK theme
// (GTK_THEME, then the GTK 4 and GTK 3 settings.ini files) decides.
bool IsDarkThemeActive();

// Where the Linux answer comes from; tests give their own sources.
struct ThemeSources {
    // The portal's "color-scheme" value, or nothing when no portal answered.
    std::function<std::optional<unsigned>()> portalColorScheme;
    // The value of GTK_THEME ("" when unset).
    QString gtkThemeVariable;
    // GTK settings.ini files, the first that states a theme wins.
    QStringList gtkSettingsFiles;
};
// The sources of the running session (D-Bus, the environment, the user's configuration folder).
ThemeSources SessionThemeSources();
bool DarkThemeFrom(const ThemeSources &sources);

// The portal's "color-scheme": 1 prefers dark, 2 prefers light, anything else is no answer.
std::optional<bool> DarkFromColorScheme(unsigned value);
// A GTK theme name is dark when one of its parts (split at "-", "_", ":" or ".") is "dark",
// as in "Adwaita-dark", "Adwaita:dark" or "Mint-Y-Dark".
bool IsDarkGtkThemeName(const QString &name);
// A GTK settings.ini: "gtk-application-prefer-dark-theme" true, or a dark "gtk-theme-name";
// nothing when the file states neither.
std::optional<bool> DarkFromGtkSettingsFile(const QString &fileName);

// The forced looks: Qt's Fusion style with a dark or a light palette.
QPalette DarkPalette();
QPalette LightPalette();
// Sets the Fusion style and the dark or light palette on the running application.
void ApplyForcedTheme(bool dark);
