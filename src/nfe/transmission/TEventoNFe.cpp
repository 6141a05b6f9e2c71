#include "nfe/transmission/TEventoNFe.h"

#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TEventoNFeIniLeitor.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString nameSpaceNFe = u"http://www.portalfiscal.inf.br/nfe"_s;

bool ehManifestacao(TTpEvento tipo)
{
    return tipo == TTpEvento::teManifDestConfirmacao || tipo == TTpEvento::teManifDestCiencia
           || tipo == TTpEvento::teManifDestDesconhecimento || tipo == TTpEvento::teManifDestOperNaoRealizada;
}

QString dataHora(const QDateTime &momento, int cUF)
{
    return DataHoraComOffset(momento, OffsetNoFuso(FusoHorarioDocumentos(), SiglaUFParaFuso(cUF), momento));
}

}  // namespace

TEventoNFe::TEventoNFe() = default;
TEventoNFe::~TEventoNFe() = default;

std::unique_ptr<TNexoXmlWriterOptions> TEventoNFe::CriarOpcoes() { return std::make_unique<TNexoXmlWriterOptions>(); }

void TEventoNFe::campo(TNexoXmlNode &pai, TTipoConteudoNo tipo, const QString &ID, const QString &tag, int min,
                       int max, int ocorrencia, const QVariant &valor, const QString &descricao)
{
    pai.AppendChild(CriarElementoCampo(tipo, ID, tag, min, max, ocorrencia, valor, descricao));
}

bool TEventoNFe::GerarXml()
{
    ListaDeAlertas.clear();
    Document().Clear();
    std::unique_ptr<TNexoXmlNode> raiz = CriarElemento(u"envEvento"_s);
    raiz->SetNamespace(nameSpaceNFe);
    raiz->SetAttribute(u"versao"_s, Versao);
    campo(*raiz, TTipoConteudoNo::tcInt64, u"#1"_s, u"idLote"_s, 1, 15, 1, idLote, u"Numero do Lote"_s);

    for (qsizetype i = 0; i < Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = Evento.Items(i);
        TInfEvento &evento = item.InfEvento;
        evento.id = u"ID"_s + evento.TipoEvento() + SomenteNumeros(evento.chNFe)
                    + QString::number(evento.nSeqEvento).rightJustified(2, u'0');
        if (evento.id.size() < 54)
            RegistrarAlerta(u"HP07"_s, u"ID"_s, u"ID de Evento inválido"_s, QString());
        std::unique_ptr<TNexoXmlNode> no = CriarElemento(u"evento"_s);
        no->SetNamespace(nameSpaceNFe);
        no->SetAttribute(u"versao"_s, Versao);
        no->AppendChild(gerarInfEvento(evento));
        if (!item.signature.URI.isEmpty())
            no->AppendChild(CriarNoAssinatura(item.signature));
        raiz->AppendChild(std::move(no));
    }
    if (Evento.Count() > 20)
        RegistrarAlerta(u"#1"_s, u"evento"_s, u"Número de ocorrências maior que o máximo permitido - Máximo 20"_s,
                        QString());
    Document().setRoot(std::move(raiz));
    XmlEnvio = Document().Xml();
    XmlEnvio.remove(u'\r');
    XmlEnvio.remove(u'\n');
    if (XmlEnvio.startsWith(u"<?xml"_s))
        XmlEnvio = XmlEnvio.mid(XmlEnvio.indexOf(u"?>"_s) + 2);
    return true;
}

std::unique_ptr<TNexoXmlNode> TEventoNFe::gerarInfEvento(TInfEvento &evento)
{
    std::unique_ptr<TNexoXmlNode> inf = CriarElemento(u"infEvento"_s);
    inf->SetAttribute(u"Id"_s, evento.id);
    campo(*inf, TTipoConteudoNo::tcInt, u"HP08"_s, u"cOrgao"_s, 1, 2, 1, evento.cOrgao());
    campo(*inf, TTipoConteudoNo::tcStr, u"HP09"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteParaTexto(evento.tpAmb),
          u"Identificação do Ambiente"_s);

    QString documento = SomenteNumeros(evento.CNPJ);
    if (documento.isEmpty())
        documento = DocumentoEmitenteDaChave(evento.chNFe);
    const int serie = SerieDaChave(evento.chNFe);
    if (documento.size() == 14 && serie >= 910 && serie <= 969 && !ehManifestacao(evento.tpEvento))
        documento = documento.right(11);
    if (documento.size() == 14) {
        campo(*inf, TTipoConteudoNo::tcStr, u"HP10"_s, u"CNPJ"_s, 14, 14, 1, documento, u"CNPJ(MF)"_s);
        if (!ValidadorDocumento::validarCNPJ(documento).isEmpty())
            RegistrarAlerta(u"HP10"_s, u"CNPJ"_s, u"Conteúdo inválido"_s, u"CNPJ(MF)"_s);
    } else {
        campo(*inf, TTipoConteudoNo::tcStr, u"HP11"_s, u"CPF"_s, 11, 11, 1, documento, u"CPF"_s);
        if (!ValidadorDocumento::validarCPF(documento).isEmpty())
            RegistrarAlerta(u"HP11"_s, u"CPF"_s, u"Conteúdo inválido"_s, u"CPF"_s);
    }
    campo(*inf, TTipoConteudoNo::tcStr, u"HP12"_s, u"chNFe"_s, 44, 44, 1, evento.chNFe, u"Chave do DFe"_s);
    if (!ChaveAcessoValida(evento.chNFe))
        RegistrarAlerta(u"HP12"_s, u"chNFe"_s, u"Chave de NFe inválida"_s, QString());
    campo(*inf, TTipoConteudoNo::tcStr, u"HP13"_s, u"dhEvento"_s, 1, 50, 1, dataHora(evento.dhEvento, evento.cOrgao()));
    campo(*inf, TTipoConteudoNo::tcInt, u"HP14"_s, u"tpEvento"_s, 6, 6, 1, evento.TipoEvento().toInt());
    campo(*inf, TTipoConteudoNo::tcInt, u"HP15"_s, u"nSeqEvento"_s, 1, 2, 1, evento.nSeqEvento);
    campo(*inf, TTipoConteudoNo::tcStr, u"HP16"_s, u"verEvento"_s, 1, 4, 1, Versao);
    Opcoes().RetirarAcentos =
        !(evento.tpEvento == TTpEvento::teAtorInteressadoNFe || evento.tpEvento == TTpEvento::teCancConcFinanceira);
    gerarDetEvento(*inf, evento);
    return inf;
}

void TEventoNFe::gerarDetEvento(TNexoXmlNode &infEvento, const TInfEvento &evento)
{
    using enum TTpEvento;
    const TDetEvento &det = evento.detEvento;
    switch (evento.tpEvento) {
    case teCCe:
    case teCancelamento:
    case teCancSubst:
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
        break;
    default:
        // The other types' details are not written by this program: their schemas refuse the event
        // before it is sent.
        if (evento.DescEvento().isEmpty())
            return;
        break;
    }
    std::unique_ptr<TNexoXmlNode> no = CriarElemento(u"detEvento"_s);
    no->SetAttribute(u"versao"_s, Versao);
    campo(*no, TTipoConteudoNo::tcStr, u"HP19"_s, u"descEvento"_s, 4, 60, 1, evento.DescEvento());
    switch (evento.tpEvento) {
    case teCCe:
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"xCorrecao"_s, 15, 1000, 1, det.xCorrecao);
        campo(*no, TTipoConteudoNo::tcStr, u"HP20a"_s, u"xCondUso"_s, 1, 5000, 1, det.xCondUso());
        break;
    case teCancelamento:
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"nProt"_s, 15, 15, 1, det.nProt);
        campo(*no, TTipoConteudoNo::tcStr, u"HP21"_s, u"xJust"_s, 15, 255, 1, det.xJust);
        break;
    case teManifDestOperNaoRealizada:
        campo(*no, TTipoConteudoNo::tcStr, u"HP20"_s, u"xJust"_s, 15, 255, 1, det.xJust);
        break;
    case teCancSubst:
        campo(*no, TTipoConteudoNo::tcInt, u"HP20"_s, u"cOrgaoAutor"_s, 1, 2, 1, det.cOrgaoAutor);
        campo(*no, TTipoConteudoNo::tcStr, u"HP21"_s, u"tpAutor"_s, 1, 1, 1, u"1"_s);
        campo(*no, TTipoConteudoNo::tcStr, u"HP22"_s, u"verAplic"_s, 1, 20, 1, det.verAplic);
        campo(*no, TTipoConteudoNo::tcStr, u"HP23"_s, u"nProt"_s, 15, 15, 1, det.nProt);
        campo(*no, TTipoConteudoNo::tcStr, u"HP24"_s, u"xJust"_s, 15, 255, 1, det.xJust);
        campo(*no, TTipoConteudoNo::tcStr, u"HP25"_s, u"chNFeRef"_s, 44, 44, 1, det.chNFeRef, u"Chave do DFe"_s);
        if (!ChaveAcessoValida(det.chNFeRef))
            RegistrarAlerta(u"HP31"_s, u"chNFeRef"_s, u"Chave de NFe Refenciada inválida"_s, QString());
        break;
    default:
        break;
    }
    infEvento.AppendChild(std::move(no));
}

bool TEventoNFe::LerFromIni(const QString &AIniString, bool CCe)
{
    TEventoNFeIniLeitor().LerTexto(*this, AIniString, CCe);
    return true;
}

bool TEventoNFe::LerFromIniArquivo(const QString &caminho, bool CCe)
{
    TEventoNFeIniLeitor().LerArquivo(*this, caminho, CCe);
    return true;
}

QString TEventoNFe::ObterNomeArquivo(TTpEvento tipoEvento) const
{
    using enum TTpEvento;
    switch (tipoEvento) {
    case teCCe:
        return QString::number(idLote) + u"-cce.xml"_s;
    case teCancelamento:
    case teCancSubst:
        return QString::number(idLote) + u"-can-eve.xml"_s;
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
        return QString::number(idLote) + u"-man-des.xml"_s;
    default:
        break;
    }
    if (Evento.Count() == 0)
        throw ENexoNFeException(u"Obter nome do arquivo de Evento não Implementado!"_s);
    const QString chave = Evento.Items(0).InfEvento.chNFe;
    switch (tipoEvento) {
    case teEPECNFe:
        return chave + u"-ped-epec.xml"_s;
    case tePedProrrog1:
    case tePedProrrog2:
        return chave + u"-ped-prorr.xml"_s;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        return chave + u"-can-prorr.xml"_s;
    case teComprEntregaNFe:
        return chave + u"-comp-entr.xml"_s;
    case teCancComprEntregaNFe:
        return chave + u"-can-entr.xml"_s;
    case teAtorInteressadoNFe:
        return chave + u"-ator-inter.xml"_s;
    default:
        throw ENexoNFeException(u"Obter nome do arquivo de Evento não Implementado!"_s);
    }
}

}  // namespace kivo
