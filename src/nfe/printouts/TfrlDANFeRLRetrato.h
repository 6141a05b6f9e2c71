#pragma once

#include "nfe/printouts/TfrlDANFeRL.h"

#include <QRectF>
#include <QStringList>

#include <utility>
#include <vector>

namespace kivo {

class ReportBand;
class ReportControl;
class ReportMemo;
class ReportLabel;

// The portrait DANFE: stub, emitter block on every page, recipient, pickup and delivery,
// invoice, instalments, payments, taxes and transport on page 1, items over as many pages as
// they need, the continuation of the additional information after them, and the additional
// data footer on page 1.
class TfrlDANFeRLRetrato : public TfrlDANFeRL {
public:
    using TfrlDANFeRL::TfrlDANFeRL;

    // Split of the additional information: what stays in the box and what goes to the
    // continuation after the items (cut after a whole word).
    static void DividirTexto(const QString &texto, const std::function<bool(const QString &)> &cabe, QString &parte,
                             QString &resto);

protected:
    void Desenhar() override;

    // The landscape layout shares this one's fill rules and changes what differs.
    virtual bool Paisagem() const { return false; }
    int SlotsDuplicatas() const { return Paisagem() ? 15 : 60; }
    int SlotsPagamentos() const { return Paisagem() ? 15 : 16; }
    int PorLinha() const { return Paisagem() ? 5 : 4; }

    void PrepararFormulario();
    void PreencherCabecalho();
    void PreencherEmitente();
    void PreencherDestinatario();
    void PreencherLocal(const QString &prefixo, bool retirada);
    void PreencherImpostos();
    void PreencherISSQN();
    void PreencherTransporte();
    void PreencherFatura();
    void QuadroDuplicatas();
    void QuadroPagamentos();
    // Box, dividers and band of an instalment or payment grid for n filled slots.
    void AjustarQuadro(ReportBand &band, const QString &prefixo, int n, const QString &tituloCurto,
                       const QString &titulo);
    void DividirDadosAdicionais();
    void PreencherItem(int item);
    // Landscape: from page 2 on the stub is gone and the blocks that repeat take its width.
    void AjustarLarguraDaPagina(bool primeira);
    // Page 1: the watermark centred between the item header and the footers; later pages: 300
    // pixels under the top of the band area. Run as the item header (which holds it) prints.
    void PosicionarMarcaDagua(ReportBand &cabecalhoItens);

    ReportLabel &rotulo(const QString &nome) const;
    void valor(const QString &nome, const QString &texto);
    void mostrar(const QString &nome, bool visivel) const;

    int FNumItem = 0;
    double m_largura = 0;  // content width
    double m_x0 = 0;       // left edge of the blocks (right of the landscape stub)
    double m_xFim = 0;     // right edge of the blocks (left of the landscape stub at the foot)
    bool m_colunaDesconto = true;
    bool m_totalLiquido = false;
    bool m_volumesCriados = false;
    QString m_continuacao;
    double m_alturaAcimaDosItens = 0;  // what the page holds above the item header
    // the page-1 geometry of the controls that widen from page 2 on
    std::vector<std::pair<ReportControl *, QRectF>> m_geometriaPagina1;
};

}  // namespace kivo
