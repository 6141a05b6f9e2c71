/*
 * Fills a TNFe from the NF-e INI form, taken either from a text or from a file. LerTexto and
 * LerArquivo check their source, wrap its sections in SecoesIniLidas and hand both to Ler, which
 * runs one reader per group over the same document. The readers are const and pass results to one
 * another only through that document, so a step relying on an earlier one finds its value there,
 * as LerEmitente does with Ide.cMunFG. Repeated groups come from numbered sections and end at the
 * first number whose identifying keys are blank, so a gap in the numbering cuts the list. Lists
 * grow through New() and are not cleared first, so a document that already holds elements keeps
 * them.
 */
#include "nfe/ini/TNFeIniLeitor.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/texto/EscapesIni.h"
#include "dfe/texto/ValoresIni.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/ini/CamposIni.h"
#include "nfe/ini/SecoesIniLidas.h"
#include "nfe/model/TNFe.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Group widths: the last number a counter of that width can name.
constexpr int maximo3 = 999;
// Bounds autXML and origComb, the two groups that are looked up under two-digit numbers.
constexpr int maximo2 = 99;
constexpr int maximo1 = 9;

// Section number at width 3. LerItens builds the item's number with it once and passes it on as i,
// and the item's own lists append a further counter: lot 115 of item 120 is section rastro120115.
QString n3Leitura(int n) { return ValoresIni::Contador(n, 3); }
// Section number at width 2, for fuel origins and for the second spelling of the autXML sections.
QString n2Leitura(int n) { return ValoresIni::Contador(n, 2); }

// The first name when a section of that name exists, else the second.
QString SecaoOuAlternativa(const SecoesIniLidas &ini, const QString &primeira, const QString &segunda)
{
    // Only existence is tested. A first section that exists but lacks a key still wins, and the
    // second is not consulted for that key, so one group cannot be split between the two names.
    // When neither exists the second name is returned, and the caller's key tests and defaults
    // deal with the absent section.
    return ini.Existe(primeira) ? primeira : segunda;
}

// The amounts of PIS or COFINS, once their CST is known.
void LerContribuicao(const SecoesIniLidas &ini, const QString &i, const camposini::Contribuicao &c,
                     const camposini::ValoresContribuicao<Currency> &v)
{
    // The pointers in v are the destinations and c carries the names that differ, which lets one
    // routine serve both taxes. The rate pair and the quantity pair are both assigned whatever the
    // CST is; the CST does not select between them here.
    const QString s = c.secao.toString() + i;
    *v.vBC = ini.Moeda(s, {u"ValorBase", u"vBC"});
    *v.taxa = ini.Moeda(s, {u"Aliquota", c.chaveTaxa});
    *v.qBCProd = ini.Moeda(s, {u"Quantidade", u"qBCProd"});
    *v.vAliqProd = ini.Moeda(s, {u"ValorAliquota", u"vAliqProd"});
    *v.valor = ini.Moeda(s, {u"Valor", c.chaveValor});
}

// The ST group is read when its base or quantity says anything; a text with neither descriptive key
// tries the tag keys. True when it was read.
bool LerContribuicaoST(const SecoesIniLidas &ini, const QString &i, const camposini::Contribuicao &c,
                       const camposini::ValoresContribuicao<Currency> &v)
{
    // Decides from the presence of keys, not from a CST, because the ST group has none. The
    // callers rely on the result to know whether to read their own indSoma key.
    const QString s = c.secaoST.toString() + i;
    // Returns the key's text when the key is present, even if blank, and the marker only when it
    // is absent. That is what lets the test below tell an absent key from an empty one.
    const auto parte = [&ini, &s](QStringView chave, const QString &ausente) {
        return ini.Presente(s, chave) ? ini.Texto(s, {chave}) : ausente;
    };
    // The markers join to "FIM" only when both keys are absent. With ValorBase=10 and no
    // Quantidade the result is "10IM", which is neither empty nor "FIM", so the group is read.
    QString junto = parte(u"ValorBase", u"F"_s) + parte(u"Quantidade", u"IM"_s);
    // The tag keys get their turn only if both descriptive keys are absent. If both are present
    // but blank, the joined text is empty and the group is refused without looking at vBC or
    // qBCProd.
    if (junto == u"FIM"_s)
        junto = parte(u"vBC", u"F"_s) + parte(u"qBCProd", u"IM"_s);
    // Still "FIM" means that none of the four keys exists; empty means that the pair looked at is
    // there but says nothing. Either way the destinations are left as they were.
    if (junto.isEmpty() || junto == u"FIM"_s)
        return false;
    *v.vBC = ini.Moeda(s, {u"ValorBase", u"vBC"});
    *v.taxa = ini.Moeda(s, {u"AliquotaPerc", c.chaveTaxaST});
    *v.qBCProd = ini.Moeda(s, {u"Quantidade", u"qBCProd"});
    *v.vAliqProd = ini.Moeda(s, {u"AliquotaValor", u"vAliqProd"});
    *v.valor = ini.Moeda(s, {c.chaveValorSTDescritiva, c.chaveValor});
    return true;
}

}  // namespace

// The defaults stand in for just three things the INI may omit: the layout version in Ler, and the
// environment and the form of emission in LerIdentificacao. Other fallbacks are constants written
// at the place of reading.
TNFeIniLeitor::TNFeIniLeitor(const TPadroesIniNFe &padroes) : m_padroes(padroes) {}

// Reads a document held in a string. The check comes before any parsing, so a refused text leaves
// NFe untouched.
void TNFeIniLeitor::LerTexto(TNFe &NFe, const QString &textoIni) const
{
    // A check of shape, not of content: the three characters must each occur somewhere, in any
    // order. A text such as "Numero=5", with no section at all, is refused here.
    if (!(textoIni.contains(u'[') && textoIni.contains(u']') && textoIni.contains(u'=')))
        throw ENexoDFeException(u"String INI informada não é válida."_s);
    // The escapes are decoded on the whole text before it is split into sections, so the parser
    // sees the decoded form. LerArquivo has no such step and hands the path straight to the
    // parser.
    Ler(NFe, SecoesIniLidas(IniFile::fromText(DecodificarEscapesIni(textoIni))));
}

// Reads a document from disk, with the same path through Ler as LerTexto once the file is known to
// exist.
void TNFeIniLeitor::LerArquivo(TNFe &NFe, const QString &caminho) const
{
    // isFile is false for a directory as well as for a missing path, so both raise the same
    // message. The throw comes before Ler, leaving NFe as it was.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw ENexoDFeException(u"Arquivo: "_s + caminho + u" não encontrado."_s);
    Ler(NFe, SecoesIniLidas(IniFile(caminho)));
}

// Runs the group readers in sequence on one document. An exception raised midway leaves the groups
// already read in NFe, since nothing is rolled back.
void TNFeIniLeitor::Ler(TNFe &NFe, const SecoesIniLidas &ini) const
{
    // The version is settled in three steps: the Versao key of infNFe, else the version text of
    // the defaults, else 4 when that text does not give a decimal.
    const Decimal versaoPadrao = ValoresIni::LerDecimal(m_padroes.VersaoTexto()).value_or(Decimal(4));
    NFe.infNFe.Versao = ini.Numero(u"infNFe"_s, {u"Versao"}, versaoPadrao).toDouble();
    // This must come before LerEmitente. LerIdentificacao assigns Ide.cMunFG, with 0 when the key
    // is missing, and LerEmitente replaces only a 0. In the opposite order the value derived from
    // the issuer would be overwritten with 0.
    LerIdentificacao(NFe, ini);
    LerReferencias(NFe, ini);
    LerEmitente(NFe, ini);
    LerAvulsa(NFe, ini);
    LerDestinatario(NFe, ini);
    LerLocais(NFe, ini);
    LerAutXML(NFe, ini);
    LerItens(NFe, ini);
    LerTotais(NFe, ini);
    LerTransporte(NFe, ini);
    LerCobranca(NFe, ini);
    LerPagamentos(NFe, ini);
    LerInformacoesAdicionais(NFe, ini);
    LerFechamento(NFe, ini);
}

// Reads the identification group. Ide.cUF is not set here: LerEmitente fills it, because its
// fallback depends on the issuer's address.
void TNFeIniLeitor::LerIdentificacao(TNFe &NFe, const SecoesIniLidas &ini) const
{
    const QString s = SecaoOuAlternativa(ini, u"Identificacao"_s, u"ide"_s);
    TIde &ide = NFe.Ide;
    ide.cNF = ini.Inteiro(s, {u"Codigo", u"cNF"}, 0);
    ide.natOp = ini.Texto(s, {u"NaturezaOperacao", u"natOp"});
    // Coded fields go through Codigo, which takes the converter, the section, the accepted keys
    // and, as last argument, the code text to fall back on. A call without that last argument
    // names no fallback code of its own.
    ide.indPag = ini.Codigo(TextoParaIndicadorPagamento, s, {u"FormaPag", u"indPag"}, u"0"_s);
    // An INI that names no model is read as model 65, so a document of another model has to say
    // so. The series falls back to 1 in the same way, while the number falls back to 0.
    ide.modelo = ini.Inteiro(s, {u"Modelo", u"mod"}, 65);
    ide.serie = ini.Inteiro(s, {u"Serie"}, 1);
    ide.nNF = ini.Inteiro(s, {u"Numero", u"nNF"}, 0);
    ide.dEmi = ini.DataHora(s, {u"Emissao", u"dEmi", u"dhEmi"});
    ide.dSaiEnt = ini.DataHora(s, {u"Saida", u"dSaiEnt", u"dhSaiEnt"});
    // Only the time part is kept. It comes from its own key: a time given within Saida stays in
    // dSaiEnt and is not copied here.
    ide.hSaiEnt = ini.DataHora(s, {u"hSaiEnt"}).time();
    ide.tpNF = ini.Codigo(TextoParaTipoNFe, s, {u"Tipo", u"tpNF"}, u"1"_s);
    ide.idDest = ini.Codigo(TextoParaDestinoOperacao, s, {u"idDest"}, u"1"_s);
    ide.cMunFG = ini.Inteiro(s, {u"cMunFG"}, 0);
    // Codigo takes its fallback as text, so the configured environment is turned back into its
    // code first. The form of emission below is converted from a number for the same reason.
    ide.tpAmb = ini.Codigo(TextoParaTipoAmbiente, s, {u"tpAmb"}, TipoAmbienteParaTexto(m_padroes.Ambiente));
    ide.tpImp = ini.Codigo(TextoParaTipoImpressao, s, {u"tpImp"}, u"1"_s);
    ide.tpEmis = ini.Codigo(TextoParaTipoEmissao, s, {u"tpEmis"}, QString::number(m_padroes.FormaEmissaoCodigo));
    ide.finNFe = ini.Codigo(TextoParaFinalidadeNFe, s, {u"Finalidade", u"finNFe"}, u"0"_s);
    ide.indFinal = ini.Codigo(TextoParaConsumidorFinal, s, {u"indFinal"}, u"0"_s);
    ide.indPres = ini.Codigo(TextoParaPresencaComprador, s, {u"indPres"}, u"0"_s);
    ide.indIntermed = ini.Codigo(TextoParaIndIntermed, s, {u"indIntermed"});
    ide.procEmi = ini.Codigo(TextoParaProcessoEmissao, s, {u"procEmi"}, u"0"_s);
    ide.verProc = ini.Texto(s, {u"verProc"}, u"NexoNFe"_s);
    ide.dhCont = ini.DataHora(s, {u"dhCont"});
    ide.xJust = ini.Texto(s, {u"xJust"});
}

// Reads the referenced documents. The kind of each one decides which part of the element is
// filled, and it is taken from Tipo or, failing that, worked out from the keys present.
void TNFeIniLeitor::LerReferencias(TNFe &NFe, const SecoesIniLidas &ini) const
{
    for (int n = 1; n <= maximo3; ++n) {
        const QString s = u"NFref"_s + n3Leitura(n);
        QString tipo = ini.Texto(s, {u"Tipo"}).toUpper();
        // "FIM" counts as no type at all, as does a blank Tipo. Neither ends the list yet, because
        // the section may still reveal its kind through its keys.
        if (tipo.isEmpty() || tipo == u"FIM"_s) {
            // The order decides, since the first key with text wins. IE stands before CNPJ because
            // a producer's note may carry both: a section with IE and CNPJ becomes NFP, and one
            // with CNPJ but none of the earlier keys becomes NF.
            const struct {
                QStringView chave;
                QString tipo;
            } indicios[] = {{u"refNFe", u"NFE"_s}, {u"refNFeSig", u"NFE"_s}, {u"refCTe", u"CTE"_s},
                            {u"nECF", u"ECF"_s},   {u"IE", u"NFP"_s},        {u"CNPJ", u"NF"_s}};
            tipo.clear();
            for (const auto &indicio : indicios) {
                if (!ini.Texto(s, {indicio.chave}).isEmpty()) {
                    tipo = indicio.tipo;
                    break;
                }
            }
            // Neither a type nor a telling key: this is the end of the list, and no element has
            // been created for this number.
            if (tipo.isEmpty())
                return;
        }
        TNFrefCollectionItem &ref = NFe.Ide.NFref.New();
        // Both types are held by the access key fields, so they share one branch and the
        // distinction between them is not kept in the element.
        if (tipo == u"NFE"_s || tipo == u"SAT"_s) {
            ref.refNFe = ini.Texto(s, {u"refNFe"});
            ref.refNFeSig = ini.Texto(s, {u"refNFeSig"});
        } else if (tipo == u"NF"_s) {
            ref.RefNF.cUF = ini.Inteiro(s, {u"cUF"}, 0);
            ref.RefNF.AAMM = ini.Texto(s, {u"AAMM"});
            ref.RefNF.CNPJ = ini.Texto(s, {u"CNPJ"});
            ref.RefNF.modelo = ini.Inteiro(s, {u"Modelo", u"mod"}, 0);
            ref.RefNF.serie = ini.Inteiro(s, {u"Serie"}, 0);
            ref.RefNF.nNF = ini.Inteiro(s, {u"nNF"}, 0);
        } else if (tipo == u"NFP"_s) {
            ref.RefNFP.cUF = ini.Inteiro(s, {u"cUF"}, 0);
            ref.RefNFP.AAMM = ini.Texto(s, {u"AAMM"});
            // A producer may be identified by either kind of document, so three key names lead to
            // the one field. RefNF above accepts only CNPJ.
            ref.RefNFP.CNPJCPF = ini.Texto(s, {u"CNPJCPF", u"CPF", u"CNPJ"});
            ref.RefNFP.IE = ini.Texto(s, {u"IE"});
            // The model is text here but an integer in RefNF, hence the different reading call for
            // the same pair of keys.
            ref.RefNFP.modelo = ini.Texto(s, {u"Modelo", u"mod"});
            ref.RefNFP.serie = ini.Inteiro(s, {u"Serie"}, 0);
            ref.RefNFP.nNF = ini.Inteiro(s, {u"nNF"}, 0);
        } else if (tipo == u"CTE"_s) {
            ref.refCTe = ini.Texto(s, {u"refCTe"});
        } else if (tipo == u"ECF"_s) {
            ref.RefECF.modelo = ini.Codigo(TextoParaECFModRef, s, {u"ModECF", u"mod"});
            ref.RefECF.nECF = ini.Texto(s, {u"nECF"});
            ref.RefECF.nCOO = ini.Texto(s, {u"nCOO"});
        }
    }
}

// Shared by issuer and recipient, whose address keys sit in the same section as their names and
// documents; s is therefore the party's section, not one of the address. Apart from number and
// complement, the fields are overwritten even when the section is silent.
void TNFeIniLeitor::LerEndereco(TEnder &ender, const SecoesIniLidas &ini, const QString &s)
{
    ender.xLgr = ini.Texto(s, {u"Logradouro", u"xLgr"});
    // Number and complement keep what they held when the section says nothing of them.
    if (!ini.Texto(s, {u"Numero"}).isEmpty() || !ini.Texto(s, {u"nro"}).isEmpty())
        ender.nro = ini.Texto(s, {u"Numero", u"nro"});
    if (!ini.Texto(s, {u"Complemento"}).isEmpty() || !ini.Texto(s, {u"xCpl"}).isEmpty())
        ender.xCpl = ini.Texto(s, {u"Complemento", u"xCpl"});
    ender.xBairro = ini.Texto(s, {u"Bairro", u"xBairro"});
    ender.cMun = ini.Inteiro(s, {u"CidadeCod", u"cMun"}, 0);
    ender.xMun = ini.Texto(s, {u"Cidade", u"xMun"});
    ender.UF = ini.Texto(s, {u"UF"});
    ender.CEP = ini.Inteiro(s, {u"CEP"}, 0);
    // Code and name of the country fall back separately. A foreign address must give both keys:
    // with only PaisCod present, the name would still become BRASIL.
    ender.cPais = ini.Inteiro(s, {u"PaisCod", u"cPais"}, 1058);
    ender.xPais = ini.Texto(s, {u"Pais", u"xPais"}, u"BRASIL"_s);
    ender.fone = ini.Texto(s, {u"Fone"});
}

// Reads the issuer and then completes two fields of Ide that can be derived from its address,
// which is why it has to follow LerIdentificacao.
void TNFeIniLeitor::LerEmitente(TNFe &NFe, const SecoesIniLidas &ini) const
{
    const QString s = SecaoOuAlternativa(ini, u"Emitente"_s, u"emit"_s);
    TEmit &emitente = NFe.Emit;
    emitente.CNPJCPF = ini.Texto(s, {u"CPF", u"CNPJCPF", u"CNPJ"});
    emitente.xNome = ini.Texto(s, {u"Razao", u"xNome"});
    emitente.xFant = ini.Texto(s, {u"Fantasia", u"xFant"});
    emitente.IE = ini.Texto(s, {u"IE"});
    emitente.IEST = ini.Texto(s, {u"IEST"});
    emitente.IM = ini.Texto(s, {u"IM"});
    emitente.CNAE = ini.Texto(s, {u"CNAE"});
    emitente.CRT = ini.Codigo(TextoParaCRT, s, {u"CRT"}, u"3"_s);
    LerEndereco(emitente.EnderEmit, ini, s);
    // The state code may be given outright in the issuer's section; otherwise it is derived from
    // the address's UF. LerEndereco has to run first, or the fallback would work on a UF not yet
    // read.
    NFe.Ide.cUF = ini.Inteiro(s, {u"cUF"}, ValoresIni::CodigoUF(emitente.EnderEmit.UF));
    // 0 means that the identification gave no municipality. The issuer's section is tried next and
    // the cMun of its address last; a value already given in the identification stays.
    if (NFe.Ide.cMunFG == 0)
        NFe.Ide.cMunFG = ini.Inteiro(s, {u"CidadeCod", u"cMunFG"}, emitente.EnderEmit.cMun);
}

// Reads the group of a note issued by an authority. The CNPJ acts as the switch: without it the
// remaining keys are ignored and NFe.Avulsa keeps what it held.
void TNFeIniLeitor::LerAvulsa(TNFe &NFe, const SecoesIniLidas &ini) const
{
    const QString s = u"Avulsa"_s;
    if (ini.Texto(s, {u"CNPJ"}).isEmpty())
        return;
    TAvulsa &avulsa = NFe.Avulsa;
    avulsa.CNPJ = ini.Texto(s, {u"CNPJ"});
    avulsa.xOrgao = ini.Texto(s, {u"xOrgao"});
    avulsa.matr = ini.Texto(s, {u"matr"});
    avulsa.xAgente = ini.Texto(s, {u"xAgente"});
    avulsa.fone = ini.Texto(s, {u"fone"});
    avulsa.UF = ini.Texto(s, {u"UF"});
    avulsa.nDAR = ini.Texto(s, {u"nDAR"});
    avulsa.dEmi = ini.Data(s, {u"dEmi"});
    avulsa.vDAR = ini.Moeda(s, {u"vDAR"});
    avulsa.repEmi = ini.Texto(s, {u"repEmi"});
    avulsa.dPag = ini.Data(s, {u"dPag"});
}

// Reads the recipient without any switch, so its fields are assigned even if the INI has no such
// section. The foreign identifier and the CNPJ or CPF are read side by side, and no choice between
// them is made here.
void TNFeIniLeitor::LerDestinatario(TNFe &NFe, const SecoesIniLidas &ini) const
{
    const QString s = SecaoOuAlternativa(ini, u"Destinatario"_s, u"dest"_s);
    TDest &dest = NFe.Dest;
    dest.idEstrangeiro = ini.Texto(s, {u"idEstrangeiro"});
    dest.CNPJCPF = ini.Texto(s, {u"CPF", u"CNPJCPF", u"CNPJ"});
    dest.xNome = ini.Texto(s, {u"NomeRazao", u"xNome"});
    dest.indIEDest = ini.Codigo(TextoParaIndIEDest, s, {u"indIEDest"}, u"1"_s);
    dest.IE = ini.Texto(s, {u"IE"});
    dest.ISUF = ini.Texto(s, {u"ISUF"});
    dest.IM = ini.Texto(s, {u"IM"});
    dest.Email = ini.Texto(s, {u"Email"});
    LerEndereco(dest.EnderDest, ini, s);
}

// Reads the pickup and delivery places. Street, number, complement and district are looked up by
// tag name alone here, which is why LerEndereco and its descriptive keys are not reused.
void TNFeIniLeitor::LerLocais(TNFe &NFe, const SecoesIniLidas &ini) const
{
    // Pairs each section with the member it fills, so that one loop body serves both places. The
    // pointers refer into the caller's document.
    const struct {
        QString secao;
        TLocal *local;
    } locais[] = {{u"Retirada"_s, &NFe.Retirada}, {u"Entrega"_s, &NFe.Entrega}};
    for (const auto &l : locais) {
        const QString &s = l.secao;
        const QString documento = ini.Texto(s, {u"CNPJCPF", u"CPF", u"CNPJ"});
        // A place with no document is taken as not given and its member stays untouched. The loop
        // goes on rather than returning, so a delivery place is read even when there is no pickup
        // place.
        if (documento.isEmpty())
            continue;
        TLocal &local = *l.local;
        local.CNPJCPF = documento;
        local.xNome = ini.Texto(s, {u"xNome"});
        local.xLgr = ini.Texto(s, {u"xLgr"});
        local.nro = ini.Texto(s, {u"nro"});
        local.xCpl = ini.Texto(s, {u"xCpl"});
        local.xBairro = ini.Texto(s, {u"xBairro"});
        local.cMun = ini.Inteiro(s, {u"cMun"}, 0);
        local.xMun = ini.Texto(s, {u"xMun"});
        local.UF = ini.Texto(s, {u"UF"});
        local.CEP = ini.Inteiro(s, {u"CEP"}, 0);
        local.cPais = ini.Inteiro(s, {u"PaisCod", u"cPais"}, 1058);
        local.xPais = ini.Texto(s, {u"Pais", u"xPais"}, u"BRASIL"_s);
        local.fone = ini.Texto(s, {u"Fone"});
        local.Email = ini.Texto(s, {u"Email"});
        local.IE = ini.Texto(s, {u"IE"});
    }
}

// Reads who may access the XML. Each number is tried at width 3 and then at width 2, so both
// spellings of the section name are accepted, even mixed within one INI.
void TNFeIniLeitor::LerAutXML(TNFe &NFe, const SecoesIniLidas &ini) const
{
    for (int n = 1; n <= maximo2; ++n) {
        // Reducing the text to digits before the test means that punctuation is dropped from the
        // stored value, and that a text with no digit counts as absent.
        QString documento = SomenteNumeros(ini.Texto(u"autXML"_s + n3Leitura(n), {u"CNPJCPF", u"CPF", u"CNPJ"}));
        if (documento.isEmpty())
            documento = SomenteNumeros(ini.Texto(u"autXML"_s + n2Leitura(n), {u"CNPJCPF", u"CPF", u"CNPJ"}));
        if (documento.isEmpty())
            return;
        NFe.autXML.New().CNPJCPF = documento;
    }
}

// Reads the items. The other item readers get i, the bare number, because each of them puts its
// own prefixes before it; LerProduto gets the section name already resolved.
void TNFeIniLeitor::LerItens(TNFe &NFe, const SecoesIniLidas &ini) const
{
    for (int n = 1; n <= maximo3; ++n) {
        const QString i = n3Leitura(n);
        const QString s = SecaoOuAlternativa(ini, u"Produto"_s + i, u"det"_s + i);
        // An item exists if either code key has text. The first number with neither ends the list:
        // with sections for items 1, 2 and 4, two items are read and the fourth section is not
        // looked at.
        if (ini.Valor(s, {u"cProd"}).isEmpty() && ini.Valor(s, {u"Codigo"}).isEmpty())
            return;
        TDetCollectionItem &det = NFe.Det.New();
        // The item number is the number of the section, not a key within it.
        det.Prod.nItem = n;
        LerProduto(det, ini, s);
        LerDetalhes(det, ini, i);
        LerImpostos(det, ini, i);
    }
}

// Reads the item's main section, s being whichever of Produto or det LerItens found. The order of
// the lines matters where a taxable field falls back on its commercial counterpart.
void TNFeIniLeitor::LerProduto(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &s) const
{
    TProd &prod = det.Prod;
    det.infAdProd = ini.Texto(s, {u"infAdProd"});
    prod.cProd = ini.Texto(s, {u"Codigo", u"cProd"});
    // The barcode is assigned only when the section has one, so a silent INI leaves what the new
    // element started with. cEANTrib below follows the same rule, and cEAN is not copied into it.
    if (!ini.Texto(s, {u"EAN"}).isEmpty() || !ini.Texto(s, {u"cEAN"}).isEmpty())
        prod.cEAN = ini.Texto(s, {u"EAN", u"cEAN"});
    prod.cBarra = ini.Texto(s, {u"cBarra"});
    prod.xProd = ini.Texto(s, {u"Descricao", u"xProd"});
    prod.NCM = ini.Texto(s, {u"NCM"});
    prod.CEST = ini.Texto(s, {u"CEST"});
    prod.indEscala = ini.Codigo(TextoParaIndEscala, s, {u"indEscala"});
    prod.CNPJFab = ini.Texto(s, {u"CNPJFab"});
    prod.cBenef = ini.Texto(s, {u"cBenef"});
    prod.EXTIPI = ini.Texto(s, {u"EXTIPI"});
    prod.CFOP = ini.Texto(s, {u"CFOP"});
    prod.uCom = ini.Texto(s, {u"Unidade", u"uCom"});
    prod.qCom = ini.Moeda(s, {u"Quantidade", u"qCom"});
    prod.vUnCom = ini.Numero(s, {u"ValorUnitario", u"vUnCom"});
    prod.vProd = ini.Moeda(s, {u"ValorTotal", u"vProd"});
    if (!ini.Texto(s, {u"cEANTrib"}).isEmpty())
        prod.cEANTrib = ini.Texto(s, {u"cEANTrib"});
    prod.cBarraTrib = ini.Texto(s, {u"cBarraTrib"});
    // Unit, quantity and unit price for taxation default to the commercial ones read above, so
    // these three lines must stay below them. With qCom=10 and no qTrib, qTrib becomes 10.
    prod.uTrib = ini.Texto(s, {u"uTrib"}, prod.uCom);
    prod.qTrib = ini.Moeda(s, {u"qTrib"}, prod.qCom);
    prod.vUnTrib = ini.Numero(s, {u"vUnTrib"}, prod.vUnCom);
    prod.vFrete = ini.Moeda(s, {u"vFrete"});
    prod.vSeg = ini.Moeda(s, {u"vSeg"});
    prod.vDesc = ini.Moeda(s, {u"ValorDesconto", u"vDesc"});
    prod.vOutro = ini.Moeda(s, {u"vOutro"});
    prod.IndTot = ini.Codigo(TextoParaIndicadorTotal, s, {u"indTot"}, u"1"_s);
    prod.xPed = ini.Texto(s, {u"xPed"});
    prod.nItemPed = ini.Texto(s, {u"nItemPed"});
    prod.nFCI = ini.Texto(s, {u"nFCI"});
    prod.nRECOPI = ini.Texto(s, {u"nRECOPI"});
    // A first reading of the returned goods' values. LerDetalhes runs later and replaces both if
    // the item has an impostoDevol section with pDevol.
    det.pDevol = ini.Moeda(s, {u"pDevol"});
    det.vIPIDevol = ini.Moeda(s, {u"vIPIDevol"});
    det.Imposto.vTotTrib = ini.Moeda(s, {u"vTotTrib"});
}

// Reads the item's optional groups. Each list stops at its own first blank number with a break, so
// the end of one list does not keep the next from being read.
void TNFeIniLeitor::LerDetalhes(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const
{
    TProd &prod = det.Prod;
    // This counter is a single digit put directly after the item number: the second credit of item
    // 120 is section gCred1202. A tenth credit cannot be named, hence the limit of 9.
    for (int j = 1; j <= maximo1; ++j) {
        const QString s = u"gCred"_s + i + QString::number(j);
        const QString codigo = ini.Texto(s, {u"cCredPresumido"});
        if (codigo.isEmpty())
            break;
        TCredPresumidoCollectionItem &credito = prod.CredPresumido.New();
        credito.cCredPresumido = codigo;
        credito.pCredPresumido = ini.Numero(s, {u"pCredPresumido"});
        credito.vCredPresumido = ini.Numero(s, {u"vCredPresumido"});
    }
    for (int j = 1; j <= maximo3; ++j) {
        const QString nve = ini.Texto(u"NVE"_s + i + n3Leitura(j), {u"NVE"});
        if (nve.isEmpty())
            break;
        prod.NVE.New().NVE = nve;
    }
    for (int j = 1; j <= maximo3; ++j) {
        const QString s = u"rastro"_s + i + n3Leitura(j);
        const QString lote = ini.Texto(s, {u"nLote"});
        if (lote.isEmpty())
            break;
        TRastroCollectionItem &rastro = prod.rastro.New();
        rastro.nLote = lote;
        rastro.qLote = ini.Moeda(s, {u"qLote"});
        rastro.dFab = ini.Data(s, {u"dFab"});
        rastro.dVal = ini.Data(s, {u"dVal"});
        rastro.cAgreg = ini.Texto(s, {u"cAgreg"});
    }
    // Kept apart because it ends with a return at the first missing declaration; inside this
    // method that would skip the groups below.
    LerImportacao(det, ini, i);
    for (int j = 1; j <= maximo3; ++j) {
        const QString s = u"detExport"_s + i + n3Leitura(j);
        // No single key identifies an export detail, so any of the three keeps the list going, and
        // only a section with all of them blank ends it.
        if (ini.Valor(s, {u"nRE"}).isEmpty() && ini.Valor(s, {u"chNFe"}).isEmpty() && ini.Valor(s, {u"nDraw"}).isEmpty())
            break;
        TdetExportCollectionItem &exporta = prod.detExport.New();
        exporta.nDraw = ini.Texto(s, {u"nDraw"});
        exporta.nRE = ini.Texto(s, {u"nRE"});
        exporta.chNFe = ini.Texto(s, {u"chNFe"});
        exporta.qExport = ini.Moeda(s, {u"qExport"});
    }
    {
        const QString s = u"impostoDevol"_s + i;
        // This section wins over the same two keys of the product section, which LerProduto has
        // already stored. Without pDevol here those earlier values stand, even if vIPIDevol is
        // present.
        if (!ini.Valor(s, {u"pDevol"}).isEmpty()) {
            det.pDevol = ini.Moeda(s, {u"pDevol"});
            det.vIPIDevol = ini.Moeda(s, {u"vIPIDevol"});
        }
    }
    {
        const QString s = SecaoOuAlternativa(ini, u"Veiculo"_s + i, u"veicProd"_s + i);
        // The chassis number marks the item as a vehicle. Without it none of the other vehicle
        // keys is read and veicProd stays as constructed.
        if (!ini.Valor(s, {u"Chassi"}).isEmpty()) {
            TveicProd &v = prod.veicProd;
            v.tpOP = ini.Codigo(TextoParaTipoOperacao, s, {u"tpOP"}, u"0"_s);
            v.chassi = ini.Texto(s, {u"Chassi"});
            v.cCor = ini.Texto(s, {u"cCor"});
            v.xCor = ini.Texto(s, {u"xCor"});
            v.pot = ini.Texto(s, {u"pot"});
            v.Cilin = ini.Texto(s, {u"CM3", u"Cilin"});
            v.pesoL = ini.Texto(s, {u"pesoL"});
            v.pesoB = ini.Texto(s, {u"pesoB"});
            v.nSerie = ini.Texto(s, {u"nSerie"});
            v.tpComb = ini.Texto(s, {u"tpComb"});
            v.nMotor = ini.Texto(s, {u"nMotor"});
            v.CMT = ini.Texto(s, {u"CMKG", u"CMT"});
            v.dist = ini.Texto(s, {u"dist"});
            v.anoMod = ini.Inteiro(s, {u"anoMod"}, 0);
            v.anoFab = ini.Inteiro(s, {u"anoFab"}, 0);
            v.tpPint = ini.Texto(s, {u"tpPint"});
            v.tpVeic = ini.Inteiro(s, {u"tpVeic"}, 0);
            v.espVeic = ini.Inteiro(s, {u"espVeic"}, 0);
            v.VIN = ini.Texto(s, {u"VIN"});
            v.condVeic = ini.Codigo(TextoParaCondicaoVeiculo, s, {u"condVeic"}, u"1"_s);
            v.cMod = ini.Texto(s, {u"cMod"});
            v.cCorDENATRAN = ini.Texto(s, {u"cCorDENATRAN"});
            v.lota = ini.Inteiro(s, {u"lota"}, 0);
            v.tpRest = ini.Inteiro(s, {u"tpRest"}, 0);
        }
    }
    for (int j = 1; j <= maximo3; ++j) {
        const QString s = SecaoOuAlternativa(ini, u"Medicamento"_s + i + n3Leitura(j), u"med"_s + i + n3Leitura(j));
        // The ANVISA code, not the lot, decides whether a medicine exists; a section with only
        // nLote ends the list.
        if (ini.Valor(s, {u"cProdANVISA"}).isEmpty())
            break;
        TmedCollectionItem &med = prod.med.New();
        med.nLote = ini.Texto(s, {u"nLote"});
        med.cProdANVISA = ini.Texto(s, {u"cProdANVISA"});
        med.xMotivoIsencao = ini.Texto(s, {u"xMotivoIsencao"});
        med.qLote = ini.Moeda(s, {u"qLote"});
        med.dFab = ini.Data(s, {u"dFab"});
        med.dVal = ini.Data(s, {u"dVal"});
        med.vPMC = ini.Moeda(s, {u"vPMC"});
    }
    for (int j = 1; j <= maximo3; ++j) {
        const QString s = u"Arma"_s + i + n3Leitura(j);
        // A weapon is recognised by its serial number, so one given without nSerie ends the list
        // even if its other keys are filled.
        if (ini.Valor(s, {u"nSerie"}).isEmpty())
            break;
        TarmaCollectionItem &arma = prod.arma.New();
        arma.tpArma = ini.Codigo(TextoParaTipoArma, s, {u"tpArma"}, u"0"_s);
        arma.nSerie = ini.Texto(s, {u"nSerie"});
        arma.nCano = ini.Texto(s, {u"nCano"});
        arma.descr = ini.Texto(s, {u"descr"});
    }
    LerCombustivel(det, ini, i);
}

// Reads the import declarations and, nested in each, their additions. The additions are numbered
// afresh for each declaration.
void TNFeIniLeitor::LerImportacao(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const
{
    for (int j = 1; j <= maximo3; ++j) {
        const QString s = u"DI"_s + i + n3Leitura(j);
        const QString numero = ini.Texto(s, {u"nDi", u"NumeroDI"});
        if (numero.isEmpty())
            return;
        TDICollectionItem &di = det.Prod.DI.New();
        di.nDi = numero;
        di.dDi = ini.Data(s, {u"DataRegistroDI", u"dDi"});
        di.xLocDesemb = ini.Texto(s, {u"LocalDesembaraco", u"xLocDesemb"});
        di.UFDesemb = ini.Texto(s, {u"UFDesembaraco", u"UFDesemb"});
        di.dDesemb = ini.Data(s, {u"DataDesembaraco", u"dDesemb"});
        di.cExportador = ini.Texto(s, {u"CodigoExportador", u"cExportador"});
        di.tpViaTransp = ini.Codigo(TextoParaTipoViaTransp, s, {u"tpViaTransp"});
        di.vAFRMM = ini.Moeda(s, {u"vAFRMM"});
        di.tpIntermedio = ini.Codigo(TextoParaTipoIntermedio, s, {u"tpIntermedio"});
        di.CNPJ = ini.Texto(s, {u"CNPJ"});
        di.UFTerceiro = ini.Texto(s, {u"UFTerceiro"});
        for (int k = 1; k <= maximo3; ++k) {
            // The name carries three numbers in a row, item, declaration and addition: addition
            // 100 of declaration 101 of item 120 is LADI120101100. The fixed widths are what keep
            // such names from colliding.
            const QString ladi = u"LADI"_s + i + n3Leitura(j) + n3Leitura(k);
            const QString sa = SecaoOuAlternativa(ini, ladi, u"adi"_s + i + n3Leitura(j) + n3Leitura(k));
            if (ini.Valor(sa, {u"NumeroAdicao", u"nAdicao"}).isEmpty())
                break;
            TAdiCollectionItem &adi = di.adi.New();
            // The test above has established that one of these two keys has text, so an addition
            // without a number ends the list before this reading is reached.
            adi.nAdicao = ini.InteiroObrigatorio(sa, {u"NumeroAdicao", u"nAdicao"});
            // Without its own sequence number an addition takes its position in the list: the
            // third one gets 3.
            adi.nSeqAdi = ini.Inteiro(sa, {u"nSeqAdi"}, k);
            adi.cFabricante = ini.Texto(sa, {u"CodigoFabricante", u"cFabricante"});
            adi.vDescDI = ini.Moeda(sa, {u"DescontoADI", u"vDescDI"});
            adi.nDraw = ini.Texto(sa, {u"nDraw"});
        }
    }
}

// Reads the fuel group. cProdANP is the switch for all of it: the origins, CIDE, pump and ICMS
// sections of the item are looked at only once that code is present.
void TNFeIniLeitor::LerCombustivel(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const
{
    const QString s = SecaoOuAlternativa(ini, u"Combustivel"_s + i, u"comb"_s + i);
    if (ini.Valor(s, {u"cProdANP"}).isEmpty())
        return;
    TComb &comb = det.Prod.comb;
    comb.cProdANP = ini.Inteiro(s, {u"cProdANP"}, 0);
    comb.pMixGN = ini.Moeda(s, {u"pMixGN"});
    comb.descANP = ini.Texto(s, {u"descANP"});
    comb.pGLP = ini.Moeda(s, {u"pGLP"});
    comb.pGNn = ini.Moeda(s, {u"pGNn"});
    comb.pGNi = ini.Moeda(s, {u"pGNi"});
    comb.vPart = ini.Moeda(s, {u"vPart"});
    comb.CODIF = ini.Texto(s, {u"CODIF"});
    comb.qTemp = ini.Moeda(s, {u"qTemp"});
    comb.UFcons = ini.Texto(s, {u"UFCons"});
    comb.pBio = ini.Moeda(s, {u"pBio"});
    // Origins are numbered at width 2 after the item's three digits, unlike the other lists of an
    // item, so the limit is 99. A section without cUFOrig ends the list.
    for (int j = 1; j <= maximo2; ++j) {
        const QString so = u"origComb"_s + i + n2Leitura(j);
        if (ini.Valor(so, {u"cUFOrig"}).isEmpty())
            break;
        TorigCombCollectionItem &origem = comb.origComb.New();
        origem.indImport = ini.Codigo(TextoParaIndImport, so, {u"indImport"}, u"0"_s);
        origem.cUFOrig = ini.Inteiro(so, {u"cUFOrig"}, 0);
        origem.pOrig = ini.Moeda(so, {u"pOrig"});
    }
    // CIDE, encerrante and ICMSComb are assigned without a test of their own, relying on the
    // reading calls for absent keys. The two ICMS sections after them are guarded by their base
    // instead.
    const QString sc = u"CIDE"_s + i;
    comb.CIDE.qBCProd = ini.Moeda(sc, {u"qBCprod"});
    comb.CIDE.vAliqProd = ini.Moeda(sc, {u"vAliqProd"});
    comb.CIDE.vCIDE = ini.Moeda(sc, {u"vCIDE"});
    const QString se = u"encerrante"_s + i;
    comb.encerrante.nBico = ini.Inteiro(se, {u"nBico"}, 0);
    comb.encerrante.nBomba = ini.Inteiro(se, {u"nBomba"}, 0);
    comb.encerrante.nTanque = ini.Inteiro(se, {u"nTanque"}, 0);
    comb.encerrante.vEncIni = ini.Moeda(se, {u"vEncIni"});
    comb.encerrante.vEncFin = ini.Moeda(se, {u"vEncFin"});
    const QString si = u"ICMSComb"_s + i;
    comb.ICMS.vBCICMS = ini.Moeda(si, {u"vBCICMS"});
    comb.ICMS.vICMS = ini.Moeda(si, {u"vICMS"});
    comb.ICMS.vBCICMSST = ini.Moeda(si, {u"vBCICMSST"});
    comb.ICMS.vICMSST = ini.Moeda(si, {u"vICMSST"});
    const QString sInter = u"ICMSInter"_s + i;
    // The base decides: without it the group is skipped, even if vICMSSTDest is given. ICMSCons
    // below works the same way with its own base.
    if (!ini.Valor(sInter, {u"vBCICMSSTDest"}).isEmpty()) {
        comb.ICMSInter.vBCICMSSTDest = ini.Moeda(sInter, {u"vBCICMSSTDest"});
        comb.ICMSInter.vICMSSTDest = ini.Moeda(sInter, {u"vICMSSTDest"});
    }
    const QString sCons = u"ICMSCons"_s + i;
    if (!ini.Valor(sCons, {u"vBCICMSSTCons"}).isEmpty()) {
        comb.ICMSCons.vBCICMSSTCons = ini.Moeda(sCons, {u"vBCICMSSTCons"});
        comb.ICMSCons.vICMSSTCons = ini.Moeda(sCons, {u"vICMSSTCons"});
        comb.ICMSCons.UFcons = ini.Texto(sCons, {u"UFCons"});
    }
}

// Reads the item's taxes, each from its own section and behind its own test, so one missing tax
// does not affect the others. The item's two observations come last and are assigned without a
// test.
void TNFeIniLeitor::LerImpostos(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const
{
    TImposto &imposto = det.Imposto;
    LerIcms(det, ini, i);
    {
        const QString s = u"ICMSUFDest"_s + i;
        // The base for the destination state switches the group on; the table then supplies the
        // key and the member of each amount, so a new amount is added there and not here.
        if (!ini.Valor(s, {u"vBCUFDest"}).isEmpty())
            for (const auto &campo : camposini::IcmsUFDest)
                imposto.ICMSUFDest.*campo.membro = ini.Moeda(s, {campo.chave});
    }
    {
        const QString s = u"IPI"_s + i;
        TIPI &ipi = imposto.IPI;
        if (!ini.Valor(s, {u"CST"}).isEmpty()) {
            bool ok = false;
            // The CST is assigned before ok is looked at, so it takes the converter's result even
            // for an unknown code. The amounts are read only for a code the table knows.
            ipi.CST = TextoParaCstIpi(ok, ini.Texto(s, {u"CST"}));
            if (ok) {
                ipi.cEnq = ini.Texto(s, {u"CodigoEnquadramento", u"cEnq"});
                ipi.clEnq = ini.Texto(s, {u"ClasseEnquadramento", u"clEnq"});
                ipi.CNPJProd = ini.Texto(s, {u"CNPJProdutor", u"CNPJProd"});
                ipi.cSelo = ini.Texto(s, {u"CodigoSeloIPI", u"cSelo"});
                ipi.qSelo = ini.Inteiro(s, {u"QuantidadeSelos", u"qSelo"}, 0);
                ipi.vBC = ini.Moeda(s, {u"ValorBase", u"vBC"});
                ipi.qUnid = ini.Moeda(s, {u"Quantidade", u"qUnid"});
                ipi.vUnid = ini.Moeda(s, {u"ValorUnidade", u"vUnid"});
                ipi.pIPI = ini.Moeda(s, {u"Aliquota", u"pIPI"});
                ipi.vIPI = ini.Moeda(s, {u"Valor", u"vIPI"});
            }
        }
    }
    {
        const QString s = u"II"_s + i;
        // The import tax has no CST, so its base serves as the switch under either of its two
        // names.
        if (!ini.Valor(s, {u"ValorBase", u"vBC"}).isEmpty()) {
            imposto.II.vBc = ini.Moeda(s, {u"ValorBase", u"vBC"});
            imposto.II.vDespAdu = ini.Moeda(s, {u"ValorDespAduaneiras", u"vDespAdu"});
            imposto.II.vII = ini.Moeda(s, {u"ValorII", u"vII"});
            imposto.II.vIOF = ini.Moeda(s, {u"ValorIOF", u"vIOF"});
        }
    }
    LerContribuicoes(det, ini, i);
    LerIssqn(det, ini, i);
    const QString sCont = u"obsContItem"_s + i;
    det.obsCont.xCampo = ini.Texto(sCont, {u"xCampo"});
    det.obsCont.xTexto = ini.Texto(sCont, {u"xTexto"});
    const QString sFisco = u"obsFiscoItem"_s + i;
    det.obsFisco.xCampo = ini.Texto(sFisco, {u"xCampo"});
    det.obsFisco.xTexto = ini.Texto(sFisco, {u"xTexto"});
}

// Reads the ICMS group if it has a CST or a CSOSN; with both blank the whole group stays as
// constructed. Amounts come from the table and coded fields are read one by one.
void TNFeIniLeitor::LerIcms(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const
{
    const QString s = u"ICMS"_s + i;
    if (ini.Valor(s, {u"CST"}).isEmpty() && ini.Valor(s, {u"CSOSN"}).isEmpty())
        return;
    TICMS &icms = det.Imposto.ICMS;
    // Each row pairs a key with a pointer to the member of TICMS it fills. Rows whose pointer is
    // null have no amount to store by this route and are passed over; dereferencing one would be
    // undefined behaviour.
    for (const auto &campo : camposini::Icms) {
        if (!campo.membro)
            continue;
        // A row with an alternative key is looked up under that name first and under the tag name
        // second.
        icms.*campo.membro = campo.alternativa.isEmpty() ? ini.Moeda(s, {campo.chave})
                                                         : ini.Moeda(s, {campo.alternativa, campo.chave});
    }
    icms.orig = ini.Codigo(TextoParaOrigemMercadoria, s, {u"Origem", u"orig"}, u"0"_s);
    // This fallback also applies when the section has only a CSOSN. Both fields are therefore
    // filled for such an item, and CST 00 here does not by itself mean that the INI gave it.
    icms.CST = ini.Codigo(TextoParaCSTIcms, s, {u"CST"}, u"00"_s);
    icms.CSOSN = ini.Codigo(TextoParaCSOSNIcms, s, {u"CSOSN"});
    icms.modBC = ini.Codigo(TextoParaDeterminacaoBaseIcms, s, {u"Modalidade", u"modBC"}, u"0"_s);
    icms.cBenefRBC = ini.Texto(s, {u"cBenefRBC"});
    icms.modBCST = ini.Codigo(TextoParaDeterminacaoBaseIcmsST, s, {u"ModalidadeST", u"modBCST"}, u"0"_s);
    icms.UFST = ini.Texto(s, {u"UFST"});
    // A missing reason stays "not informed": no reason of the table is assumed.
    icms.motDesICMS = ini.Codigo(TextoParaMotivoDesoneracaoICMS, s, {u"motDesICMS"});
    icms.motDesICMSST = ini.Codigo(TextoParaMotivoDesoneracaoICMS, s, {u"motDesICMSST"});
    icms.motRedAdRem = ini.Codigo(TextoParaMotRedAdRem, s, {u"motRedAdRem"}, u"0"_s);
    icms.indDeduzDeson = ini.Codigo(TextoParaIndicadorEx, s, {u"indDeduzDeson"});
}

// Reads PIS, PIS ST, COFINS and COFINS ST. The plain groups depend on a known CST, while the ST
// groups depend only on their own keys and are read even when the plain group is absent.
void TNFeIniLeitor::LerContribuicoes(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const
{
    TImposto &imposto = det.Imposto;
    {
        const QString s = u"PIS"_s + i;
        if (!ini.Valor(s, {u"CST"}).isEmpty()) {
            bool ok = false;
            imposto.PIS.CST = TextoParaCstPis(ok, ini.Texto(s, {u"CST"}));
            // An unknown CST leaves the amounts unread, although the CST member has already taken
            // the converter's result.
            if (ok)
                LerContribuicao(ini, i, camposini::Pis, {&imposto.PIS.vBC, &imposto.PIS.pPIS, &imposto.PIS.qBCProd,
                                                         &imposto.PIS.vAliqProd, &imposto.PIS.vPIS});
        }
    }
    TPISST &pisST = imposto.PISST;
    // The order of the pointers must match the struct: base, rate, quantity, amount per unit,
    // value. They share one type, so a swapped pair would compile and fill the wrong fields. The
    // same holds for the other three calls.
    if (LerContribuicaoST(ini, i, camposini::Pis, {&pisST.vBc, &pisST.pPis, &pisST.qBCProd, &pisST.vAliqProd, &pisST.vPIS}))
        pisST.indSomaPISST = ini.Codigo(TextoParaIndSomaPISST, u"PISST"_s + i, {u"indSomaPISST"});
    {
        const QString s = u"COFINS"_s + i;
        if (!ini.Valor(s, {u"CST"}).isEmpty()) {
            bool ok = false;
            imposto.COFINS.CST = TextoParaCstCofins(ok, ini.Texto(s, {u"CST"}));
            if (ok)
                LerContribuicao(ini, i, camposini::Cofins,
                                {&imposto.COFINS.vBC, &imposto.COFINS.pCOFINS, &imposto.COFINS.qBCProd,
                                 &imposto.COFINS.vAliqProd, &imposto.COFINS.vCOFINS});
        }
    }
    TCOFINSST &cofinsST = imposto.COFINSST;
    if (LerContribuicaoST(ini, i, camposini::Cofins,
                          {&cofinsST.vBC, &cofinsST.pCOFINS, &cofinsST.qBCProd, &cofinsST.vAliqProd, &cofinsST.vCOFINS}))
        cofinsST.indSomaCOFINSST = ini.Codigo(TextoParaIndSomaCOFINSST, u"COFINSST"_s + i, {u"indSomaCOFINSST"});
}

// Reads the service tax of an item. Unlike the other taxes, its base must be a positive number and
// not merely present.
void TNFeIniLeitor::LerIssqn(TDetCollectionItem &det, const SecoesIniLidas &ini, const QString &i) const
{
    const QString s = u"ISSQN"_s + i;
    const QString base = ini.Valor(s, {u"vBC", u"ValorBase"});
    const std::optional<Decimal> valorBase = ValoresIni::LerDecimal(base);
    // Three cases end here: no base, a base that is not a number, and a base of zero or less. An
    // item that carries a base of 0 therefore gets no ISSQN data. The optional is tested before it
    // is dereferenced, so the order of the conditions counts.
    if (base.isEmpty() || !valorBase || valorBase->sign() <= 0)
        return;
    TISSQN &issqn = det.Imposto.ISSQN;
    issqn.vBC = ini.Moeda(s, {u"vBC", u"ValorBase"});
    issqn.vAliq = ini.Moeda(s, {u"Aliquota", u"vAliq"});
    issqn.vISSQN = ini.Moeda(s, {u"ValorISSQN", u"vISSQN"});
    issqn.cMunFG = ini.InteiroObrigatorio(s, {u"MunicipioFatoGerador", u"cMunFG"});
    issqn.cListServ = ini.Texto(s, {u"CodigoServico", u"cListServ"});
    issqn.cSitTrib = ini.Codigo(TextoParaISSQNcSitTrib, s, {u"cSitTrib"});
    issqn.vDeducao = ini.Moeda(s, {u"ValorDeducao", u"vDeducao"});
    issqn.vOutro = ini.Moeda(s, {u"ValorOutro", u"vOutro"});
    issqn.vDescIncond = ini.Moeda(s, {u"ValorDescontoIncondicional", u"vDescIncond"});
    issqn.vDescCond = ini.Moeda(s, {u"vDescontoCondicional", u"vDescCond"});
    issqn.vISSRet = ini.Moeda(s, {u"ValorISSRetido", u"vISSRet"});
    issqn.indISS = ini.Codigo(TextoParaIndISS, s, {u"indISS"});
    issqn.cServico = ini.Texto(s, {u"cServico"});
    issqn.cMun = ini.Inteiro(s, {u"cMun"}, 0);
    issqn.cPais = ini.Inteiro(s, {u"cPais"}, 1058);
    issqn.nProcesso = ini.Texto(s, {u"nProcesso"});
    issqn.indIncentivo = ini.Codigo(TextoParaIndIncentivo, s, {u"indIncentivo"});
}

// Takes the totals as the INI states them. Nothing is summed from the items read before, and no
// comparison with them is made.
void TNFeIniLeitor::LerTotais(TNFe &NFe, const SecoesIniLidas &ini) const
{
    for (const auto &campo : camposini::Total) {
        NFe.Total.ICMSTot.*campo.membro = campo.alternativa.isEmpty()
                                              ? ini.Moeda(u"Total"_s, {campo.chave})
                                              : ini.Moeda(u"Total"_s, {campo.alternativa, campo.chave});
    }
    const QString s = u"ISSQNtot"_s;
    TISSQNtot &iss = NFe.Total.ISSQNtot;
    iss.vServ = ini.Moeda(s, {u"ValorServicos", u"vServ"});
    iss.vBC = ini.Moeda(s, {u"ValorBaseISS", u"vBC"});
    iss.vISS = ini.Moeda(s, {u"ValorISSQN", u"vISS"});
    iss.vPIS = ini.Moeda(s, {u"ValorPISISS", u"vPIS"});
    // The first key must keep this exact spelling, because it is matched against the INI; with
    // another, such files would yield a value only through vCOFINS.
    iss.vCOFINS = ini.Moeda(s, {u"ValorCONFINSISS", u"vCOFINS"});
    iss.dCompet = ini.Data(s, {u"dCompet"});
    iss.vDeducao = ini.Moeda(s, {u"vDeducao"});
    iss.vOutro = ini.Moeda(s, {u"vOutro"});
    iss.vDescIncond = ini.Moeda(s, {u"vDescIncond"});
    iss.vDescCond = ini.Moeda(s, {u"vDescCond"});
    iss.vISSRet = ini.Moeda(s, {u"vISSRet"});
    iss.cRegTrib = ini.Codigo(TextoParaRegTribISSQN, s, {u"cRegTrib"}, u"0"_s);
    for (const auto &campo : camposini::RetTrib)
        NFe.Total.retTrib.*campo.membro = ini.Moeda(u"retTrib"_s, {campo.chave});
}

// Reads the transport group. Carrier, retained ICMS and vehicle all share one section, whereas
// trailers, volumes and seals have numbered sections of their own.
void TNFeIniLeitor::LerTransporte(TNFe &NFe, const SecoesIniLidas &ini) const
{
    TTransp &transp = NFe.Transp;
    const QString s = SecaoOuAlternativa(ini, u"Transportador"_s, u"transp"_s);
    transp.modFrete = ini.Codigo(TextoParaModalidadeFrete, s, {u"FretePorConta", u"modFrete"}, u"0"_s);
    transp.Transporta.CNPJCPF = ini.Texto(s, {u"CNPJCPF"});
    transp.Transporta.xNome = ini.Texto(s, {u"NomeRazao", u"xNome"});
    transp.Transporta.IE = ini.Texto(s, {u"IE"});
    transp.Transporta.xEnder = ini.Texto(s, {u"Endereco", u"xEnder"});
    transp.Transporta.xMun = ini.Texto(s, {u"Cidade", u"xMun"});
    transp.Transporta.UF = ini.Texto(s, {u"UF"});
    transp.retTransp.vServ = ini.Moeda(s, {u"ValorServico", u"vServ"});
    transp.retTransp.vBCRet = ini.Moeda(s, {u"ValorBase", u"vBCRet"});
    transp.retTransp.pICMSRet = ini.Moeda(s, {u"Aliquota", u"pICMSRet"});
    transp.retTransp.vICMSRet = ini.Moeda(s, {u"Valor", u"vICMSRet"});
    transp.retTransp.CFOP = ini.Texto(s, {u"CFOP"});
    transp.retTransp.cMunFG = ini.Inteiro(s, {u"CidadeCod", u"cMunFG"}, 0);
    transp.veicTransp.placa = ini.Texto(s, {u"Placa"});
    // The plate's state needs its own key because UF in this section is already the carrier's.
    transp.veicTransp.UF = ini.Texto(s, {u"UFPlaca"});
    transp.veicTransp.RNTC = ini.Texto(s, {u"RNTC"});
    transp.vagao = ini.Texto(s, {u"vagao"});
    transp.balsa = ini.Texto(s, {u"balsa"});

    for (int n = 1; n <= maximo3; ++n) {
        const QString sr = u"Reboque"_s + n3Leitura(n);
        if (ini.Valor(sr, {u"placa"}).isEmpty())
            break;
        TreboqueCollectionItem &reboque = transp.Reboque.New();
        reboque.placa = ini.Texto(sr, {u"placa"});
        reboque.UF = ini.Texto(sr, {u"UF"});
        reboque.RNTC = ini.Texto(sr, {u"RNTC"});
    }
    for (int n = 1; n <= maximo3; ++n) {
        const QString sv = SecaoOuAlternativa(ini, u"Volume"_s + n3Leitura(n), u"vol"_s + n3Leitura(n));
        // A volume has no key that must be there, so it exists if any of these six has text under
        // either name. Marca is repeated only to fill the pair, having a single name. A section
        // with just PesoBruto is a volume; one with none of them ends the list.
        const QStringView pares[][2] = {{u"Quantidade", u"qVol"}, {u"Especie", u"esp"}, {u"Marca", u"Marca"},
                                        {u"Numeracao", u"nVol"},  {u"PesoLiquido", u"pesoL"},
                                        {u"PesoBruto", u"pesoB"}};
        bool existe = false;
        for (const auto &par : pares)
            existe = existe || !ini.Texto(sv, {par[0], par[1]}).isEmpty();
        if (!existe)
            break;
        TVolCollectionItem &vol = transp.Vol.New();
        vol.qVol = ini.Inteiro(sv, {u"Quantidade", u"qVol"}, 0);
        vol.esp = ini.Texto(sv, {u"Especie", u"esp"});
        vol.marca = ini.Texto(sv, {u"Marca"});
        vol.nVol = ini.Texto(sv, {u"Numeracao", u"nVol"});
        vol.pesoL = ini.Moeda(sv, {u"PesoLiquido", u"pesoL"});
        vol.pesoB = ini.Moeda(sv, {u"PesoBruto", u"pesoB"});
        for (int m = 1; m <= maximo3; ++m) {
            // Seals are numbered within their volume: seal 101 of volume 120 is lacres120101, or
            // Lacre120101 when the first does not exist. The choice is made anew for each seal.
            const QString sl = SecaoOuAlternativa(ini, u"lacres"_s + n3Leitura(n) + n3Leitura(m), u"Lacre"_s + n3Leitura(n) + n3Leitura(m));
            const QString lacre = ini.Valor(sl, {u"nLacre"});
            if (lacre.isEmpty())
                break;
            vol.Lacres.New().nLacre = lacre;
        }
    }
}

// Reads the invoice and its instalments. The invoice fields are assigned without a test; an
// instalment needs a number, and the first one without it ends the list even if it has a date and
// a value.
void TNFeIniLeitor::LerCobranca(TNFe &NFe, const SecoesIniLidas &ini) const
{
    const QString s = SecaoOuAlternativa(ini, u"Fatura"_s, u"fat"_s);
    TFat &fat = NFe.Cobr.Fat;
    fat.nFat = ini.Texto(s, {u"Numero", u"nFat"});
    fat.vOrig = ini.Moeda(s, {u"ValorOriginal", u"vOrig"});
    fat.vDesc = ini.Moeda(s, {u"ValorDesconto", u"vDesc"});
    fat.vLiq = ini.Moeda(s, {u"ValorLiquido", u"vLiq"});
    for (int n = 1; n <= maximo3; ++n) {
        const QString sd = SecaoOuAlternativa(ini, u"Duplicata"_s + n3Leitura(n), u"dup"_s + n3Leitura(n));
        const QString numero = ini.Valor(sd, {u"Numero", u"nDup"});
        if (numero.isEmpty())
            break;
        TDupCollectionItem &dup = NFe.Cobr.Dup.New();
        dup.nDup = numero;
        dup.dVenc = ini.Data(sd, {u"DataVencimento", u"dVenc"});
        dup.vDup = ini.Moeda(sd, {u"Valor", u"vDup"});
    }
}

// Reads the payments, each recognised by its tPag. The change is the exception: it is written in a
// payment's section but belongs to the list as a whole.
void TNFeIniLeitor::LerPagamentos(TNFe &NFe, const SecoesIniLidas &ini) const
{
    for (int n = 1; n <= maximo3; ++n) {
        const QString s = u"pag"_s + n3Leitura(n);
        if (ini.Valor(s, {u"tPag"}).isEmpty())
            break;
        TpagCollectionItem &pag = NFe.pag.New();
        pag.tPag = ini.Codigo(TextoParaFormaPagamento, s, {u"tPag"});
        pag.xPag = ini.Texto(s, {u"xPag"});
        pag.vPag = ini.Moeda(s, {u"vPag"});
        pag.dPag = ini.Data(s, {u"dPag"});
        pag.CNPJPag = ini.Texto(s, {u"CNPJPag"});
        pag.UFPag = ini.Texto(s, {u"UFPag"});
        pag.indPag = ini.Codigo(TextoParaIndicadorPagamento, s, {u"indPag"});
        pag.tpIntegra = ini.Codigo(TextoParaTpIntegra, s, {u"tpIntegra"});
        pag.CNPJ = ini.Texto(s, {u"CNPJ"});
        pag.tBand = ini.Codigo(TextoParaBandeiraCartao, s, {u"tBand"});
        pag.cAut = ini.Texto(s, {u"cAut"});
        pag.CNPJReceb = ini.Texto(s, {u"CNPJReceb"});
        pag.idTermPag = ini.Texto(s, {u"idTermPag"});
        // Only a positive change is stored, so a later payment without one does not erase it. With
        // vTroco 5 in the first payment and none in the second, 5 remains; if several give one,
        // the last stands.
        const Currency troco = ini.Moeda(s, {u"vTroco"});
        if (troco > Currency())
            NFe.pag.vTroco = troco;
    }
}

// Reads the intermediary, the free texts, the two lists of observations and the referenced
// processes. The first two are assigned without a test, the lists number by number.
void TNFeIniLeitor::LerInformacoesAdicionais(TNFe &NFe, const SecoesIniLidas &ini) const
{
    NFe.infIntermed.CNPJ = ini.Texto(u"infIntermed"_s, {u"CNPJ"});
    NFe.infIntermed.idCadIntTran = ini.Texto(u"infIntermed"_s, {u"idCadIntTran"});

    TInfAdic &adic = NFe.InfAdic;
    const QString s = SecaoOuAlternativa(ini, u"DadosAdicionais"_s, u"infAdic"_s);
    adic.infAdFisco = ini.Texto(s, {u"Fisco", u"infAdFisco"});
    adic.infCpl = ini.Texto(s, {u"Complemento", u"infCpl"});
    // One routine fills both observation lists. Its return leaves only the lambda, so an empty
    // taxpayer list does not prevent the tax authority's list and the processes from being read.
    const auto observacoes = [&ini](TNFeLista<TobsCollectionItem> &lista, const QString &prefixo,
                                    const QString &alternativo) {
        for (int n = 1; n <= maximo3; ++n) {
            // An empty alternative means that the list has a single section name, so no second
            // name is tried.
            const QString so = alternativo.isEmpty() ? prefixo + n3Leitura(n)
                                                     : SecaoOuAlternativa(ini, prefixo + n3Leitura(n), alternativo + n3Leitura(n));
            const QString campo = ini.Valor(so, {u"Campo", u"xCampo"});
            if (campo.isEmpty())
                return;
            TobsCollectionItem &obs = lista.New();
            obs.xCampo = campo;
            obs.xTexto = ini.Texto(so, {u"Texto", u"xTexto"});
        }
    };
    // The alternative name is InfAdic followed by a number, which sets it apart from the
    // unnumbered infAdic section of the free texts.
    observacoes(adic.obsCont, u"obsCont"_s, u"InfAdic"_s);
    observacoes(adic.obsFisco, u"obsFisco"_s, QString());
    for (int n = 1; n <= maximo3; ++n) {
        const QString sp = u"procRef"_s + n3Leitura(n);
        const QString processo = ini.Valor(sp, {u"nProc"});
        if (processo.isEmpty())
            break;
        TprocRefCollectionItem &ref = adic.procRef.New();
        ref.nProc = processo;
        ref.indProc = ini.Codigo(TextoParaIndicadorProcesso, sp, {u"indProc"}, u"0"_s);
        ref.tpAto = ini.Codigo(TextoParaTpAto, sp, {u"tpAto"});
    }
}

// Reads the closing groups: export, purchase, sugar cane and technical contact. Each block has its
// own rule for when the document is touched.
void TNFeIniLeitor::LerFechamento(TNFe &NFe, const SecoesIniLidas &ini) const
{
    {
        const QString s = u"exporta"_s;
        // Either state key opens the group, and then all five fields are assigned, so both layouts
        // of the export data, by UFembarq or by UFSaidaPais, get in.
        if (!ini.Valor(s, {u"UFSaidaPais", u"UFembarq"}).isEmpty()) {
            NFe.exporta.UFembarq = ini.Texto(s, {u"UFembarq"});
            NFe.exporta.xLocEmbarq = ini.Texto(s, {u"xLocEmbarq"});
            NFe.exporta.UFSaidaPais = ini.Texto(s, {u"UFSaidaPais"});
            NFe.exporta.xLocExporta = ini.Texto(s, {u"xLocExporta"});
            NFe.exporta.xLocDespacho = ini.Texto(s, {u"xLocDespacho"});
        }
    }
    {
        const QString s = u"compra"_s;
        // Any one of the three texts is enough, and the other two are then assigned along with it,
        // blank or not.
        if (!ini.Texto(s, {u"xNEmp"}).isEmpty() || !ini.Texto(s, {u"xPed"}).isEmpty()
            || !ini.Texto(s, {u"xCont"}).isEmpty()) {
            NFe.compra.xNEmp = ini.Texto(s, {u"xNEmp"});
            NFe.compra.xPed = ini.Texto(s, {u"xPed"});
            NFe.compra.xCont = ini.Texto(s, {u"xCont"});
        }
    }
    {
        const QString s = u"cana"_s;
        // The harvest's own fields are assigned without a test. The daily supplies and the
        // deductions are lists with separate numbering, each ended by its first blank dia or xDed.
        TCana &cana = NFe.cana;
        cana.safra = ini.Texto(s, {u"safra"});
        cana.ref = ini.Texto(s, {u"ref"});
        cana.qTotMes = ini.Numero(s, {u"qTotMes"});
        cana.qTotAnt = ini.Numero(s, {u"qTotAnt"});
        cana.qTotGer = ini.Numero(s, {u"qTotGer"});
        cana.vFor = ini.Moeda(s, {u"vFor"});
        cana.vTotDed = ini.Moeda(s, {u"vTotDed"});
        cana.vLiqFor = ini.Moeda(s, {u"vLiqFor"});
        for (int n = 1; n <= maximo3; ++n) {
            const QString sf = u"forDia"_s + n3Leitura(n);
            if (ini.Valor(sf, {u"dia"}).isEmpty())
                break;
            TForDiaCollectionItem &dia = cana.fordia.New();
            // The test above has made sure that the day has text, so a supply without a day ends
            // the list instead of reaching this reading.
            dia.dia = ini.InteiroObrigatorio(sf, {u"dia"});
            dia.qtde = ini.Moeda(sf, {u"qtde"});
        }
        for (int n = 1; n <= maximo3; ++n) {
            const QString sd = u"deduc"_s + n3Leitura(n);
            const QString deducao = ini.Valor(sd, {u"xDed"});
            if (deducao.isEmpty())
                break;
            TDeducCollectionItem &ded = cana.deduc.New();
            ded.xDed = deducao;
            ded.vDed = ini.Moeda(sd, {u"vDed"});
        }
    }
    // Here the section's existence is the test, not a key. Without the section the document keeps
    // the contact it already had; with it, all four fields are replaced.
    if (ini.Existe(u"infRespTec"_s)) {
        const QString s = u"infRespTec"_s;
        NFe.infRespTec.CNPJ = ini.Texto(s, {u"CNPJ"});
        NFe.infRespTec.xContato = ini.Texto(s, {u"xContato"});
        NFe.infRespTec.email = ini.Texto(s, {u"email"});
        NFe.infRespTec.fone = ini.Texto(s, {u"fone"});
    }
}

}  // namespace kivo
