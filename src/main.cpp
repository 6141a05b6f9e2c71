#include "app/FormMensagemDialogService.h"
#include "app/Inicializacao.h"
#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"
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
    // The program's messages use its own message form.
    kivo::FormMensagemDialogService mensagens;
    kivo::DialogService::setInstance(&mensagens);

    const auto status = inicio.executa();
    int codigo = kivo::Inicializacao::codigoSaida(status);
    if (status == kivo::Inicializacao::Status::Pronto) {
        if (auto *principal = qobject_cast<QWidget *>(inicio.objeto(QStringLiteral("FormPrincipal"))))
            principal->show();
        codigo = app.exec();
    } else if (status == kivo::Inicializacao::Status::SemTelaPrincipal) {
        // Until the sale screen is part of the program, say on screen how far the start went.
        kivo::TDados *dados = kivo::TDados::instancia();
        const QString empresa = dados ? dados->qryEmpresa.field(QStringLiteral("FANTASIA")).asString() : QString();
        kivo::DialogService::instance().information(
            QStringLiteral("KIVO PDV"),
            QStringLiteral("%1\n\nBanco de dados conectado. Empresa: %2. Terminal: %3.")
                .arg(inicio.mensagem(), empresa, dados ? dados->nometerminal : QString()));
    } else if (!inicio.mensagem().isEmpty()) {
        std::fprintf(stderr, "kivo-pdv: %s\n", inicio.mensagem().toLocal8Bit().constData());
    }
    // Modules and forms go while the application object still exists.
    inicio.encerra();
    return codigo;
}
