#include "app/Inicializacao.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    kivo::Inicializacao inicio(kivo::Inicializacao::Fabricas::padrao());
    inicio.inicializaUnidades();
    QApplication app(argc, argv);

    const auto status = inicio.executa();
    int codigo = kivo::Inicializacao::codigoSaida(status);
    if (status == kivo::Inicializacao::Status::Pronto) {
        if (auto *principal = qobject_cast<QWidget *>(inicio.objeto(QStringLiteral("FormPrincipal"))))
            principal->show();
        codigo = app.exec();
    } else if (!inicio.mensagem().isEmpty()) {
        std::fprintf(stderr, "kivo-pdv: %s\n", inicio.mensagem().toLocal8Bit().constData());
    }
    // Modules and forms go while the application object still exists.
    inicio.encerra();
    return codigo;
}
