/*
 * Builds the XML of a cancellation in Gerador, in one of two shapes chosen by GerarXml's argument.
 * The full shape carries the device's data as well; the request is built around chCanc, the CNPJ,
 * signAC and numeroCaixa, and keeps emit and total as empty groups. The text is appended as the
 * calls run, so their order is the order of the document. Alerts do not stop the writing, so the
 * text is there even when GerarXml returns false.
 */
#include "sat/TCFeCancW.h"

#include "dfe/validacao/Validacoes.h"
#include "sat/TCFeCanc.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

using enum TTipoCampo;

// toHtmlEscaped leaves the apostrophe alone, so it is replaced here. That comes second, or the
// ampersand of the new entity would itself be escaped.
QString escaparAtributo(const QString &texto) { return texto.toHtmlEscaped().replace(u'\'', u"&apos;"_s); }

}  // namespace

TCFeCancW::TCFeCancW(TCFeCanc &AOwner) : CFeCanc(AOwner)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|"_s;
}

// Keeps only the digits, so an ID with or without its "CFe" prefix gives the same name; an empty
// ID gives "-can-cfe.xml".
QString TCFeCancW::ObterNomeArquivo() const { return SomenteNumeros(CFeCanc.infCFe.ID) + u"-can-cfe.xml"_s; }

bool TCFeCancW::GerarXml(bool apenasTagsAplicacao)
{
    ApenasTagsAplicacao = apenasTagsAplicacao;
    const bool completo = !ApenasTagsAplicacao;
    const TCFeCanc &c = CFeCanc;
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;
    if (Gerador.Opcoes.IdentarXML)
        Gerador.ArquivoFormatoXML += u"\r\n"_s;
    Gerador.wGrupo(u"CFeCanc"_s);
    const QString chCanc = u" chCanc=\""_s + escaparAtributo(c.infCFe.chCanc) + u'"';
    // The version gets two decimals with a point, so 0.1 is written as 0.10.
    if (completo)
        Gerador.wGrupo(u"infCFe versao=\""_s + QString::number(c.infCFe.versao, 'f', 2) + u"\"  Id=\""_s
                       + escaparAtributo(c.infCFe.ID) + u"\" "_s + chCanc);
    else
        Gerador.wGrupo(u"infCFe"_s + chCanc);
    if (completo) {
        Gerador.wCampo(tcDatCFe, u"A07"_s, u"dEmi"_s, 8, 8, 0, c.infCFe.dEmi(), u"Data de emissão"_s);
        Gerador.wCampo(tcHorCFe, u"A08"_s, u"hEmi"_s, 6, 6, 0, c.infCFe.hEmi(), u"Hora de emissão"_s);
    }

    const cfecanc::Tide &ide = c.ide;
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    if (completo) {
        Gerador.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, ide.cUF, u"Código IBGE da UF"_s);
        if (!CodigoUFValido(ide.cUF))
            Gerador.wAlerta(u"B02"_s, u"cUF"_s, u"Código IBGE da UF"_s, u"Conteúdo inválido"_s);
        // Written as text to keep the zeros in front: 123 becomes "000123".
        Gerador.wCampo(tcStr, u"B03"_s, u"cNF"_s, 6, 6, 1, QString::number(ide.cNF).rightJustified(6, u'0'),
                       u"Código do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B04"_s, u"mod"_s, 2, 2, 1, ide.modelo, u"Modelo do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B05"_s, u"nserieSAT"_s, 9, 9, 1, ide.nserieSAT, u"Série do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B06"_s, u"nCFe"_s, 6, 6, 1, ide.nCFe, u"Número do Cupom Fiscal Eletronico"_s);
        Gerador.wCampo(tcDatCFe, u"B07"_s, u"dEmi"_s, 8, 8, 1, ide.dEmi(), u"Data de emissão"_s);
        Gerador.wCampo(tcHorCFe, u"B08"_s, u"hEmi"_s, 6, 6, 0, ide.hEmi(), u"Hora de emissão"_s);
        Gerador.wCampo(tcInt, u"B09"_s, u"cDV"_s, 1, 1, 1, ide.cDV, u"Digito Verificador"_s);
    }
    // From here to numeroCaixa, apart from assinaturaQRCODE, the fields identify the application
    // and go out in both shapes.
    Gerador.wCampoCNPJCPF(u"B10"_s, u"B10"_s, ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, u"B11"_s, u"signAC"_s, 344, 344, 1, ide.signAC, u"Assinatura do Aplicativo Comercial"_s);
    if (completo)
        Gerador.wCampo(tcStr, u"B12"_s, u"assinaturaQRCODE"_s, 441, 441, 1, ide.assinaturaQRCODE,
                       u"Assinatura Digital para uso em QRCODE"_s);
    Gerador.wCampo(tcInt, u"B13"_s, u"numeroCaixa"_s, 3, 3, 1, ide.numeroCaixa,
                   u"Número do Caixa ao qual o SAT está conectado"_s);
    Gerador.wGrupo(u"/ide"_s);

    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    if (completo) {
        const cfecanc::TEmit &e = c.Emit;
        Gerador.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, e.CNPJ, true, true);
        Gerador.wCampo(tcStr, u"C03"_s, u"xNome"_s, 1, 60, 1, e.xNome, u"Razão social ou Nome"_s);
        Gerador.wCampo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, e.xFant, u"Nome fantasia"_s);
        Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
        Gerador.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 1, e.EnderEmit.xLgr, u"Logradouro"_s);
        // Opcoes is this writer's own. TCFeCanc::GerarXML copies only options of Gerador, so the
        // default of AjustarTagNro applies there.
        Gerador.wCampo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 1, AjustarNumeroLogradouro(Opcoes.AjustarTagNro, e.EnderEmit.nro),
                       u"Número do Logradouro"_s);
        Gerador.wCampo(tcStr, u"C08"_s, u"xCpl"_s, 1, 60, 0, e.EnderEmit.xCpl, u"Complemento"_s);
        Gerador.wCampo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 1, e.EnderEmit.xBairro, u"Bairro"_s);
        Gerador.wCampo(tcStr, u"C10"_s, u"xMun"_s, 2, 60, 1, e.EnderEmit.xMun, u"Nome do município"_s);
        Gerador.wCampo(tcInt, u"C11"_s, u"CEP"_s, 8, 8, 1, e.EnderEmit.CEP, u"CEP"_s);
        Gerador.wGrupo(u"/enderEmit"_s);
        const QString ie = SomenteNumeros(e.IE);
        Gerador.wCampo(tcStrOrig, u"C12"_s, u"IE"_s, 2, 14, 1, ie, u"Inscrição Estadual"_s);
        Gerador.wCampo(tcStr, u"C13"_s, u"IM"_s, 1, 15, 0, e.IM, u"Inscrição Municipal"_s);
    }
    Gerador.wGrupo(u"/emit"_s);

    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    // A request carries the customer's document only below layout 0.07. A version still at 0, as
    // after Clear, counts as below, while 0.07 itself leaves the group empty.
    if ((completo || c.infCFe.versao < 0.07) && !c.Dest.CNPJCPF.trimmed().isEmpty())
        Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, c.Dest.CNPJCPF, false, true);
    Gerador.wGrupo(u"/dest"_s);

    Gerador.wGrupo(u"total"_s, u"W01"_s);
    if (completo)
        Gerador.wCampo(tcDe2, u"W11"_s, u"vCFe"_s, 1, 15, 1, QVariant::fromValue(c.Total.vCFe), u"Valor Total do CF-e"_s);
    Gerador.wGrupo(u"/total"_s);

    // A request with observations still gets infAdic, but with nothing inside.
    if (!c.InfAdic.obsFisco.isEmpty()) {
        Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
        if (completo) {
            if (c.InfAdic.obsFisco.size() > 10)
                Gerador.wAlerta(u"Z03"_s, u"obsFisco"_s, u"Observações de interesse do Fisco"_s,
                                u"Número de ocorrências maior que o máximo permitido - Máximo 10"_s);
            // Only the identifier handed to Gerador changes with the layout; the group stays
            // inside infAdic.
            const QString id = c.infCFe.versao >= 0.08 ? u"ZA02"_s : u"Z04"_s;
            for (const cfe::TobsFiscoCollectionItem &obs : c.InfAdic.obsFisco) {
                const QString campo = obs.xCampo.trimmed();
                Gerador.wGrupo(u"obsFisco xCampo=\""_s + escaparAtributo(campo) + u'"', id);
                // xCampo is an attribute and does not pass through wCampo, so its length and
                // presence are checked by hand, on the trimmed text before escaping.
                if (campo.size() > 20)
                    Gerador.wAlerta(u"Z04"_s, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
                if (campo.isEmpty())
                    Gerador.wAlerta(u"Z04"_s, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
                Gerador.wCampo(tcStr, u"Z05"_s, u"xTexto"_s, 1, 60, 1, obs.xTexto, u"Conteúdo do Campo"_s);
                Gerador.wGrupo(u"/obsFisco"_s);
            }
        }
        Gerador.wGrupo(u"/infAdic"_s);
    }
    Gerador.wGrupo(u"/infCFe"_s);

    // Placed after infCFe closes, so the signature is its sibling inside CFeCanc.
    TCFeW::AnexarAssinatura(CFeCanc.signature, Opcoes.GerarTagAssinatura, c.infCFe.ID, Gerador);
    Gerador.wGrupo(u"/CFeCanc"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

}  // namespace kivo
