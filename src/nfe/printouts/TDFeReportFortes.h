#pragma once

#include "platform/reports/ReportPrinter.h"

#include <QFont>
#include <QString>

namespace kivo {

class Report;
class ReportImage;
class ReportTextControl;
class TExpandeLogoMarcaConfig;
class TNexoDFeReport;

// Routines every printout built on the report engine shares: printer, margins, PDF file, logo and
// fitting texts to their boxes.
class TDFeReportFortes {
public:
    // Printer named in Impressora (the default one when empty), NumCopias copies, duplex off; the
    // print dialog only when MostraSetup is on and there is no preview.
    static PrintOptions AjustarReport(const TNexoDFeReport &printout);
    static void AjustarMargem(Report &report, const TNexoDFeReport &printout);
    // The PDF file to write: a name without folder goes to the printout's PDF folder (a folder the
    // program may write, never the program's own); the folder is created. Raises "Erro ao gerar
    // PDF. Arquivo não informado" or "Erro ao gerar PDF. Diretório: <folder> não pode ser criado".
    static QString AjustarFiltroPDF(TNexoDFeReport &printout, const QString &arquivo);
    // The logo from a file, or from the text itself as picture bytes; false (image cleared) when
    // empty or unreadable.
    static bool CarregarLogo(ReportImage &imagem, const QString &logo);
    // Lowers the font a point at a time while the text is wider than the control, never below
    // minimo nor below 1 point.
    static void DiminuirFonteSeNecessario(ReportTextControl &controle, int minimo);
    // The "|"-separated fields spread over the most characters whose drawn width stays below
    // larguraPx in that font.
    static QString EspacejarTextoGrafico(const QString &texto, double larguraPx, const QFont &fonte);
    static void AjustarLogo(ReportImage &imagem, const TExpandeLogoMarcaConfig &config);
};

}  // namespace kivo
