#pragma once

#include <QString>

namespace kivo {

class SecoesIniEscritas;
class TCFe;

namespace cfe {
struct TDetCollectionItem;
}

// A CF-e written as INI text: CR LF after every line, no blank line between sections, numbers with
// "," and no trailing zeros, the emission date as "dd/MM/yyyy" (its time is not written), codes as
// the code tables give them, a numbered section per item (001 upwards) for the product, its fiscal
// observation and every tax group (written whatever the groups hold), one per payment and one per
// fiscal observation of the document. A line break inside a value is written as ";".
//
// The item's "ObsFisco" section holds its first obsFiscoDet entry (empty keys when it has none);
// it shares its name with the document's observation of the same number, whose keys are added to
// it. TCFeIniLeitor reads back what both know, but not the item observations, and it takes the
// "versao" written here for versaoDadosEnt.
class TCFeIniEscritor {
public:
    static QString Gerar(const TCFe &cfe);

private:
    static void Cabecalho(const TCFe &cfe, SecoesIniEscritas &ini);
    static void Item(const cfe::TDetCollectionItem &det, const QString &n, SecoesIniEscritas &ini);
    static void Impostos(const cfe::TDetCollectionItem &det, const QString &n, SecoesIniEscritas &ini);
    static void Fechamento(const TCFe &cfe, SecoesIniEscritas &ini);
};

}  // namespace kivo
