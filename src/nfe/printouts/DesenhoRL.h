#pragma once

#include "platform/reports/Report.h"
#include "platform/reports/ReportBarcode.h"
#include "platform/reports/ReportFrame.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportLine.h"
#include "platform/reports/ReportMemo.h"

#include <QString>

namespace kivo {

class TFonte;

// Tags the font rule of the A4 printouts reads.
namespace TagRL {
constexpr int Legenda = 10;
constexpr int Titulo = 30;
constexpr int Dado = 703;
constexpr int InfAd = 20;
constexpr int Item = 705;
constexpr int Portal = 704;
}  // namespace TagRL

// Drawing helpers of the A4 printouts: controls placed in report pixels on a band, and texts
// from the documents put into them as they stand (a "[" in a note is text, not a report field).
class DesenhoRL {
public:
    explicit DesenhoRL(Report &report) : m_report(report) {}

    ReportLabel &rotulo(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                        const QString &texto, double pt, bool negrito = false,
                        Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop, int tag = TagRL::Legenda);
    ReportMemo &memo(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                     const QString &texto, double pt, int tag = TagRL::InfAd);
    ReportFrame &moldura(ReportBand &band, double x, double y, double w, double h, double pena = 1);
    ReportLine &linhaH(ReportBand &band, double x, double y, double w, Qt::PenStyle estilo = Qt::SolidLine);
    ReportLine &linhaV(ReportBand &band, double x, double y, double h);
    ReportBarcode &codigo128(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                             const QString &digitos);
    // A boxed field: a caption at the top and the value along the bottom of the box.
    ReportLabel &campo(ReportBand &band, const QString &nome, double x, double y, double w, double h,
                       const QString &legenda, const QString &valor,
                       Qt::Alignment alinhamento = Qt::AlignLeft, bool moldura = true);

    // Whole report pixels per module, the bars centred in the box: bars of fractional widths blur
    // when printed or rendered and readers miss them. Calling it again for the same text keeps it.
    static void centralizarCodigo(ReportBarcode &codigo);
    // The report's barcode of that name with a key's digits, centred; hidden without a key.
    void codigoDaChave(const QString &nome, const QString &digitos);

    // Puts a document's text into a control without reading report fields out of it.
    void texto(ReportControl &controle, const QString &valor);
    // The same for the report's control of that name.
    void valor(const QString &nome, const QString &texto);
    // Shows or hides the report's control, or else band, of that name.
    void mostrar(const QString &nome, bool visivel) const;

    // The height a band takes on the page: its own, grown as its tallest auto-size memo grows
    // when the band expands with its text (as the report engine measures it).
    static double AlturaImpressa(const Report &report, const ReportBand &band);

    // The family of the settings on every text control of the report; the sizes of data (tag
    // 703 and 70) and additional-information (tag 20) fields from the settings.
    static void AplicarFontes(Report &report, const TFonte &fonte);

private:
    Report &m_report;
    int m_variaveis = 0;
};

}  // namespace kivo
