/*
 * Prints, previews or saves the NFC-e as an A4 page. The public methods differ only in the summary
 * flag and the destination, and all end in imprimir or salvarPDF. Both pick the note, build a form
 * for it, set the form's flags and then run the form's report.
 */
#include "nfe/printouts/TNexoNFeDANFCeFortesA4.h"

#include "nfe/model/TNFe.h"
#include "nfe/printouts/TDFeReportFortes.h"
#include "nfe/printouts/TfrmNexoDANFCeFortesFrA4.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"

#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

TNFe &TNexoNFeDANFCeFortesA4::documento(TNFe *NFE) const
{
    // Without a note from the caller, the first one loaded in the component is used.
    if (NFE != nullptr)
        return *NFE;
    if (NexoNFe() == nullptr)
        throw std::runtime_error("Componente NexoNFe não atribuído");
    return NexoNFe()->NotasFiscais().Items(0).NFe();
}

void TNexoNFeDANFCeFortesA4::ImprimirDANFE(TNFe *NFE) { imprimir(NFE, false); }
void TNexoNFeDANFCeFortesA4::ImprimirDANFEResumido(TNFe *NFE) { imprimir(NFE, true); }
void TNexoNFeDANFCeFortesA4::ImprimirDANFEPDF(TNFe *NFE) { salvarPDF(NFE, false, nullptr); }
void TNexoNFeDANFCeFortesA4::ImprimirDANFEPDF(QIODevice &AStream, TNFe *NFE) { salvarPDF(NFE, false, &AStream); }
void TNexoNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(TNFe *NFE) { salvarPDF(NFE, true, nullptr); }
void TNexoNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(QIODevice &AStream, TNFe *NFE)
{
    salvarPDF(NFE, true, &AStream);
}

void TNexoNFeDANFCeFortesA4::imprimir(TNFe *NFE, bool resumido)
{
    TfrmNexoDANFCeFortesFrA4 form(*this, documento(NFE));
    form.FResumido = resumido;
    Report &report = form.rlReportA4();
    report.setTitle(TituloTrabalho(documento(NFE)));
    if (MostraPreview)
        report.preview(nullptr, NomeDocumento());
    else
        report.print(TDFeReportFortes::AjustarReport(*this));
}

QString TNexoNFeDANFCeFortesA4::TituloTrabalho(const TNFe &nfe) const
{
    const QString titulo = NomeDocumento().trimmed();
    if (!titulo.isEmpty())
        return titulo;
    // An ID of "NFe3524..." on a cancelled note gives "3524...-cancelado-nfe.xml".
    return QString(nfe.infNFe.ID).remove(u"NFe"_s) + (Cancelada ? u"-cancelado"_s : QString()) + u"-nfe.xml"_s;
}

QString TNexoNFeDANFCeFortesA4::NomeArquivoPDF(const TNFe &nfe) const
{
    // Drops any folder and only the last extension: "loja.12.xml" becomes "loja.12.pdf".
    return QFileInfo(TituloTrabalho(nfe)).completeBaseName() + u".pdf"_s;
}

void TNexoNFeDANFCeFortesA4::salvarPDF(TNFe *NFE, bool resumido, QIODevice *stream)
{
    TNFe &nfe = documento(NFE);
    TfrmNexoDANFCeFortesFrA4 form(*this, nfe);
    // The flags are set before prepare, which lays the page out.
    form.FResumido = resumido;
    form.FFiltro = TNexoNFeDANFCeFortesA4Filtro::fiPDF;
    Report &report = form.rlReportA4();
    report.setTitle(TituloTrabalho(nfe));
    // A page that cannot be laid out fails here, before a file exists or ArquivoPDF names one.
    setArquivoPDF(QString());
    report.prepare();
    const PdfInfo info{report.title(), Sistema, {}};
    if (stream != nullptr) {
        // A stream has no file name, so ArquivoPDF stays empty on this path.
        report.exportPdf(stream, info);
        return;
    }
    const QString arquivo = TDFeReportFortes::AjustarFiltroPDF(*this, PathPDF() + NomeArquivoPDF(nfe));
    report.exportPdf(arquivo, info);
    // Set last, so a failed export leaves ArquivoPDF empty.
    setArquivoPDF(arquivo);
}

}  // namespace kivo
