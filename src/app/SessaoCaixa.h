#pragma once

#include <QString>

namespace kivo {

// Who works at this checkout and on which cash session, for as long as the program runs
// (nothing is kept between runs). One object of the program holds it; the screens and services
// that need it are given it.
struct SessaoCaixa {
    int idUsuario = 0;
    QString vUsuario;          // the logged user's name
    QString vNomeTela;         // "Liberado" after a login, "Cancelar" when it is cancelled
    int idCaixa = 0;           // the open cash account (CONTAS.CODIGO); 0 when closed
    QString vConta;            // its description
    int Lote = 0;              // the open cash session (CONTAS.LOTE)
    QString FTIpoPDV;          // the sale screen's mode ("PDV")
    QString tela;              // the screen a sale belongs to (VENDAS_MASTER.TELA)
    bool TerminalCaixa = false;  // this workstation is a cash terminal
    bool vAutorizar = false;     // a supervisor approved the operation in progress
    bool eSupervisor = false;
    bool vPodeFecharCaixa = false;  // the summary let the cash be closed
    bool vChamaImpressao = false;   // the payment asks for the receipt to be printed
};

}  // namespace kivo
