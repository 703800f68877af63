/*
 * Decides whether the desktop prefers a dark theme and installs the Fusion style with a dark or a
 * light palette. On Windows the answer comes from the user's Personalize registry key. Elsewhere,
 * SessionThemeSources gathers the settings portal query, the GTK_THEME variable and the GTK
 * settings files, and DarkThemeFrom asks them in that order, with the first that answers deciding.
 * Because the sources are held in a ThemeSources value, DarkThemeFrom decides from whatever inputs
 * it is given.
 */
#include "platform/theme.h"

#include "platform/inifile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

#if defined(Q_OS_WIN)
#include <QSettings>
#elif defined(QUANDRELITE_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#endif

std::optional<bool> DarkFromColorScheme(unsigned value)
{
    // A value of 1 asks for dark and 2 for light. Any other value, such as 0, gives no answer, so
    // the next source is asked.
    if (value == 1)
        return true;
    if (value == 2)
        return false;
    return std::nullopt;
}

bool IsDarkGtkThemeName(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[-_:.]"));
    // "dark" must be a whole part between separators: "Adwaita-dark" and "Adwaita:dark" count as
    // dark, but "Darkly" does not.
    const QStringList parts = name.trimmed().split(separators, Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<bool> DarkFromGtkSettingsFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return std::nullopt;
    // A file that exists but cannot be read is read as empty and so gives no answer.
    const IniFile ini(fileName);
    const QString section = QStringLiteral("Settings");
    const QString prefer = ini.ReadString(section, QStringLiteral("gtk-application-prefer-dark-theme"), QString());
    // Only "1" or "true" forces dark. "0" is not a light answer, so the theme name is still
    // consulted.
    if (prefer == QLatin1String("1") || prefer.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    const QString theme = ini.ReadString(section, QStringLiteral("gtk-theme-name"), QString());
    if (!theme.isEmpty())
        return IsDarkGtkThemeName(theme);
    // A file with neither setting gives no answer, so the next file in the list is tried.
    return std::nullopt;
}

bool DarkThemeFrom(const ThemeSources &sources)
{
    // An unset function skips the portal, and so does a scheme value that states no preference.
    if (sources.portalColorScheme) {
        if (const std::optional<unsigned> scheme = sources.portalColorScheme()) {
            if (const std::optional<bool> dark = DarkFromColorScheme(*scheme))
                return *dark;
        }
    }
    // A non-blank GTK_THEME decides outright, even when it names no dark theme, and the settings
    // files are then not read.
    if (!sources.gtkThemeVariable.trimmed().isEmpty())
        return IsDarkGtkThemeName(sources.gtkThemeVariable);
    for (const QString &file : sources.gtkSettingsFiles)
        if (const std::optional<bool> dark = DarkFromGtkSettingsFile(file))
            return *dark;
    // When no source answers, light is assumed.
    return false;
}

namespace {

#if !defined(Q_OS_WIN) && defined(QUANDRELITE_HAVE_DBUS)
// Asks the settings portal for org.freedesktop.appearance / color-scheme. A missing bus, a
// missing portal, an error or a slow answer all count as no answer.
std::optional<unsigned> PortalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The call blocks for at most 1000 ms, so a portal that never answers delays the caller by no
    // more than a second.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Read wraps the value in one or two variants.
    QVariant v = reply.arguments().constFirst();
    // Unwrapping stops after three levels, so a value nested deeper fails the conversion below.
    for (int depth = 0; depth < 3 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = qvariant_cast<QDBusVariant>(v).variant();
    bool ok = false;
    const unsigned value = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
#endif

} // namespace

ThemeSources SessionThemeSources()
{
    ThemeSources s;
#if !defined(Q_OS_WIN) && defined(QUANDRELITE_HAVE_DBUS)
    s.portalColorScheme = PortalColorScheme;
#endif
    s.gtkThemeVariable = qEnvironmentVariable("GTK_THEME");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The gtk-4.0 file is listed first, so its answer wins over the gtk-3.0 one.
    if (!config.isEmpty())
        s.gtkSettingsFiles << config + QStringLiteral("/gtk-4.0/settings.ini")
                           << config + QStringLiteral("/gtk-3.0/settings.ini");
    return s;
}

bool IsDarkThemeActive()
{
#if defined(Q_OS_WIN)
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // A missing value counts as light; only a readable 0 selects dark.
    if (!personalize.contains(QStringLiteral("AppsUseLightTheme")))
        return false;
    bool ok = false;
    const int value = personalize.value(QStringLiteral("AppsUseLightTheme")).toInt(&ok);
    return ok && value == 0;
#else
    return DarkThemeFrom(SessionThemeSources());
#endif
}

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor text(230, 230, 230);
    const QColor disabledText(128, 128, 128);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 42));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 80, 80));
    p.setColor(QPalette::Light, QColor(70, 70, 74));
    p.setColor(QPalette::Midlight, QColor(58, 58, 62));
    p.setColor(QPalette::Mid, QColor(38, 38, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 26));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Link, QColor(86, 156, 214));
    p.setColor(QPalette::LinkVisited, QColor(160, 120, 220));
    // The disabled text roles share one grey, so disabled controls read as dimmed against the dark
    // background.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    // Disabled input fields take the window colour, so they no longer stand out as editable.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

QPalette LightPalette()
{
    // The palette is copied from a temporary Fusion style, which is deleted right after. Without
    // Fusion, a palette built from a light grey is used instead.
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QPalette p = fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
    delete fusion;
    return p;
}

void ApplyForcedTheme(bool dark)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The palette is set after the style so that it is the one in force once the style has
    // changed.
    QApplication::setPalette(dark ? DarkPalette() : LightPalette());
}
