#pragma once

#include <QString>

namespace kivo {

// Tax situation codes of a document item: origin of the goods, ICMS (CST and CSOSN), PIS and COFINS.

enum class TOrigemMercadoria : quint8 {
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo,
    oeVazio,
};
QString OrigemMercadoriaParaTexto(TOrigemMercadoria valor);
TOrigemMercadoria TextoParaOrigemMercadoria(bool &ok, const QString &texto);

enum class TCSOSNIcms : quint8 {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900,
};
QString CSOSNIcmsParaTexto(TCSOSNIcms valor);
TCSOSNIcms TextoParaCSOSNIcms(bool &ok, const QString &texto);
// Suffix of the ICMSSN group name ("ICMSSN" + suffix) and its layout id ("N" + id); empty for csosnVazio.
QString CSOSNIcmsParaSufixoGrupo(TCSOSNIcms valor);
QString CSOSNIcmsParaIdGrupo(TCSOSNIcms valor);

enum class TCSTIcms : quint8 {
    cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60,
    cst02, cst15, cst53, cst61, cst01, cst12, cst13, cst14, cst21, cst72, cst73, cst74,
};
// Writing and reading use different tables: cstPart90 is written "90" but read only from "90part".
QString CSTIcmsParaTexto(TCSTIcms valor);
TCSTIcms TextoParaCSTIcms(bool &ok, const QString &texto);
// Layout id suffix of the member's ICMS group (the writer puts "N" in front); empty when it has none.
QString CSTIcmsParaIdGrupo(TCSTIcms valor);

enum class TCstPis : quint8 {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09,
    pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56,
    pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67,
    pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99,
};
QString CstPisParaTexto(TCstPis valor);
TCstPis TextoParaCstPis(bool &ok, const QString &texto);

enum class TCstCofins : quint8 {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09,
    cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56,
    cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67,
    cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99,
};
QString CstCofinsParaTexto(TCstCofins valor);
TCstCofins TextoParaCstCofins(bool &ok, const QString &texto);

}  // namespace kivo
