#pragma once

#include "nfe/printouts/TNexoNFeDANFCEClass.h"

#include "platform/posprinter/TNexoPosPrinter.h"

#include <QPointer>
#include <QStringList>

namespace kivo {

class TEventoNFe;
struct InutilizacaoImpressa;
struct TInfEventoCollectionItem;

// The NFC-e receipt on the roll printer, built in the printer's tag language and printed in one
// call with the printout's copies; also the receipts of a note's events, of a number-range
// cancellation and free text.
class TNexoNFeDANFeESCPOS : public TNexoNFeDANFCEClass {
    Q_OBJECT
public:
    explicit TNexoNFeDANFeESCPOS(QObject *AOwner = nullptr) : TNexoNFeDANFCEClass(AOwner) {}

    TNexoPosPrinter *PosPrinter() const { return m_posPrinter.data(); }
    void setPosPrinter(TNexoPosPrinter *valor) { m_posPrinter = valor; }
    bool SuportaCondensado = true;
    // The number-range cancellation answer ImprimirINUTILIZACAO prints (not owned).
    const InutilizacaoImpressa *InutNFe = nullptr;

    void ImprimirDANFE(TNFe *NFE = nullptr) override;
    void ImprimirDANFEResumido(TNFe *NFE = nullptr) override;
    // The event receipt of the note: its event of the linked component's event batch, paired by
    // the access key.
    void ImprimirDANFECancelado(TNFe *NFE = nullptr) override;
    void ImprimirEVENTO(TNFe *NFE = nullptr) override;
    void ImprimirINUTILIZACAO(TNFe *ANFe = nullptr) override;
    void ImprimirRelatorio(const QStringList &ATexto, int AVias = 1, bool ACortaPapel = true, bool ALogo = true);

    // The receipts' lines, as they go into the printer's buffer.
    QStringList MontarDANFCe(const TNFe &nfe);
    // evento null: a batch without events for the note.
    QStringList MontarEvento(const TNFe &nfe, const TInfEventoCollectionItem *evento);
    QStringList MontarInutilizacao(const TNFe *nfe, const InutilizacaoImpressa &inutilizacao);

    // Page mode (the QR code and the logo beside the text) needs the condensed font, more than 47
    // columns and a printer that takes "<mp>".
    bool ModoPaginaDisponivel() const;

private:
    TNexoPosPrinter &impressora() const;
    TNFe &documento(TNFe *NFE) const;
    int largura() const;
    int larguraRegiaoTexto() const;
    QString condensado() const;
    void cabecalho(const TNFe &nfe, QStringList &b) const;
    QString avisos(const TNFe &nfe, QChar preenche) const;
    QString consumidor(const TNFe &nfe, int w) const;
    QString identificacao(const TNFe &nfe, int w, const QString &separador) const;
    QString informacoesFiscais(const TNFe &nfe) const;
    QString conteudoQRCode(const TNFe &nfe) const;
    QString qrCode(const QString &conteudo) const;
    void qrCodeComTextos(const TNFe &nfe, QStringList &b) const;
    void rodape(QStringList &b) const;
    void imprimir(const QStringList &linhas, bool pulaLinha = false, int copias = -1);

    QPointer<TNexoPosPrinter> m_posPrinter;
};

}  // namespace kivo
