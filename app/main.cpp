// Quandrelite: traverse computation and adjustment for surveyors.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quandrelite"));
    QApplication::setApplicationVersion(QStringLiteral(QUANDRELITE_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quandrelite"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
