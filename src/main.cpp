#include "app/Inicializacao.h"
#include "app/TDados.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/venda/TDMEstoque.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>

int main(int argc, char *argv[])
{
    kivo::Inicializacao::Fabricas fabricas = kivo::Inicializacao::Fabricas::padrao();
    fabricas.DMImpressao = [] { return std::make_unique<kivo::TDMImpressao>(*kivo::TDados::instancia()); };
    fabricas.DMEstoque = [] { return std::make_unique<kivo::TDMEstoque>(kivo::TDados::instancia()->Conexao); };
    kivo::Inicializacao inicio(std::move(fabricas));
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
