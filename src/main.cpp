#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIVO PDV"));
    QLabel window(QStringLiteral("KIVO PDV"));
    window.setWindowTitle(QStringLiteral("KIVO PDV"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
