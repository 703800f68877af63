// A stand-in for the desktop's settings portal on a private session bus: it answers
// org.freedesktop.portal.Settings.Read("org.freedesktop.appearance", "color-scheme") with the
// number given on the command line, prints "ready" once it owns its name, and ends when its
// standard input closes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

class SettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit SettingsPortal(uint scheme) : FScheme(scheme) {}

public slots:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return QDBusVariant();
        }
        // The portal wraps the value in a second variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(FScheme))));
    }

private:
    uint FScheme;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const uint scheme = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUInt() : 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    SettingsPortal portal(scheme);
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAllSlots)) {
        std::puts("failed");
        std::fflush(stdout);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            app.quit();
    });
    return app.exec();
}

#include "main.moc"
