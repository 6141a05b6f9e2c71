#pragma once

#include <QString>

namespace kivo {

// Where the report templates are. The program names a template by its path under the program
// folder ("\Report\A4\VendasPDVIdentificada.fr3"); our templates are JSON files under one
// folder, with the same names:
//   Report\A4\X.fr3          -> <root>/A4/X.json
//   Report\Bubina\X.fr3      -> <root>/Bubina/X.json
//   Relatorio\X.fr3          -> <root>/Relatorio/X.json
//   Arquivo Boleto\Report\X.fr3 -> <root>/Boleto/X.json
// The root is the one set here, else the folder named by KIVO_REPORTS_DIR, else "reports"
// beside the executable.
class ReportTemplatePaths {
public:
    static QString root();
    static void setRoot(const QString &folder);  // empty: back to the default

    // The template file for a program path; empty for a path that leaves the root ("..").
    static QString resolve(const QString &programPath);
};

}  // namespace kivo
