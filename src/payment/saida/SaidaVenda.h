#pragma once

#include "payment/saida/PagamentoEscolhido.h"
#include "platform/money/Currency.h"

#include <QList>

#include <functional>
#include <QString>
#include <QStringList>

namespace kivo {

class TDados;
struct SessaoCaixa;
class TDMImpressao;

// The outputs of a finished sale, usable without the payment screen: the order printout
// (A4 through the report engine, roll through the receipt printer), the cash drawer with its
// GAVETA counter, and the tickets.
class SaidaVenda {
public:
    SaidaVenda(TDados &dados, const SessaoCaixa &sessao, TDMImpressao &impressao, int idVenda);

    // The report variables of the roll printouts.
    struct Variaveis {
        QString versao;          // "Kivo PDV " + version
        QString formapagamento;  // " - " + description, for every payment in order
        QString recebido;        // 0 minus every payment not on term, "0,00"
        QString troco;           // |VALOR RESTANTE|, "0,00"
        QString areceber;        // sum of the sale's receivables, "0,00"
        bool temPrazo = false;   // a payment of TIPO 'F'
    };
    Variaveis CalculaVariaveis(const QList<PagamentoEscolhido> &pagamentos, const Currency &valorRestante);

    // What Imprimir_Pedido did (for the caller and tests).
    struct Resultado {
        QStringList pdfs;      // A4 documents written (previewed when a screen is there)
        QStringList recibos;   // roll receipts printed, each as its tag-language text
        QString erro;          // a failure (missing template, printer) already reported
    };
    // Prints the sale by the terminal's TIPOIMPRESSORA: "1" the A4 order (two copies when
    // SEGUNDA_VIA_NFCE is 'S'); "2" the roll receipt and, with a payment on term, the term
    // receipt; anything else nothing. Failures are reported to the operator and returned,
    // never thrown: the sale is already booked and the caller goes on.
    Resultado Imprimir_Pedido(const QList<PagamentoEscolhido> &pagamentos, const Currency &valorRestante);

    // Opens the drawer through the fiscal module's roll printer (set by setAbreGaveta) and counts
    // the opening in the GAVETA row of the cash session (no row, no count). Nothing happens when
    // that printer is not active or none is set. Returns whether the drawer was opened.
    bool Abrir_Gaveta();
    // Opens drawer 1 of the roll printer the NFC-e is printed on; false when that printer is not active.
    void setAbreGaveta(std::function<bool()> abre) { m_abreGaveta = std::move(abre); }

    // The tickets of the sale, one per unit sold, in the printer's tag language.
    QStringList TextoTickets();
    // Saves them as "ticket.txt" in the data folder and prints them when the printer is active.
    void Imprime_Ticket();

    // The roll receipts as printed (tag language): the sale receipt ("Venda" for the default
    // customer, else "VendaIdentificada") and, with a payment on term, the term receipt
    // ("VendaPrazo", with the items when ITENS_PRAZO is 'S').
    QStringList TextoRecibos(const QList<PagamentoEscolhido> &pagamentos, const Currency &valorRestante);

    // Where A4 PDFs and ticket.txt go; the program's data folder unless set.
    void setPastaSaida(const QString &pasta) { m_pastaSaida = pasta; }
    QString pastaSaida() const;
    // Whether A4 documents are shown in the preview after being written (off in tests).
    void setPreview(bool preview) { m_preview = preview; }

private:
    QString tipoImpressora();
    Resultado imprimeA4();
    Resultado imprimeRolo(const QList<PagamentoEscolhido> &pagamentos, const Currency &valorRestante);
    void reporta(Resultado &r, const QString &erro);
    TDados &m_dados;
    const SessaoCaixa &m_sessao;
    TDMImpressao &m_impressao;
    int m_venda;
    QString m_pastaSaida;
    bool m_preview = true;
    std::function<bool()> m_abreGaveta;
};

}  // namespace kivo
