/*
 * Writes one document as XML text, group by group, in the fixed order the schema asks for.
 * GerarXml clears the generator, derives the number formats from the layout version and has the
 * access key built before the first group opens, because later methods read both. Fields go mostly
 * through Campo, which cleans the text, hands it to Gerador and raises alerts; an alert does not
 * stop the writing. The run also changes the document: its Id, check digit and numeric code,
 * sometimes the recipient's indIEDest, and the URI of a signature that is written.
 */
#include "nfe/model/TNFeW.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/texto/TextoXML.h"
#include "dfe/texto/ValorCampo.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/LayoutTXTNFe.h"
#include "nfe/model/TBuscaMunicipio.h"
#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeWComum.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString nsNFe = u"http://www.portalfiscal.inf.br/nfe"_s;
// GerarGrupoDest writes this in place of the recipient's name whenever tpAmb is taHomologacao,
// whatever xNome holds.
const QString textoHomologacaoDest = u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;

// A CDATA section holds anything but its own end mark, which is split across two sections.
QString emCData(const QString &texto)
{
    QString conteudo = texto;
    // The two closing brackets stay in the first section and the greater-than sign opens the
    // second, so neither section holds the full end mark and a parser joins the pieces back into
    // the same text.
    conteudo.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    return u"<![CDATA["_s + conteudo + u"]]>"_s;
}

}  // namespace

// Keeps the address of the document, not a copy, so the document must outlive the writer and sees
// the changes made while writing.
TNFeW::TNFeW(TNFe &AOwner) : NFe(&AOwner)
{
    Gerador.Opcoes.QuebraLinha = u";"_s;
    Gerador.FIgnorarTagNivel = u"|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|"_s;
}

// The name comes from infNFe.ID, which MontarChave fills. For a new document, ask for the name
// only after GerarXml, or it will lack the key.
QString TNFeW::ObterNomeArquivo() const { return CaracteresDaChave(NFe->infNFe.ID) + u"-nfe.xml"_s; }

// Versions are doubles, and 3.10 has no exact binary form. The small tolerance lets a value that
// rounding left just under 3.10 still count as 3.10.
bool TNFeW::versaoAPartirDe(double versao) const { return NFe->infNFe.Versao >= versao - 1e-9; }

QString TNFeW::dataHoraComOffset(const QDateTime &dataHora) const
{
    // An invalid date gives empty text, so the caller's minimum and occurrence settings decide how
    // the missing field is treated.
    if (!dataHora.isValid())
        return {};
    // The offset is looked up from the state in Ide.cUF and from the date being written, not from
    // the time zone of the machine that runs the program.
    const QString uf = SiglaUFParaFuso(NFe->Ide.cUF);
    return DataHoraComOffset(dataHora, OffsetNoFuso(FusoHorarioDocumentos(), uf, dataHora));
}

// Common path for a field: a negative ocorrencias drops it, text is reduced to the accepted
// characters, Gerador writes it, and then alerts follow for replaced characters and for negative
// amounts. In both cases the value has already been written when its alert is raised.
void TNFeW::Campo(TTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
                  const QVariant &valor, const QString &Descricao, bool ParseTextoXML, const QString &Atributo)
{
    if (ocorrencias < 0)
        return;
    QVariant escrito = valor;
    bool trocados = false;
    // The type test limits the filter to text: numbers and dates keep their own variant type,
    // which the generator needs to format them. A caller that passes ParseTextoXML as false hands
    // over finished markup, which must not be touched.
    if (ParseTextoXML && !Gerador.Opcoes.RetirarAcentos && valor.typeId() == QMetaType::QString) {
        // The text writer keeps every character when accents stay; the schema takes Latin-1 only.
        escrito = SomenteLatin1(valor.toString(), trocados);
    }
    Gerador.wCampo(Tipo, ID, TAG, min, max, ocorrencias, escrito, Descricao, ParseTextoXML, Atributo);
    if (trocados)
        Gerador.wAlerta(ID, TAG, Descricao, msgCaracteres + u" ["_s + escrito.toString().trimmed() + u']');
    // The sign is checked just for types that have a number of decimals, and just when the value
    // converts to a decimal.
    if (ValorCampo::casasDecimais(Tipo) >= 0) {
        const std::optional<Decimal> numero = ValorCampo::decimal(valor);
        if (numero && numero->sign() < 0)
            Gerador.wAlerta(ID, TAG, Descricao, msgNegativo + u" ["_s + numero->toString() + u']');
    }
}

void TNFeW::CampoP(const QString &ID, const QString &TAG, const QVariant &valor, int ocorrencias,
                   const QString &Descricao)
{
    // The width follows the decimals: three whole digits plus two decimals make 5, three plus four
    // make 7. Both settings come from GerarXml, so this cannot be called before it has chosen
    // them.
    Campo(FormatoValor4ou2, ID, TAG, 1, Usar_tcDe4 ? 7 : 5, ocorrencias, valor, Descricao);
}

void TNFeW::AlertaLimite(const QString &ID, const QString &TAG, const QString &limite, const QString &Descricao)
{
    Gerador.wAlerta(ID, TAG, Descricao, msgLimite + limite);
}

// Attribute values are joined into the group's opening text and do not pass through Campo, so the
// same character filter and escaping are applied here. Replaced characters raise no alert on this
// path.
QString TNFeW::TextoAtributo(const QString &valor) const
{
    bool trocados = false;
    QString texto = Gerador.Opcoes.RetirarAcentos ? valor : SomenteLatin1(valor, trocados);
    return PrepararTextoXML(Gerador.Opcoes.RetirarEspacos, texto, Gerador.Opcoes.RetirarAcentos, true,
                            Gerador.Opcoes.QuebraLinha);
}

// Returns true when no alert was raised. On false the XML is still complete in
// Gerador.ArquivoFormatoXML, and the alerts tell what to look at. A missing municipality table is
// different: it throws and leaves the text half written.
bool TNFeW::GerarXml()
{
    TNFe &nfe = *NFe;
    // The generator lives as long as the writer, so what an earlier run left must go first: an old
    // alert would make a good document return false, and old levels would upset the nesting.
    Gerador.ListaDeAlertas.clear();
    Gerador.FTagNivel.clear();
    Gerador.Opcoes.FNivelIdentacao = 0;

    // Two decimals are forced, so 4 becomes 4.00 and 3.1 becomes 3.10. The same text goes into the
    // versao attributes and selects the TXT layout.
    FVersaoStr = QString::number(nfe.infNFe.Versao, 'f', 2);
    // From 3.10 on, the shared value format has four decimals instead of two; the other format
    // goes from four to ten at 2.00. A 2.00 document therefore uses two and ten.
    Usar_tcDe4 = versaoAPartirDe(3.10);
    FormatoValor4ou2 = Usar_tcDe4 ? TTipoCampo::tcDe4 : TTipoCampo::tcDe2;
    FormatoValor10ou4 = versaoAPartirDe(2.00) ? TTipoCampo::tcDe10 : TTipoCampo::tcDe4;

    // Must come before any group: infNFe carries the Id as an attribute, and the ide group writes
    // the code and the check digit taken from the key.
    MontarChave();

    Gerador.LayoutArquivoTXT.clear();
    if (Opcoes.GerarTXTSimultaneamente) {
        // Split as a text list splits: the layout's LF CR line ends leave empty entries, which match nothing.
        QString layout = ObterLayoutTXT(FVersaoStr);
        // The pair is replaced first, so that a CR LF line end gives one break. Replacing the lone
        // CR first would turn each pair into two breaks.
        layout.replace(u"\r\n"_s, u"\n"_s);
        layout.replace(u'\r', u'\n');
        // Splitting an empty text would still give one empty entry, so the list is left empty
        // instead, as cleared above.
        if (!layout.isEmpty()) {
            Gerador.LayoutArquivoTXT = layout.split(u'\n');
            // Text that ends in a line break splits into a last entry with nothing in it; that
            // entry is dropped.
            Gerador.LayoutArquivoTXT.removeLast();
        }
    }
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();

    // A protocol number is what makes the document an authorised one here: it wraps the NFe in
    // nfeProc and appends the protocol. The answer is kept in one flag so that the opening and the
    // closing of nfeProc stay paired.
    const bool comProtocolo = !nfe.procNFe.nProt.isEmpty();
    if (comProtocolo)
        Gerador.wGrupo(u"nfeProc versao=\""_s + FVersaoStr + u"\" xmlns=\""_s + nsNFe + u'"');
    Gerador.wGrupo(u"NFe xmlns=\""_s + nsNFe + u'"');
    Gerador.wGrupo(u"infNFe versao=\""_s + FVersaoStr + u"\" Id=\""_s + nfe.infNFe.ID + u'"');
    GerarGruposInfNFe();
    Gerador.wGrupo(u"/infNFe"_s);
    // The supplement and the signature are siblings of infNFe, not children. The signature points
    // at infNFe by its Id, so anything moved inside that group would become part of the signed
    // content.
    GerarGrupoInfNFeSupl();
    GerarGrupoAssinatura();
    Gerador.wGrupo(u"/NFe"_s);
    if (comProtocolo) {
        // The protocol arrives as finished XML and is inserted as it is, inside nfeProc and after
        // the NFe has closed.
        Gerador.wTexto(TextoProtocolo());
        Gerador.wGrupo(u"/nfeProc"_s);
    }
    Gerador.gtAjustarRegistros(nfe.infNFe.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Builds the access key from the document's fields and stores back what the key settled: the Id,
// the check digit and the numeric code. Storing the code makes a second run repeat the same key
// instead of drawing another.
void TNFeW::MontarChave()
{
    TNFe &nfe = *NFe;
    // The CNPJ of the avulsa group takes the issuer's place in the key when it holds more than
    // blanks. GerarGrupoAvulsa uses the same test, so the group is written exactly when its CNPJ
    // went into the key.
    const QString documento = nfe.Avulsa.CNPJ.trimmed().isEmpty() ? nfe.Emit.CNPJCPF : nfe.Avulsa.CNPJ;
    const int tpEmis = TipoEmissaoParaTexto(nfe.Ide.tpEmis).toInt();

    // The key routine keeps the leading digits of a number wider than its field: that key cannot be
    // the document's, so say so plainly.
    // A negative cNF is no number of the key: -1 and 0 ask for a drawn code, below -1 is the code
    // 00000000 of a note read from a file.
    const struct {
        const char16_t *campo;
        qint64 valor;
        qint64 minimo;
        qint64 maximo;
    } campos[] = {
        {u"cUF", nfe.Ide.cUF, 0, 99},        {u"mod", nfe.Ide.modelo, 0, 99},
        {u"serie", nfe.Ide.serie, 0, 999},   {u"nNF", nfe.Ide.nNF, 0, 999999999},
        {u"cNF", nfe.Ide.cNF, std::numeric_limits<int>::min(), 99999999},
    };
    // Values outside their range are reported one by one, and the key is still built. A serie of
    // 1000 has four digits for a field of three, so the key would carry 100 and the alert shows
    // the 1000.
    for (const auto &c : campos) {
        if (c.valor < c.minimo || c.valor > c.maximo)
            Gerador.wAlerta(u"A03"_s, u"Id"_s, u"Chave de Acesso"_s,
                            u"Valor não cabe na chave de acesso: "_s + QString::fromUtf16(c.campo) + u" ["_s
                                + QString::number(c.valor) + u']');
    }

    ChaveNFe = MontarChaveAcesso(nfe.Ide.cUF, documento, nfe.Ide.serie, nfe.Ide.dEmi, nfe.Ide.nNF, tpEmis,
                                 nfe.Ide.cNF, nfe.Ide.modelo);
    nfe.infNFe.ID = u"NFe"_s + ChaveNFe;
    nfe.Ide.cDV = DigitoDaChave(ChaveNFe);
    // The code 00000000 of a loaded note stays marked as kept: stored as 0 it would ask the next
    // writing for a new code, and a signed note would change its key under its signature.
    const int codigo = ChaveNFe.mid(35, 8).toInt();
    // With cNF at -2 the key carries 00000000, codigo is 0 and cNF stays -2. With cNF at -1 a code
    // was drawn, and that code replaces the -1.
    if (!(codigo == 0 && nfe.Ide.cNF < -1))
        nfe.Ide.cNF = codigo;
}

// Completes a municipality's code or name, whichever is missing, and gives foreign addresses their
// fixed values. The last three parameters are changed in place; the callers pass local copies, so
// the document keeps what it held.
void TNFeW::AjustarDadosMunicipio(int cPais, int &cMun, QString &xMun, QString &UF)
{
    // Any country but 1058 takes this branch, an unset 0 included. It runs before the option is
    // tested, so foreign addresses get these values even with NormatizarMunicipios off.
    if (cPais != 1058) {
        cMun = 9999999;
        xMun = u"EXTERIOR"_s;
        UF = u"EX"_s;
    }
    if (!Opcoes.NormatizarMunicipios)
        return;
    // A code of 0 asks for a search by name, even if the name is empty too; otherwise an empty
    // name asks for a search by code. The values set for foreign addresses match neither case, and
    // an address with both filled is left alone.
    const bool porNome = cMun == 0 && xMun != u"EXTERIOR"_s;
    const bool porCodigo = !porNome && xMun.isEmpty() && cMun != 9999999;
    if (!porNome && !porCodigo)
        return;
    // Checked only once a search is needed, so documents with complete addresses can be written
    // without a table.
    if (!BuscaMunicipio)
        throw ENexoDFeException(u"Tabela de municípios não configurada para normatizar os municípios"_s);
    if (porNome)
        cMun = BuscaMunicipio->BuscarCodigoMunicipio(xMun, UF, Opcoes.PathArquivoMunicipios);
    else
        BuscaMunicipio->BuscarMunicipioPorCodigo(cMun, UF, xMun, Opcoes.PathArquivoMunicipios, true);
}

// The calls follow the element order of the schema, which is a sequence: moving one makes the
// document invalid even if every group is right by itself.
void TNFeW::GerarGruposInfNFe()
{
    const TNFe &nfe = *NFe;
    GerarGrupoIde();
    GerarGrupoEmit();
    GerarGrupoAvulsa();
    // A consumer note may leave the buyer out, but only if there is no tax number, no foreign
    // document and no address in EX. Any one of them brings the dest group back.
    const bool semDestinatario = nfe.Ide.modelo == 65 && nfe.Dest.CNPJCPF.isEmpty()
                              && nfe.Dest.idEstrangeiro.isEmpty() && nfe.Dest.EnderDest.UF != u"EX"_s;
    if (!semDestinatario)
        GerarGrupoDest();
    GerarGrupoRetirada();
    GerarGrupoEntrega();
    GerarGruposAutXML();
    GerarGruposDet();
    GerarGrupoTotal();
    GerarGrupoTransp();
    GerarGrupoCobr();
    // Model 55 gets the payment group from 4.00 on, other models already from 3.00. A 3.10 note of
    // model 55 therefore has none, while a 3.10 note of model 65 has it.
    if ((versaoAPartirDe(3.00) && nfe.Ide.modelo != 55) || versaoAPartirDe(4.00))
        GerarGrupoPag();
    if (versaoAPartirDe(4.00))
        GerarGrupoInfIntermed();
    GerarGrupoInfAdic();
    GerarGrupoExporta();
    GerarGrupoCompra();
    GerarGrupoCana();
    if (versaoAPartirDe(4.00))
        GerarGrupoInfRespTec();
}

void TNFeW::GerarGrupoIde()
{
    using enum TTipoCampo;
    const TIde &ide = NFe->Ide;
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    Campo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, ide.cUF, u"Código IBGE da UF"_s);
    // The field has been written by now; the alert reports the bad code without removing it. The
    // other validity checks in the groups work in the same way.
    if (!CodigoUFValido(ide.cUF))
        Gerador.wAlerta(u"B02"_s, u"cUF"_s, u"Código IBGE da UF"_s, msgInvalido);
    // Cut from the key, not taken from Ide.cNF, so leading zeros survive and a kept code of
    // 00000000 is written as zeros although cNF is negative. The parts before it take
    // 2+4+14+2+3+9+1 = 35 characters.
    Campo(tcStr, u"B03"_s, u"cNF"_s, 8, 8, 1, ChaveNFe.mid(35, 8), u"Código do Documento Fiscal"_s);
    Campo(tcStr, u"B04"_s, u"natOp"_s, 1, 60, 1, ide.natOp, u"Descrição da Natureza da Operação"_s);
    if (versaoAntesDe(4.00))
        Campo(tcStr, u"B05"_s, u"indPag"_s, 1, 1, 1, IndicadorPagamentoParaTexto(ide.indPag),
              u"Indicador da forma de pagamento"_s);
    Campo(tcInt, u"B06"_s, u"mod"_s, 2, 2, 1, ide.modelo, u"Modelo do Documento Fiscal"_s);
    Campo(tcInt, u"B07"_s, u"serie"_s, 1, 3, 1, ide.serie, u"Série do Documento Fiscal"_s);
    Campo(tcInt, u"B08"_s, u"nNF"_s, 1, 9, 1, ide.nNF, u"Numero do Documento Fiscal"_s);
    // From 3.00 on, date and time share one field with its offset, 25 characters as in
    // 2020-01-31T10:00:00-03:00. Older layouts take a plain date and put the time of departure in
    // a field of its own.
    if (versaoAPartirDe(3.00)) {
        Campo(tcStr, u"B09"_s, u"dhEmi"_s, 25, 25, 1, dataHoraComOffset(ide.dEmi), u"Data de emissão"_s);
        if (ide.modelo == 55 && ide.dSaiEnt.isValid())
            Campo(tcStr, u"B10"_s, u"dhSaiEnt"_s, 25, 25, 0, dataHoraComOffset(ide.dSaiEnt),
                  u"Data de saída ou entrada da mercadoria/produto"_s);
    } else {
        Campo(tcDat, u"B09"_s, u"dEmi"_s, 10, 10, 1, ide.dEmi, u"Data de emissão"_s);
        Campo(tcDat, u"B10"_s, u"dSaiEnt"_s, 10, 10, 0, ide.dSaiEnt,
              u"Data de saída ou entrada da mercadoria/produto"_s);
        // The hour is written only beside a valid date, since alone it would say nothing.
        if (ide.dSaiEnt.isValid())
            Campo(tcHor, u"B10a"_s, u"hSaiEnt"_s, 8, 8, 0, ide.hSaiEnt,
                  u"Hora de saída ou entrada da mercadoria/produto"_s);
    }
    Campo(tcStr, u"B11"_s, u"tpNF"_s, 1, 1, 1, TipoNFeParaTexto(ide.tpNF), u"Tipo do Documento Fiscal"_s);
    if (versaoAPartirDe(3.00))
        Campo(tcStr, u"B11a"_s, u"idDest"_s, 1, 1, 1, DestinoOperacaoParaTexto(ide.idDest), u"Destino da Operação"_s);
    Campo(tcInt, u"B12"_s, u"cMunFG"_s, 7, 7, 1, ide.cMunFG, u"Código do Município FG"_s);
    if (!CodigoMunicipioValido(ide.cMunFG))
        Gerador.wAlerta(u"B12"_s, u"cMunFG"_s, u"Código do Município FG"_s, msgInvalido);
    // The references moved between layouts: before 3.00 they follow cMunFG, from 3.00 on they
    // close the ide group. The two conditions exclude each other, so the references are written
    // once.
    if (versaoAntesDe(3.00))
        GerarGruposNFref();
    Campo(tcStr, u"B21"_s, u"tpImp"_s, 1, 1, 1, TipoImpressaoParaTexto(ide.tpImp),
          u"Formato de Impressão do Documento Auxiliar"_s);
    Campo(tcStr, u"B22"_s, u"tpEmis"_s, 1, 1, 1, TipoEmissaoParaTexto(ide.tpEmis), u"Tipo de Emissão"_s);
    Campo(tcInt, u"B23"_s, u"cDV"_s, 1, 1, 1, ide.cDV, u"Digito Verificador"_s);
    Campo(tcStr, u"B24"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteParaTexto(ide.tpAmb), u"Identificação do Ambiente"_s);
    Campo(tcStr, u"B25"_s, u"finNFe"_s, 1, 1, 1, FinalidadeNFeParaTexto(ide.finNFe),
          u"Finalidade de emissão da NFe"_s);
    if (versaoAPartirDe(3.00)) {
        Campo(tcStr, u"B25a"_s, u"indFinal"_s, 1, 1, 1, ConsumidorFinalParaTexto(ide.indFinal),
              u"Indicador de Operação com Consumidor Final"_s);
        Campo(tcStr, u"B25b"_s, u"indPres"_s, 1, 1, 1, PresencaCompradorParaTexto(ide.indPres),
              u"Indicador de Presença do Consumidor Final"_s);
    }
    if (versaoAPartirDe(4.00))
        Campo(tcStr, u"B25b"_s, u"indIntermed"_s, 1, 1, 0, IndIntermedParaTexto(ide.indIntermed),
              u"Indicador de Intermediador/marketplace"_s);
    Campo(tcStr, u"B26"_s, u"procEmi"_s, 1, 1, 1, ProcessoEmissaoParaTexto(ide.procEmi),
          u"Processo de emissão do DF-e"_s);
    Campo(tcStr, u"B27"_s, u"verProc"_s, 1, 20, 1, ide.verProc, u"Versão do processo de emissão"_s);
    // One of the two being filled is enough to declare contingency, and then both fields are
    // written as required, so a missing partner is not passed over in silence.
    if (ide.dhCont.isValid() || !ide.xJust.isEmpty()) {
        // The newer form needs 25 characters with the offset, the older one 19 without it.
        if (versaoAPartirDe(3.00))
            Campo(tcStr, u"B28"_s, u"dhCont"_s, 25, 25, 1, dataHoraComOffset(ide.dhCont),
                  u"Data e Hora da entrada em contingência"_s);
        else
            Campo(tcStr, u"B28"_s, u"dhCont"_s, 19, 19, 1,
                  ide.dhCont.isValid() ? DataHoraSemOffset(ide.dhCont) : QString(),
                  u"Data e Hora da entrada em contingência"_s);
        Campo(tcStr, u"B29"_s, u"xJust"_s, 1, 256, 1, ide.xJust, u"Justificativa da entrada em contingência"_s);
    }
    if (versaoAPartirDe(3.00))
        GerarGruposNFref();
    Gerador.wGrupo(u"/ide"_s);
}

void TNFeW::GerarGruposNFref()
{
    const TNFrefCollection &refs = NFe->Ide.NFref;
    // The tests in the loop are independent, so an item with several references filled writes them
    // all inside one NFref. The note and producer forms count as filled when their number is above
    // zero.
    for (int i = 0; i < refs.Count(); ++i) {
        const TNFrefCollectionItem &ref = refs[i];
        Gerador.wGrupo(u"NFref"_s, u"B12a"_s);
        if (!ref.refNFe.isEmpty() || !ref.refNFeSig.isEmpty())
            GerarRefNFe(i);
        if (ref.RefNF.nNF > 0)
            GerarGrupoRefNF(i);
        if (ref.RefNFP.nNF > 0)
            GerarGrupoRefNFP(i);
        if (!ref.refCTe.isEmpty())
            GerarRefCTe(i);
        if (!ref.RefECF.nCOO.isEmpty())
            GerarGrupoRefECF(i);
        Gerador.wGrupo(u"/NFref"_s);
    }
    // The alert starts at 1000 items, since 999 are allowed. The items beyond the limit have been
    // written all the same.
    if (refs.Count() >= 1000)
        AlertaLimite(u"B12a"_s, u"NFref"_s, u"999"_s, u"Quantidade de Documento Fiscal"_s);
}

void TNFeW::GerarRefNFe(int i)
{
    const TNFrefCollectionItem &ref = NFe->Ide.NFref[i];
    const QString desc = u"Chave de acesso das NF-e referenciadas"_s;
    // refNFe wins when both keys are filled. Only this one is checked as an access key; refNFeSig
    // is written without that check.
    if (!ref.refNFe.isEmpty()) {
        Campo(TTipoCampo::tcEsp, u"B13"_s, u"refNFe"_s, 44, 44, 1, CaracteresDaChave(ref.refNFe), desc);
        if (!ChaveAcessoValida(ref.refNFe))
            Gerador.wAlerta(u"B13"_s, u"refNFe"_s, desc, msgInvalido);
    } else {
        Campo(TTipoCampo::tcEsp, u"B13"_s, u"refNFeSig"_s, 44, 44, 1, CaracteresDaChave(ref.refNFeSig), desc);
    }
}

void TNFeW::GerarGrupoRefNF(int i)
{
    using enum TTipoCampo;
    const TRefNF &ref = NFe->Ide.NFref[i].RefNF;
    Gerador.wGrupo(u"refNF"_s, u"B14"_s);
    Campo(tcInt, u"B15"_s, u"cUF"_s, 2, 2, 1, ref.cUF, u"Código IBGE da UF"_s);
    if (!CodigoUFValido(ref.cUF))
        Gerador.wAlerta(u"B15"_s, u"cUF"_s, u"Código IBGE da UF"_s, msgInvalido);
    Campo(tcEsp, u"B16"_s, u"AAMM"_s, 4, 4, 1, ref.AAMM, u"Ano e Mês"_s);
    if (!AnoMesValido(ref.AAMM))
        Gerador.wAlerta(u"B16"_s, u"AAMM"_s, u"Ano e Mês"_s, u"Periodo inválido"_s);
    Gerador.wCampoCNPJ(u"B17"_s, ref.CNPJ, 1058, true);
    Campo(tcInt, u"B18"_s, u"mod"_s, 2, 2, 1, ref.modelo, u"Modelo do Documento Fiscal"_s);
    // The accepted models depend on the layout version, so the same reference can pass in one
    // version and raise an alert in another.
    if (!ModeloNFReferenciadaValido(ref.modelo, NFe->infNFe.Versao))
        Gerador.wAlerta(u"B18"_s, u"mod"_s, u"Modelo do Documento Fiscal"_s, u"Modelo de documento inválido"_s);
    Campo(tcInt, u"B19"_s, u"serie"_s, 1, 3, 1, ref.serie, u"Série do Documento Fiscal"_s);
    Campo(tcInt, u"B20"_s, u"nNF"_s, 1, 9, 1, ref.nNF, u"Numero do Documento Fiscal"_s);
    Gerador.wGrupo(u"/refNF"_s);
}

void TNFeW::GerarGrupoRefNFP(int i)
{
    using enum TTipoCampo;
    const TRefNFP &ref = NFe->Ide.NFref[i].RefNFP;
    Gerador.wGrupo(u"refNFP"_s, u"B20a"_s);
    Campo(tcInt, u"B20b"_s, u"cUF"_s, 2, 2, 1, ref.cUF, u"Código IBGE da UF"_s);
    if (!CodigoUFValido(ref.cUF))
        Gerador.wAlerta(u"B20b"_s, u"cUF"_s, u"Código IBGE da UF"_s, msgInvalido);
    Campo(tcEsp, u"B20c"_s, u"AAMM"_s, 4, 4, 1, ref.AAMM, u"Ano e Mês"_s);
    if (!AnoMesValido(ref.AAMM))
        Gerador.wAlerta(u"B20c"_s, u"AAMM"_s, u"Ano e Mês"_s, u"Periodo inválido"_s);
    Gerador.wCampoCNPJCPF(u"B20d"_s, u"B20e"_s, ref.CNPJCPF, true, true);
    Campo(tcStr, u"B20f"_s, u"IE"_s, 1, 14, 1, ref.IE, u"Inscrição Estadual"_s);
    // The model is held as text here, unlike in refNF. Blanks around it are dropped, so 04 becomes
    // 4, and text that is no number becomes 0.
    Campo(tcInt, u"B20f"_s, u"mod"_s, 2, 2, 1, ref.modelo.trimmed().toInt(), u"Modelo do Documento Fiscal"_s);
    Campo(tcInt, u"B20g"_s, u"serie"_s, 1, 3, 1, ref.serie, u"Série do Documento Fiscal"_s);
    Campo(tcInt, u"B20h"_s, u"nNF"_s, 1, 9, 1, ref.nNF, u"Numero do Documento Fiscal"_s);
    Gerador.wGrupo(u"/refNFP"_s);
}

void TNFeW::GerarRefCTe(int i)
{
    const QString &chave = NFe->Ide.NFref[i].refCTe;
    const QString desc = u"Chave de acesso do CT-e referenciado"_s;
    Campo(TTipoCampo::tcEsp, u"B20i"_s, u"refCTe"_s, 44, 44, 1, CaracteresDaChave(chave), desc);
    if (!ChaveAcessoValida(chave))
        Gerador.wAlerta(u"B20i"_s, u"refCTe"_s, desc, msgInvalido);
}

void TNFeW::GerarGrupoRefECF(int i)
{
    using enum TTipoCampo;
    const TRefECF &ref = NFe->Ide.NFref[i].RefECF;
    Gerador.wGrupo(u"refECF"_s, u"B20j"_s);
    Campo(tcStr, u"B20k"_s, u"mod"_s, 2, 2, 1, ECFModRefParaTexto(ref.modelo), u"Modelo do Documento Fiscal"_s);
    Campo(tcInt, u"B20l"_s, u"nECF"_s, 3, 3, 1, ref.nECF, u"Número de ordem seqüencial do ECF"_s);
    Campo(tcInt, u"B20m"_s, u"nCOO"_s, 6, 6, 1, ref.nCOO, u"Número do Contador de Ordem de Operação - COO"_s);
    Gerador.wGrupo(u"/refECF"_s);
}

void TNFeW::GerarGrupoEmit()
{
    using enum TTipoCampo;
    const TEmit &emitente = NFe->Emit;
    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    Gerador.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, emitente.CNPJCPF, true, true);
    Campo(tcStr, u"C03"_s, u"xNome"_s, 2, 60, 1, emitente.xNome, u"Razão social ou Nome"_s);
    Campo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, emitente.xFant, u"Nome fantasia"_s);
    GerarGrupoEnderEmit();
    const QString descIE = u"Inscrição Estadual"_s;
    // ISENTO is let through whole because keeping only the digits would leave it empty. The
    // comparison is exact, so other spellings lose their letters.
    Campo(tcStr, u"C17"_s, u"IE"_s, 0, 14, 1, emitente.IE == u"ISENTO"_s ? emitente.IE : SomenteNumeros(emitente.IE), descIE);
    // The check is optional and is skipped for notes issued by the tax office itself. It uses the
    // state of Ide.cUF, not the one in the issuer's address.
    if (Opcoes.ValidarInscricoes && NFe->Ide.procEmi != TProcessoEmissao::peAvulsaFisco) {
        if (emitente.IE.isEmpty())
            Gerador.wAlerta(u"C17"_s, u"IE"_s, descIE, msgNenhumValor);
        else if (!InscricaoEstadualValida(emitente.IE, CodigoUFParaSigla(NFe->Ide.cUF)))
            Gerador.wAlerta(u"C17"_s, u"IE"_s, descIE, msgInvalido);
    }
    Campo(tcStr, u"C18"_s, u"IEST"_s, 2, 14, 0, emitente.IEST, u"Inscrição Estadual do Substituto tributário"_s);
    Campo(tcStr, u"C19"_s, u"IM"_s, 1, 15, 0, emitente.IM, u"Inscrição Municipal"_s);
    // The CNAE depends on the municipal registration: without an IM it is left out even when
    // filled.
    if (!emitente.IM.isEmpty())
        Campo(tcStr, u"C20"_s, u"CNAE"_s, 7, 7, 0, emitente.CNAE, u"Classificação Nacional de Atividades Econômicas"_s);
    if (versaoAPartirDe(2.00))
        Campo(tcStr, u"C21"_s, u"CRT"_s, 1, 1, 1, CRTParaTexto(emitente.CRT), u"Código de Regime Tributário"_s);
    Gerador.wGrupo(u"/emit"_s);
}

void TNFeW::GerarGrupoEnderEmit()
{
    using enum TTipoCampo;
    const TEnder &ender = NFe->Emit.EnderEmit;
    int cMun = ender.cMun;
    QString xMun = ender.xMun;
    QString UF = ender.UF;
    // The issuer is treated as domestic whatever its cPais holds, so the foreign values cannot
    // replace its city; the cPais field below writes the same constant.
    AjustarDadosMunicipio(1058, cMun, xMun, UF);
    Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
    Campo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 1, ender.xLgr, u"Logradouro"_s);
    Campo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 1, ender.nro, u"Número do Logradouro"_s);
    Campo(tcStr, u"C08"_s, u"xCpl"_s, 1, 60, 0, ender.xCpl, u"Complemento"_s);
    Campo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 1, ender.xBairro, u"Bairro"_s);
    Campo(tcInt, u"C10"_s, u"cMun"_s, 1, 7, 1, cMun, u"Código IBGE do município"_s);
    if (!CodigoMunicipioValido(cMun))
        Gerador.wAlerta(u"C10"_s, u"cMun"_s, u"Código IBGE do município"_s, msgInvalido);
    Campo(tcStr, u"C11"_s, u"xMun"_s, 2, 60, 1, xMun, u"Nome do município"_s);
    Campo(tcStr, u"C12"_s, u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!SiglaUFValida(UF))
        Gerador.wAlerta(u"C12"_s, u"UF"_s, u"Sigla da UF"_s, msgInvalido);
    Campo(tcInt, u"C13"_s, u"CEP"_s, 8, 8, 1, ender.CEP, u"CEP"_s);
    Campo(tcInt, u"C14"_s, u"cPais"_s, 4, 4, 0, 1058, u"Código do País"_s);
    Campo(tcStr, u"C15"_s, u"xPais"_s, 1, 60, 0, ender.xPais, u"Nome do País"_s);
    Campo(tcStr, u"C16"_s, u"fone"_s, 6, 14, 0, SomenteNumeros(ender.fone), u"Telefone"_s);
    Gerador.wGrupo(u"/enderEmit"_s);
}

void TNFeW::GerarGrupoAvulsa()
{
    using enum TTipoCampo;
    const TAvulsa &avulsa = NFe->Avulsa;
    if (avulsa.CNPJ.trimmed().isEmpty())
        return;
    Gerador.wGrupo(u"avulsa"_s, u"D01"_s);
    Campo(tcStr, u"D02"_s, u"CNPJ"_s, 14, 14, 1, avulsa.CNPJ, u"CNPJ(MF)"_s);
    Campo(tcStr, u"D03"_s, u"xOrgao"_s, 1, 60, 1, avulsa.xOrgao, u"Orgão emitente"_s);
    Campo(tcStr, u"D04"_s, u"matr"_s, 1, 60, 1, avulsa.matr, u"Matrícula do agente"_s);
    Campo(tcStr, u"D05"_s, u"xAgente"_s, 1, 60, 1, avulsa.xAgente, u"Nome do agente"_s);
    Campo(tcStr, u"D06"_s, u"fone"_s, 6, 14, 0, SomenteNumeros(avulsa.fone), u"Telefone"_s);
    Campo(tcStr, u"D07"_s, u"UF"_s, 2, 2, 1, avulsa.UF, u"Sigla da UF"_s);
    if (!SiglaUFValida(avulsa.UF))
        Gerador.wAlerta(u"D07"_s, u"UF"_s, u"Sigla da UF"_s, msgInvalido);
    Campo(tcStr, u"D08"_s, u"nDAR"_s, 1, 60, 0, avulsa.nDAR, u"Número do Documento Arrecadação de Receita"_s);
    Campo(tcDat, u"D09"_s, u"dEmi"_s, 10, 10, 0, avulsa.dEmi, u"Data de emissão"_s);
    // QVariant cannot take the project's own number types directly, so the amount is wrapped with
    // fromValue.
    Campo(tcDe2, u"D10"_s, u"vDAR"_s, 1, 15, 0, QVariant::fromValue(avulsa.vDAR),
          u"Valor total constante no Documento de arrecadação de Receita"_s);
    Campo(tcStr, u"D11"_s, u"repEmi"_s, 1, 60, 1, avulsa.repEmi, u"Repartição Fiscal emitente"_s);
    Campo(tcDat, u"D12"_s, u"dPag"_s, 10, 10, 0, avulsa.dPag, u"Data de pagamento do Documento de Arrecadação"_s);
    Gerador.wGrupo(u"/avulsa"_s);
}

// Writes the recipient. Model 55 requires the name and the address; for other models both are
// optional. Before 3.10 this also changes the document's indIEDest.
void TNFeW::GerarGrupoDest()
{
    using enum TTipoCampo;
    TDest &dest = NFe->Dest;
    const bool obrigatorio = NFe->Ide.modelo == 55;
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    // A foreign document, or a set country other than 1058, selects idEstrangeiro over the tax
    // number. Its minimum length of 0 with one occurrence lets a foreign buyer without a document
    // through.
    if (versaoAPartirDe(3.00)
        && (!dest.idEstrangeiro.isEmpty() || (dest.EnderDest.cPais != 0 && dest.EnderDest.cPais != 1058)))
        Campo(tcStr, u"E03a"_s, u"idEstrangeiro"_s, 0, 20, 1, dest.idEstrangeiro,
              u"Documento de Identificação do Estrangeiro"_s);
    else
        Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, dest.CNPJCPF, obrigatorio, true);

    const QString nome = NFe->Ide.tpAmb == TTipoAmbiente::taHomologacao ? textoHomologacaoDest : dest.xNome;
    Campo(tcStr, u"E04"_s, u"xNome"_s, 2, 60, obrigatorio ? 1 : 0, nome, u"Razão social ou Nome"_s);

    // Filled by GerarGrupoEnderDest with the state as written, after any correction, for the
    // registration check below. It stays empty when the address is left out.
    QString UFEscrita;
    if (obrigatorio || !dest.EnderDest.xLgr.isEmpty())
        GerarGrupoEnderDest(UFEscrita);

    // Older layouts have no such field, so the value is set to contributor. Otherwise a leftover
    // inIsento would make the next condition drop the registration.
    if (versaoAPartirDe(3.10))
        Campo(tcStr, u"E16a"_s, u"indIEDest"_s, 1, 1, 1, IndIEDestParaTexto(dest.indIEDest),
              u"Indicador da IE do Destinatário"_s);
    else
        dest.indIEDest = TindIEDest::inContribuinte;

    const QString descIE = u"Inscrição Estadual"_s;
    // An exempt recipient gets no registration at all. For the others an empty one is written only
    // before 3.00, where the tag was expected; later layouts leave it out.
    if (dest.indIEDest != TindIEDest::inIsento && (!dest.IE.isEmpty() || versaoAntesDe(3.00))) {
        // A registration of blanks counts as filled in the test above but has no digits. Model 65
        // leaves the field out; the other models write it empty, and from 3.00 on they raise an
        // alert.
        const bool soBrancos = !dest.IE.isEmpty() && dest.IE.trimmed().isEmpty();
        if (!(soBrancos && NFe->Ide.modelo == 65)) {
            const QString ie = dest.IE == u"ISENTO"_s ? dest.IE : SomenteNumeros(dest.IE);
            Campo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, ie, descIE);
            // The schema takes digits or ISENTO, never an empty registration.
            if (ie.isEmpty() && versaoAPartirDe(3.00))
                Gerador.wAlerta(u"E17"_s, u"IE"_s, descIE, msgNenhumValor);
        }
        if (Opcoes.ValidarInscricoes && !dest.IE.isEmpty() && dest.IE != u"ISENTO"_s
            && !InscricaoEstadualValida(dest.IE, UFEscrita))
            Gerador.wAlerta(u"E17"_s, u"IE"_s, descIE, msgInvalido);
    }
    Campo(tcStr, u"E18"_s, u"ISUF"_s, 8, 9, 0, dest.ISUF, u"Inscrição na SUFRAMA"_s);
    if (Opcoes.ValidarInscricoes && !dest.ISUF.isEmpty() && !InscricaoSuframaValida(dest.ISUF))
        Gerador.wAlerta(u"E18"_s, u"ISUF"_s, u"Inscrição na SUFRAMA"_s, msgInvalido);
    Campo(tcStr, u"E18a"_s, u"IM"_s, 1, 15, 0, dest.IM, u"Inscrição Municipal"_s);
    Campo(tcStr, u"E19"_s, u"email"_s, 1, 60, 0, dest.Email, u"Endereço de E-mail"_s);
    Gerador.wGrupo(u"/dest"_s);
}

// Writes the recipient's address from corrected local copies and returns the state through
// UFEscrita, so that the caller checks the registration against the state in the XML and not
// against the one stored.
void TNFeW::GerarGrupoEnderDest(QString &UFEscrita)
{
    using enum TTipoCampo;
    const TEnder &ender = NFe->Dest.EnderDest;
    int cMun = ender.cMun;
    QString xMun = ender.xMun;
    QString UF = ender.UF;
    AjustarDadosMunicipio(ender.cPais, cMun, xMun, UF);
    UFEscrita = UF;
    Gerador.wGrupo(u"enderDest"_s, u"E05"_s);
    Campo(tcStr, u"E06"_s, u"xLgr"_s, 2, 60, 1, ender.xLgr, u"Logradouro"_s);
    Campo(tcStr, u"E07"_s, u"nro"_s, 1, 60, 1, ender.nro, u"Número do Logradouro"_s);
    Campo(tcStr, u"E08"_s, u"xCpl"_s, 1, 60, 0, ender.xCpl, u"Complemento"_s);
    Campo(tcStr, u"E09"_s, u"xBairro"_s, 1, 60, 1, ender.xBairro, u"Bairro"_s);
    Campo(tcInt, u"E10"_s, u"cMun"_s, 1, 7, 1, cMun, u"Código IBGE do município"_s);
    if (!CodigoMunicipioValido(cMun))
        Gerador.wAlerta(u"E10"_s, u"cMun"_s, u"Código IBGE do município"_s, msgInvalido);
    Campo(tcStr, u"E11"_s, u"xMun"_s, 2, 60, 1, xMun, u"Nome do município"_s);
    Campo(tcStr, u"E12"_s, u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!SiglaUFValida(UF))
        Gerador.wAlerta(u"E12"_s, u"UF"_s, u"Sigla da UF"_s, msgInvalido);
    Campo(tcInt, u"E13"_s, u"CEP"_s, 8, 8, 0, ender.CEP, u"CEP"_s);
    Campo(tcInt, u"E14"_s, u"cPais"_s, 2, 4, 0, ender.cPais, u"Código do País"_s);
    // A country of 0 means none was given and is not checked. Of the answers of CodigoPaisValido,
    // only 1 is accepted as valid.
    if (ender.cPais > 0 && CodigoPaisValido(ender.cPais) != 1)
        Gerador.wAlerta(u"E14"_s, u"cPais"_s, u"Código do País"_s, msgInvalido);
    Campo(tcStr, u"E15"_s, u"xPais"_s, 2, 60, 0, ender.xPais, u"Nome do País"_s);
    Campo(tcStr, u"E16"_s, u"fone"_s, 6, 14, 0, SomenteNumeros(ender.fone), u"Telefone"_s);
    Gerador.wGrupo(u"/enderDest"_s);
}

void TNFeW::GerarGrupoRetirada()
{
    // The street decides whether the group exists: with a blank xLgr the other fields of the place
    // are ignored.
    if (!NFe->Retirada.xLgr.trimmed().isEmpty())
        GerarGrupoLocal(NFe->Retirada, u"retirada"_s, u"F"_s, true);
}

void TNFeW::GerarGrupoEntrega()
{
    if (!NFe->Entrega.xLgr.trimmed().isEmpty())
        GerarGrupoLocal(NFe->Entrega, u"entrega"_s, u"G"_s, false);
}

// Shared by the pickup and delivery places, which have the same fields and differ in group name
// and field letter. With letter F the number 02a gives the id F02a, with G it gives G02a.
void TNFeW::GerarGrupoLocal(const TLocal &local, const QString &grupo, const QString &letra, bool normalizar)
{
    using enum TTipoCampo;
    int cMun = local.cMun;
    QString xMun = local.xMun;
    QString UF = local.UF;
    // Only the pickup place is completed, and the country tested is the issuer's. The delivery
    // place is written with the city and state it holds.
    if (normalizar)
        AjustarDadosMunicipio(NFe->Emit.EnderEmit.cPais, cMun, xMun, UF);
    const auto id = [&letra](const char16_t *numero) { return letra + QString::fromUtf16(numero); };

    Gerador.wGrupo(grupo, id(u"01"));
    Gerador.wCampoCNPJCPF(id(u"02"), id(u"02a"), local.CNPJCPF, true, false);
    Campo(tcStr, id(u"02b"), u"xNome"_s, 2, 60, 0, local.xNome, u"Razão social ou Nome"_s);
    Campo(tcStr, id(u"03"), u"xLgr"_s, 2, 60, 1, local.xLgr, u"Logradouro"_s);
    Campo(tcStr, id(u"04"), u"nro"_s, 1, 60, 1, local.nro, u"Número do Logradouro"_s);
    Campo(tcStr, id(u"05"), u"xCpl"_s, 1, 60, 0, local.xCpl, u"Complemento"_s);
    Campo(tcStr, id(u"06"), u"xBairro"_s, 1, 60, 1, local.xBairro, u"Bairro"_s);
    Campo(tcInt, id(u"07"), u"cMun"_s, 1, 7, 1, cMun, u"Código IBGE do município"_s);
    if (!CodigoMunicipioValido(cMun))
        Gerador.wAlerta(id(u"07"), u"cMun"_s, u"Código IBGE do município"_s, msgInvalido);
    Campo(tcStr, id(u"08"), u"xMun"_s, 2, 60, 1, xMun, u"Nome do município"_s);
    Campo(tcStr, id(u"09"), u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!SiglaUFValida(UF))
        Gerador.wAlerta(id(u"09"), u"UF"_s, u"Sigla da UF"_s, msgInvalido);
    Campo(tcInt, id(u"10"), u"CEP"_s, 8, 8, 0, local.CEP, u"CEP"_s);
    Campo(tcInt, id(u"11"), u"cPais"_s, 2, 4, 0, local.cPais, u"Código do País"_s);
    if (local.cPais > 0 && CodigoPaisValido(local.cPais) != 1)
        Gerador.wAlerta(id(u"11"), u"cPais"_s, u"Código do País"_s, msgInvalido);
    Campo(tcStr, id(u"12"), u"xPais"_s, 2, 60, 0, local.xPais, u"Nome do País"_s);
    Campo(tcStr, id(u"13"), u"fone"_s, 6, 14, 0, SomenteNumeros(local.fone), u"Telefone"_s);
    Campo(tcStr, id(u"14"), u"email"_s, 1, 60, 0, local.Email, u"Endereço de E-mail"_s);
    // ISENTO is written as it stands; otherwise just the digits are kept, and the field is
    // optional, so a registration without digits is left out.
    if (local.IE == u"ISENTO"_s)
        Campo(tcStr, id(u"15"), u"IE"_s, 0, 14, 1, local.IE, u"Inscrição Estadual"_s);
    else
        Campo(tcStr, id(u"15"), u"IE"_s, 2, 14, 0, SomenteNumeros(local.IE), u"Inscrição Estadual"_s);
    Gerador.wGrupo(u'/' + grupo);
}

void TNFeW::GerarGruposAutXML()
{
    const TautXMLCollection &lista = NFe->autXML;
    for (const TautXMLCollectionItem &item : lista) {
        Gerador.wGrupo(u"autXML"_s, u"G50"_s);
        Gerador.wCampoCNPJCPF(u"G51"_s, u"G52"_s, item.CNPJCPF, true, true);
        Gerador.wGrupo(u"/autXML"_s);
    }
    // More than ten entries raise the alert, but the whole list has been written by then.
    if (lista.Count() > 10)
        AlertaLimite(u"G50"_s, u"autXML"_s, u"10"_s, QString());
}

void TNFeW::GerarGrupoInfNFeSupl()
{
    const TinfNFeSupl &supl = NFe->infNFeSupl;
    // Without a QR code the whole supplement is omitted, even if urlChave is filled.
    if (supl.qrCode.isEmpty())
        return;
    Gerador.wGrupo(u"infNFeSupl"_s, u"ZX01"_s);
    const QString descQr = u"Texto com o QR-Code impresso no DANFE NFC-e."_s;
    // An address with ?p= is written as ordinary escaped text. Any other goes in a CDATA section,
    // and ParseTextoXML is then false because escaping would turn the section marks themselves
    // into text.
    if (supl.qrCode.contains(u"?p="_s))
        Campo(TTipoCampo::tcStr, u"ZX02"_s, u"qrCode"_s, 100, 600, 1, supl.qrCode, descQr);
    else
        Campo(TTipoCampo::tcStr, u"ZX02"_s, u"qrCode"_s, 100, 600, 1, emCData(supl.qrCode), descQr, false);
    if (versaoAPartirDe(4.00))
        Campo(TTipoCampo::tcStr, u"ZX03"_s, u"urlChave"_s, 21, 85, 1, supl.urlChave,
              u"URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"_s);
    Gerador.wGrupo(u"/infNFeSupl"_s);
}

// Decides from the option and from the three signature values whether the Signature element is
// written, then takes its text from the signature's own generator.
void TNFeW::GerarGrupoAssinatura()
{
    TSignature &assinatura = NFe->signature;
    // All three values must be present to count as signed, and all three absent to count as
    // unsigned. A partly filled signature is neither, so only taSempre writes it.
    const bool preenchidos = !assinatura.DigestValue.isEmpty() && !assinatura.SignatureValue.isEmpty()
                          && !assinatura.X509Certificate.isEmpty();
    const bool vazios = assinatura.DigestValue.isEmpty() && assinatura.SignatureValue.isEmpty()
                     && assinatura.X509Certificate.isEmpty();
    bool escrever = false;
    switch (Opcoes.GerarTagAssinatura) {
    case TTagAssinatura::taNunca: escrever = false; break;
    case TTagAssinatura::taSempre: escrever = true; break;
    case TTagAssinatura::taSomenteSeAssinada: escrever = preenchidos; break;
    case TTagAssinatura::taSomenteParaNaoAssinada: escrever = vazios; break;
    }
    if (!escrever)
        return;
    // The reference has to equal the Id of infNFe, so it is rebuilt from the current key. This
    // relies on MontarChave having run.
    assinatura.URI = u"#NFe"_s + CaracteresDaChave(NFe->infNFe.ID);
    // The signature has a generator of its own, so the indentation setting must be copied for its
    // text to match the rest.
    assinatura.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    assinatura.GerarXML();
    Gerador.wTexto(assinatura.Gerador.ArquivoFormatoXML);
}

// Builds the protocol by plain joining of text, without Campo, so there are no length checks or
// alerts here. Values that may hold special characters therefore go through EscaparXml.
QString TNFeW::TextoProtocolo() const
{
    const TProcNFe &prot = NFe->procNFe;
    const auto elemento = [](const QString &tag, const QString &valor) {
        return u'<' + tag + u'>' + EscaparXml(valor) + u"</"_s + tag + u'>';
    };
    // The offset appears from 3.10 on, while the dates of the ide group have it from 3.00. An
    // invalid date gives an empty element, since the tag is written in any case.
    const QString dhRecbto = !prot.dhRecbto.isValid() ? QString()
                           : versaoAPartirDe(3.10)    ? dataHoraComOffset(prot.dhRecbto)
                                                      : DataHoraSemOffset(prot.dhRecbto);
    QString texto = u"<protNFe versao=\""_s + FVersaoStr + u"\"><infProt"_s;
    // The attribute is left out when there is no Id, because an empty one is not a valid XML
    // identifier.
    if (!prot.Id.isEmpty())
        texto += u" Id=\""_s + EscaparXml(prot.Id) + u'"';
    texto += u'>';
    texto += elemento(u"tpAmb"_s, TipoAmbienteParaTexto(prot.tpAmb));
    texto += elemento(u"verAplic"_s, prot.verAplic);
    texto += elemento(u"chNFe"_s, prot.chNFe);
    texto += elemento(u"dhRecbto"_s, dhRecbto);
    texto += elemento(u"nProt"_s, prot.nProt);
    texto += elemento(u"digVal"_s, prot.digVal);
    texto += elemento(u"cStat"_s, QString::number(prot.cStat));
    texto += elemento(u"xMotivo"_s, prot.xMotivo);
    // Code and message go together: with only the text filled, cMsg is written as 0 beside it.
    if (prot.cMsg > 0 || !prot.xMsg.isEmpty()) {
        texto += elemento(u"cMsg"_s, QString::number(prot.cMsg));
        texto += elemento(u"xMsg"_s, prot.xMsg);
    }
    return texto + u"</infProt></protNFe>"_s;
}

}  // namespace kivo
