// The bare Qt program the start-up figure is compared with: it opens one window and ends the
// moment the window shows.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdlib>

namespace {

class Janela : public QWidget {
protected:
    bool event(QEvent *evento) override
    {
        if (evento->type() == QEvent::Show)
            std::_Exit(0);
        return QWidget::event(evento);
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Janela janela;
    janela.resize(640, 480);
    janela.show();
    return app.exec();
}
