#pragma once

#include "platform/reports/Report.h"

#include <QHash>
#include <QString>

namespace kivo {

class ReportBand;
class TNFe;
class TNexoNFeDANFCeFortesA4;

enum class TNexoNFeDANFCeFortesA4Filtro : quint8 { fiNenhum, fiPDF, fiHTML };

// The A4 page of the NFC-e: the bands of the report and the handlers that fill them from the note
// being printed. One lives for one print.
class TfrmNexoDANFCeFortesFrA4 {
public:
    TfrmNexoDANFCeFortesFrA4(TNexoNFeDANFCeFortesA4 &componente, const TNFe &nfe);

    Report &rlReportA4() { return m_report; }
    TNexoNFeDANFCeFortesA4Filtro FFiltro = TNexoNFeDANFCeFortesA4Filtro::fiNenhum;
    // The summary form asks for the page as it is: no band leaves anything out for it.
    bool FResumido = false;

private:
    void montar();
    ReportBand &faixa(ReportBandKind tipo, const QString &nome, double altura);
    void rotulo(ReportBand &faixa, const QString &nome, double x, double y, double largura, double altura,
                double tamanho = 7, bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft);
    void memo(ReportBand &faixa, const QString &nome, double x, double y, double largura, double tamanho = 7,
              bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft);
    void valor(const QString &nome, const QString &texto) { m_valores.insert(nome, texto); }
    QString numero() const;

    void preencherEmitente();
    void preencherTotais();
    void preencherTributos();
    void preencherFiscal();
    void preencherConsumidor();
    void preencherRodape();

    TNexoNFeDANFCeFortesA4 &m_componente;
    const TNFe &m_nfe;
    Report m_report;
    QHash<QString, QString> m_valores;
    int FNumItem = 0;
    int FNumPag = 0;
};

}  // namespace kivo
