#pragma once

#include "platform/posprinter/PosPrinterTipos.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "platform/reports/ReportPage.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace kivo {

class TDados;
class ImpressoraTerminal;

// The receipt-printer data module (`DMImpressao`): the one roll printer of the program's own
// non-fiscal receipts (supply and withdrawal vouchers, order printouts, tickets). Created at
// start-up and alive for the whole run. Callers call ConfiguraImpressora, then optionally
// ImprimeLogo, then ImprimeTexto with a text in the printer's tag language. The printer's
// errors (port not available, device not answering) reach the caller as
// ENexoPosPrinterException. It is also where the report preview prints a printout on the roll
// (ReportPrinter::setRollPrinter), while it lives.
class TDMImpressao : public QObject {
public:
    explicit TDMImpressao(TDados &dados, QObject *parent = nullptr);
    ~TDMImpressao() override;

    // The module of the running program (the most recent one created); nullptr when none.
    static TDMImpressao *instancia();

    // Only for a terminal whose TIPOIMPRESSORA is "2": sets the printer from this terminal's
    // row and activates it. An empty port means the terminal's PORTA.
    void ConfiguraImpressora(const QString &porta = {});
    // Only for a terminal whose TIPOIMPRESSORA is "2": the logo file of the parameter row
    // (VENDAS_PARAMETROS.LOGOMARCA), centred, when the file exists.
    void ImprimeLogo();
    // Prints a tag-language text once, tags decoded and the code page applied; then tells
    // aoImprimir where it went.
    void ImprimeTexto(const QString &texto);
    // Only for a terminal whose TIPOIMPRESSORA is "2": the pages of a roll report, each drawn
    // across the printer's width, then cut; tells aoImprimir. Where they went, or empty (and
    // nothing printed) for a terminal that prints on pages.
    QString ImprimeRelatorio(const std::vector<ReportPage> &paginas);

    // Whether this terminal has the roll printer (TIPOIMPRESSORA "2").
    bool configurada() const;
    // Where the printer writes, as the operator reads it: the file's full path for a "file:"
    // port, else the port.
    QString destino() const;
    // The same for any roll printer's port.
    static QString destinoDaPorta(const QString &porta);
    // Told after each text printed, with destino(); the sale screen shows it on its status line.
    std::function<void(const QString &destino)> aoImprimir;

    TNexoPosPrinter &PosPrinter() { return m_posPrinter; }
    const TNexoPosPrinter &PosPrinter() const { return m_posPrinter; }

    // The printer model for the terminal's MODELO; ppTexto for any name outside the table.
    static TNexoPosPrinterModelo ModeloImpressora(const QString &modelo);
    // What a terminal's row says of its roll printer, for every roll printer of the program (this
    // module's and the fiscal receipt's): model, port (`porta`, or the row's; a bare file name in
    // the program's folder), speed when set, columns, lines between receipts, line spacing and the
    // stored logo's key codes and factors. The printer is left as it was, active or not.
    static void AplicaTerminal(TNexoPosPrinter &impressora, const ImpressoraTerminal &terminal,
                               const QString &pastaPrograma, const QString &porta = {});

private:
    ImpressoraTerminal terminal() const;
    QString arquivoLogo() const;

    TDados &m_dados;
    TNexoPosPrinter m_posPrinter;
};

}  // namespace kivo
