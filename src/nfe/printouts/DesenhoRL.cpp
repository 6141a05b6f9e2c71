/*
 * Helpers that place controls on report bands, fill in their texts and adjust the result before
 * printing. The creating methods hand the new control to the band and return a reference for
 * further settings. Texts of labels and memos pass through texto, which keeps document data apart
 * from report expressions. Tags given at creation are what AplicarFontes later uses to choose
 * sizes, so it has to run after the controls exist.
 */
#include "nfe/printouts/DesenhoRL.h"

#include "nfe/printouts/TFonte.h"
#include "platform/reports/ReportExpression.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportPanel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kivo {

ReportLabel &DesenhoRL::rotulo(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                               const QString &valor, double pt, bool negrito, Qt::Alignment alinhamento, int tag)
{
    auto &l = band.add(std::make_unique<ReportLabel>(nome));
    l.setGeometry(x, y, w, h);
    l.setFont(ReportFonts::font(u"Times New Roman"_s, pt, negrito));
    l.setAlignment(alinhamento);
    l.setTag(tag);
    texto(l, valor);
    return l;
}

ReportMemo &DesenhoRL::memo(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                            const QString &valor, double pt, int tag)
{
    auto &m = band.add(std::make_unique<ReportMemo>(nome));
    m.setGeometry(x, y, w, h);
    m.setFont(ReportFonts::font(u"Times New Roman"_s, pt));
    m.setTag(tag);
    texto(m, valor);
    return m;
}

ReportFrame &DesenhoRL::moldura(ReportBand &band, double x, double y, double w, double h, double pena)
{
    auto &f = band.add(std::make_unique<ReportFrame>());
    f.setGeometry(x, y, w, h);
    f.setPenWidth(pena);
    return f;
}

ReportLine &DesenhoRL::linhaH(ReportBand &band, double x, double y, double w, Qt::PenStyle estilo)
{
    // Created without a name, so the returned reference is the handle for later changes.
    auto &l = band.add(std::make_unique<ReportLine>(QString(), ReportLine::Orientation::Horizontal));
    l.setGeometry(x, y, w, 1);
    l.setPenStyle(estilo);
    return l;
}

ReportLine &DesenhoRL::linhaV(ReportBand &band, double x, double y, double h)
{
    auto &l = band.add(std::make_unique<ReportLine>(QString(), ReportLine::Orientation::Vertical));
    l.setGeometry(x, y, 1, h);
    return l;
}

ReportBarcode &DesenhoRL::codigo128(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                                    const QString &digitos)
{
    auto &b = band.add(std::make_unique<ReportBarcode>(nome, ReportBarcode::Symbology::Code128));
    b.setGeometry(x, y, w, h);
    b.setText(digitos);
    return b;
}

// Caption and value are two labels inset by 2 on each side. With y = 0 and h = 30 the caption
// spans 1 to 11 and the value 17 to 29, so a much lower box would make them overlap. The value
// label is the one returned, and its tag lets AplicarFontes restyle it.
ReportLabel &DesenhoRL::campo(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                              const QString &legenda, const QString &valor, Qt::Alignment alinhamento, bool comMoldura)
{
    if (comMoldura)
        moldura(band, x, y, w, h);
    rotulo(band, nome + u"_legenda"_s, x + 2, y + 1, w - 4, 10, legenda, 5.5, false, Qt::AlignLeft | Qt::AlignTop);
    return rotulo(band, nome, x + 2, y + h - 13, w - 4, 12, valor, 8, false, alinhamento | Qt::AlignBottom,
                  TagRL::Dado);
}

void DesenhoRL::centralizarCodigo(ReportBarcode &codigo)
{
    int modulos = 0;
    for (int w : codigo.widths())
        modulos += w;
    if (modulos <= 0)
        return;
    const double caixa = codigo.width();
    // The module is rounded down to a whole unit so that the bars keep exact proportions. For a
    // box of 300 and 134 modules it is 2, usado is 268, and the code moves right by 16. In a box
    // of 100 it is held at 1, usado exceeds the box and the position stays as it was.
    const double modulo = std::max(1.0, std::floor(caixa / modulos));
    codigo.setModuleWidth(modulo);
    const double usado = modulo * modulos;
    if (usado < caixa) {
        codigo.setLeft(codigo.left() + (caixa - usado) / 2);
        codigo.setWidth(usado);
    }
}

void DesenhoRL::codigoDaChave(const QString &nome, const QString &digitos)
{
    // The name must belong to a barcode already on the report, because the result is neither
    // checked for null nor for its type.
    auto &barras = static_cast<ReportBarcode &>(*m_report.findControl(nome));
    // The text is set before centring, which measures the modules of the current code.
    barras.setText(digitos);
    barras.setVisible(!digitos.isEmpty());
    if (!digitos.isEmpty())
        centralizarCodigo(barras);
}

void DesenhoRL::texto(ReportControl &controle, const QString &valor)
{
    // A value that looks like an expression is stored in a numbered report variable and the
    // control refers to that variable. The counter rises each time, so one control's variable does
    // not overwrite another's.
    if (!ReportExpression::hasExpressions(valor)) {
        controle.setText(valor);
        return;
    }
    const QString nome = u"TEXTO_DOCUMENTO_%1"_s.arg(++m_variaveis);
    m_report.setVariable(nome, valor);
    controle.setText(u'[' + nome + u']');
}

// The name must exist on the report, unlike in mostrar, which ignores unknown names.
void DesenhoRL::valor(const QString &nome, const QString &texto) { this->texto(*m_report.findControl(nome), texto); }

double DesenhoRL::AlturaImpressa(const Report &report, const ReportBand &band)
{
    double crescimento = 0;
    if (band.autoExpand()) {
        for (const auto &controle : band.controls()) {
            if (!controle->isVisible() || controle->type() != ReportControl::Type::Memo)
                continue;
            const auto &memo = static_cast<const ReportMemo &>(*controle);
            // The text is evaluated first because it may be just a variable reference. The largest
            // growth counts, not the sum: memos of height 10 that need 25 and 18 grow by 15 and 8,
            // so a band of 40 gives 55. Starting at 0 keeps short texts from shrinking the band.
            if (memo.autoSize())
                crescimento = std::max(crescimento, memo.autoSizeFor(report.evaluate(memo.text())).height() - memo.height());
        }
    }
    return band.height() + crescimento;
}

void DesenhoRL::mostrar(const QString &nome, bool visivel) const
{
    // A control is looked up before a band, so it wins when both share a name.
    if (ReportControl *c = m_report.findControl(nome))
        c->setVisible(visivel);
    else if (ReportBand *b = m_report.findBand(nome))
        b->setVisible(visivel);
}

namespace {

void aplicar(ReportControl &c, const TFonte &fonte)
{
    // A panel has no font of its own here; its children are handled one by one, at any depth.
    if (c.type() == ReportControl::Type::Panel) {
        for (const auto &filho : static_cast<ReportPanel &>(c).controls())
            aplicar(*filho, fonte);
        return;
    }
    if (c.type() != ReportControl::Type::Label && c.type() != ReportControl::Type::Memo)
        return;
    auto &t = static_cast<ReportTextControl &>(c);
    QFont f = t.font();
    const bool courier = fonte.Nome == TNomeFonte::nfCourierNew;
    f.setFamily(fonte.Familia());
    double pt = f.pointSizeF();
    // The family changes for every label and memo, but size and bold depend on the tag. Data
    // fields take both from fonte, InfAd takes only the size, and the rest keep what they had.
    if (c.tag() == TagRL::Dado || c.tag() == 70) {
        pt = fonte.TamanhoFonteDemaisCampos;
        f.setBold(fonte.Negrito);
    } else if (c.tag() == TagRL::InfAd) {
        pt = fonte.TamanhoFonteInformacoesComplementares;
    }
    // Courier New takes one point off these tags, so 5.5 becomes 4.5. Where the size is read from
    // the control itself, a second run would take off another point, so apply the fonts once per
    // built report.
    if (courier && (c.tag() == 0 || (c.tag() >= 703 && c.tag() <= 705)))
        pt -= 1;
    f.setPointSizeF(std::max(1.0, pt));
    t.setFont(f);
}

void aplicarBandas(const std::vector<std::unique_ptr<ReportBand>> &bandas, const TFonte &fonte)
{
    for (const auto &b : bandas) {
        for (const auto &c : b->controls())
            aplicar(*c, fonte);
        // Child bands are visited too, so nested bands get the same fonts.
        aplicarBandas(b->bands(), fonte);
    }
}

}  // namespace

void DesenhoRL::AplicarFontes(Report &report, const TFonte &fonte) { aplicarBandas(report.bands(), fonte); }

}  // namespace kivo
