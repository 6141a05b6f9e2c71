/*
 * Keeps one fiscal note as a model together with its XML text, and moves it through generating,
 * signing, checking, protocol, saving, printing and mailing. The model m_nfe is what the writer
 * and reader work on; m_xmlOriginal holds the current text and m_xmlAssinado the signed one.
 * Generating or loading passes through setXMLOriginal, which keeps the two texts in step. Signing
 * starts from a newly generated text, and a protocol is applied to the signed text when there is
 * one. Settings and services come from the component that owns the batch.
 */
#include "nfe/model/TBuscaMunicipioIBGE.h"
#include "nfe/transmission/NotaFiscal.h"

#include "dfe/assinatura/UtilDFe.h"
#include "dfe/conf/TRespTecConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/ini/TNFeIniEscritor.h"
#include "nfe/ini/TNFeIniLeitor.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeR.h"
#include "nfe/model/TNFeW.h"
#include "nfe/regras/RegrasNegocioNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TProtDFeCollectionItem.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString declaracaoUtf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

// Declares UTF-8: "encoding" within the first 50 characters and "utf-8" after it.
bool declaraUtf8Nota(const QString &texto)
{
    const QString inicio = texto.left(50).toLower();
    const qsizetype encoding = inicio.indexOf(u"encoding"_s);
    return encoding >= 0 && inicio.indexOf(u"utf-8"_s, encoding) >= 0;
}

// The text as UTF-8 XML with its declaration. A declaration of anything else is replaced rather than
// kept behind the new one, which would make the text ill-formed.
QString formaUtf8(const QString &texto)
{
    // An empty text stays empty, because other methods take an empty m_xmlOriginal to mean that
    // nothing has been generated yet.
    if (texto.isEmpty() || declaraUtf8Nota(texto))
        return texto;
    if (texto.startsWith(u"<?xml"_s)) {
        const qsizetype fim = texto.indexOf(u"?>"_s);
        if (fim >= 0)
            return declaracaoUtf8 + texto.mid(fim + 2);
    }
    return declaracaoUtf8 + texto;
}

// Returns the first group of the first match, or an empty text when the pattern does not occur.
QString capturar(const QString &texto, const QString &padrao)
{
    return QRegularExpression(padrao).match(texto).captured(1).trimmed();
}

}  // namespace

// The writer and reader are built from *m_nfe, so m_nfe must stay declared before them in the
// class: members are initialised in declaration order.
NotaFiscal::NotaFiscal(TNotasFiscais &ANotasFiscais)
    : m_notas(ANotasFiscais), m_nfe(std::make_unique<TNFe>()), m_escritor(std::make_unique<TNFeW>(*m_nfe)),
      m_leitor(std::make_unique<TNFeR>(*m_nfe))
{
    TConfiguracoesNFe &conf = configuracoes();
    TNFe &nfe = *m_nfe;
    nfe.Ide.tpNF = TTipoNFe::tnSaida;
    nfe.Ide.indPag = TIndicadorPagamento::ipVista;
    nfe.Ide.verProc = u"NexoNFe"_s;
    nfe.Emit.EnderEmit.xPais = u"BRASIL"_s;
    nfe.Emit.EnderEmit.cPais = 1058;
    nfe.Emit.EnderEmit.nro = u"SEM NUMERO"_s;
    nfe.Dest.EnderDest.xPais = u"BRASIL"_s;
    nfe.Dest.EnderDest.cPais = 1058;
    nfe.Ide.modelo = conf.Geral().ModeloDFCodigo();
    nfe.infNFe.Versao = VersaoDFParaNumero(conf.Geral().VersaoDF);
    nfe.Ide.tpAmb = conf.WebServices().Ambiente;
    nfe.Ide.tpEmis = conf.Geral().FormaEmissao;
    // Without a report component tpImp keeps the value the model starts with.
    if (TNexoDFeDANFeReport *danfe = componente().DANFE())
        nfe.Ide.tpImp = danfe->TipoDANFE;
}

// Defined here, where TNFe, TNFeW and TNFeR are complete types, as the unique_ptr members need for
// deletion.
NotaFiscal::~NotaFiscal() = default;

TNexoNFe &NotaFiscal::componente() const { return m_notas.NexoNFe(); }

TConfiguracoesNFe &NotaFiscal::configuracoes() const { return componente().Configuracoes(); }

// The signature is detected by a plain text search and is not verified. Clearing m_xmlAssinado for
// an unsigned text keeps an older signed version from being used for changed content.
void NotaFiscal::setXMLOriginal(const QString &valor)
{
    m_xmlOriginal = formaUtf8(valor);
    if (m_xmlOriginal.contains(u"<signature"_s, Qt::CaseInsensitive))
        m_xmlAssinado = m_xmlOriginal;
    else
        m_xmlAssinado.clear();
}

QString NotaFiscal::XMLAssinado()
{
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

// The status methods read procNFe at each call, so they follow AplicarProtocolo and
// AplicarCancelamento at once.
int NotaFiscal::cStat() const { return m_nfe->procNFe.cStat; }
QString NotaFiscal::Msg() const { return m_nfe->procNFe.xMotivo; }
bool NotaFiscal::Confirmada() const { return TNexoNFe::CstatConfirmada(cStat()); }
bool NotaFiscal::Processada() const { return TNexoNFe::CstatProcessado(cStat()); }
bool NotaFiscal::Cancelada() const { return TNexoNFe::CstatCancelada(cStat()); }
bool NotaFiscal::Denegada() const
{
    const int codigo = cStat();
    return codigo == 110 || codigo == 301 || codigo == 302 || codigo == 303;
}
QString NotaFiscal::NumID() const { return SomenteNumeros(m_nfe->infNFe.ID); }

QString NotaFiscal::GerarXML()
{
    return gerar(false);
}

// This is a full generation: m_xmlOriginal, the alerts and possibly NomeArq are replaced as well.
QString NotaFiscal::GerarTXT()
{
    gerar(true);
    return m_escritor->Gerador.ArquivoFormatoTXT;
}

// The TXT pass leaves the process-wide time zone and the technical contact's CSRT as they are.
QString NotaFiscal::gerar(bool comTXT)
{
    // Kept to find out after the writer has run whether the note's ID, and with it the file name,
    // has changed.
    const QString idAnterior = m_nfe->infNFe.ID;
    TConfiguracoesNFe &conf = configuracoes();
    TGeradorOpcoes &opcoes = m_escritor->Gerador.Opcoes;
    opcoes.FormatoAlerta = conf.Geral().FormatoAlerta();
    opcoes.RetirarAcentos = conf.Geral().RetirarAcentos;
    opcoes.RetirarEspacos = conf.Geral().RetirarEspacos;
    opcoes.IdentarXML = conf.Geral().IdentarXML;
    m_escritor->Opcoes.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
    m_escritor->Opcoes.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
    // A lookup set earlier is kept; the standard one fills the gap.
    if (!m_escritor->BuscaMunicipio)
        m_escritor->BuscaMunicipio = &TBuscaMunicipioIBGE::padrao();
    m_escritor->Opcoes.CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios;
    m_escritor->Opcoes.ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938;
    m_escritor->Opcoes.ForcarGerarTagRejeicao906 = conf.Geral().ForcarGerarTagRejeicao906;
    if (!comTXT) {
        FusoHorarioDocumentos().Assign(conf.WebServices().TimeZoneConf);
        m_escritor->IdCSRT = conf.RespTec().IdCSRT;
        m_escritor->CSRT = conf.RespTec().CSRT;
    }
    m_escritor->Opcoes.GerarTXTSimultaneamente = comTXT;
    m_escritor->GerarXml();
    // Goes through the setter, so a text generated without a signature also empties m_xmlAssinado,
    // and the next XMLAssinado signs again.
    setXMLOriginal(m_escritor->Gerador.ArquivoFormatoXML);
    // A new ID renames the file but keeps its folder: "/notas/1-nfe.xml" with the new digits 2
    // gives "/notas/2-nfe.xml". A name without a slash falls back to the configured folder. A
    // NomeArq that is still empty stays so.
    if (!NomeArq.isEmpty() && m_nfe->infNFe.ID != idAnterior) {
        const qsizetype barra = NomeArq.lastIndexOf(u'/');
        NomeArq = CalcularNomeArquivoCompleto(QString(), barra >= 0 ? NomeArq.left(barra + 1) : QString());
    }
    Alertas.clear();
    for (const QString &alerta : m_escritor->Gerador.ListaDeAlertas)
        Alertas += alerta + u"\r\n"_s;
    return m_xmlOriginal;
}

// Clears the old signature, generates, signs, and copies the signature's fields back into the
// model. Model 65 then needs a second generation, because its QR code takes the digest that exists
// only after signing. Both m_xmlOriginal and m_xmlAssinado are replaced.
void NotaFiscal::Assinar()
{
    TNexoNFe &nexo = componente();
    auto *ssl = dynamic_cast<TDFeSSL *>(nexo.SSL());
    if (ssl == nullptr)
        throw ENexoNFeException(u"Componente sem assinador"_s);
    // The certificate must belong to the issuer whether or not a handler signs in its place.
    ssl->ValidarCNPJCertificado(m_nfe->Emit.CNPJCPF);
    // This check and the certificate check come before the model is touched, so an exception from
    // either leaves the note as it was.
    const bool nfce = m_nfe->Ide.modelo == 65;
    if (nfce)
        nexo.VerificarCSC();

    // A signature of an earlier run would be written into the text to sign.
    m_nfe->signature.Clear();
    // The QR code of an earlier run was built from the earlier digest, so it goes together with
    // that signature.
    m_nfe->infNFeSupl = TinfNFeSupl();
    const QString xml = formaUtf8(GerarXML());
    const QString assinado = ssl->Assinar(xml, u"NFe"_s, u"infNFe"_s);
    m_xmlAssinado = assinado;
    m_xmlOriginal = assinado;

    // The model needs these values too: the writer generates from it, and conferirDigest compares
    // the authority's digest with this DigestValue.
    TSignature &assinatura = m_nfe->signature;
    assinatura.URI = capturar(assinado, u"Reference URI=\"([^\"]*)\""_s);
    assinatura.DigestValue = capturar(assinado, u"<DigestValue>([^<]*)</DigestValue>"_s);
    assinatura.SignatureValue = capturar(assinado, u"<SignatureValue>([^<]*)</SignatureValue>"_s);
    assinatura.X509Certificate = capturar(assinado, u"<X509Certificate>([^<]*)</X509Certificate>"_s);

    if (nfce) {
        const TNFe &nfe = *m_nfe;
        // A foreign identification takes precedence; otherwise the digits of the recipient's CNPJ
        // or CPF are used.
        const QString destinatario =
            !nfe.Dest.idEstrangeiro.isEmpty() ? nfe.Dest.idEstrangeiro : SomenteNumeros(nfe.Dest.CNPJCPF);
        m_nfe->infNFeSupl.qrCode = nexo.GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, NumID(), destinatario, nfe.Ide.dEmi,
                                                     nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS,
                                                     assinatura.DigestValue, nfe.infNFe.Versao);
        if (nfe.infNFe.Versao >= 4)
            m_nfe->infNFeSupl.urlChave = nexo.GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao);
        // Writes the QR code and address into the text along with the signature fields stored
        // above. The signature stays valid because it refers to infNFe, and infNFeSupl lies
        // outside that element. The signed text is updated through setXMLOriginal.
        GerarXML();
    }

    // With SalvarApenasNFeProcessadas set, nothing is written at this point; GravarProcessado does
    // it once a protocol has been applied.
    const TArquivosConfNFe &arquivos = configuracoes().Arquivos();
    if (arquivos.Salvar && !arquivos.SalvarApenasNFeProcessadas)
        nexo.Gravar(NomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : NomeArq, m_xmlAssinado);
}

// Checks the signed text when there is one, else the generated text. It generates nothing itself,
// so the caller must have generated or loaded the note. A missing NFe element, a missing schema
// file and a schema failure all end in the same exception.
void NotaFiscal::Validar()
{
    TNexoNFe &nexo = componente();
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    bool ok = false;
    const TVersaoDF versao = NumeroParaVersaoDF(ok, m_nfe->infNFe.Versao);
    const TModeloDF modelo = TextoParaModeloDF(ok, QString::number(m_nfe->Ide.modelo));
    const TLayOut layout = TNexoNFe::EhAutorizacao(versao, modelo, m_nfe->Ide.cUF) ? TLayOut::LayNfeAutorizacao
                                                                                   : TLayOut::LayNfeRecepcao;
    const QString nfe = GarantirNamespaceDFe(texto, u"NFe"_s, nexo.GetNameSpaceURI());
    QString mensagem;
    // Stays false unless the schema check itself succeeds, so the branches that stop earlier need
    // only set their message.
    bool valido = false;
    if (nfe.isEmpty()) {
        mensagem = u"NFe não encontrada no XML"_s;
    } else {
        const QString schema = nexo.GerarNomeArqSchema(layout, m_nfe->infNFe.Versao);
        if (schema.isEmpty()) {
            mensagem = u"Arquivo de Schema não encontrado na pasta: "_s + nexo.Configuracoes().Arquivos().PathSchemas();
        } else {
            auto *ssl = dynamic_cast<TDFeSSL *>(nexo.SSL());
            valido = ssl != nullptr && ssl->Validar(nfe, schema, mensagem);
        }
    }
    if (valido)
        return;
    // The short text carries the alerts of the last generation; the complete one adds the reason
    // found here. ExibirErroSchema selects which of them the exception shows, while both stay
    // readable in the fields.
    ErroValidacao = u"Falha na validação dos dados da nota: "_s + QString::number(m_nfe->Ide.nNF) + u"\r\n"_s + Alertas;
    ErroValidacaoCompleto = ErroValidacao + u"\r\n"_s + mensagem;
    throw ENexoNFeException(configuracoes().Geral().ExibirErroSchema ? ErroValidacaoCompleto : ErroValidacao);
}

// Unlike Validar, this reports failure by its result and does not raise for a bad signature.
// ErroValidacao is written only on failure, so go by the result and not by whether that text is
// empty.
bool NotaFiscal::VerificarAssinatura()
{
    TNexoNFe &nexo = componente();
    const QString texto = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    const QString nfe = GarantirNamespaceDFe(texto, u"NFe"_s, nexo.GetNameSpaceURI());
    QString mensagem;
    bool valida = false;
    if (nfe.isEmpty()) {
        mensagem = u"NFe não encontrada no XML"_s;
    } else {
        auto *ssl = dynamic_cast<TDFeSSL *>(nexo.SSL());
        valida = ssl != nullptr && ssl->VerificarAssinatura(nfe, mensagem, u"infNFe"_s);
    }
    if (!valida)
        ErroValidacao = u"Falha na validação da assinatura da nota: "_s + QString::number(m_nfe->Ide.nNF) + u"\r\n"_s
                        + mensagem;
    return valida;
}

// The rules object is built for each call, so it sees the current model and settings. With
// somenteChave just the key comparison runs and erro stays empty.
bool NotaFiscal::regrasDeNegocio(bool somenteChave, QString &erro)
{
    const TConfiguracoesNFe &conf = configuracoes();
    RegrasNegocioNFe regras(*m_nfe, conf.WebServices().Ambiente, conf.WebServices().UFCodigo(),
                            conf.Geral().FormaEmissao);
    erro.clear();
    if (somenteChave)
        return regras.ChaveConfereComCampos();
    const bool ok = regras.ValidarRegrasdeNegocios();
    erro = regras.ErroRegrasdeNegocios();
    return ok;
}

bool NotaFiscal::ValidarRegrasdeNegocios()
{
    QString erro;
    const bool ok = regrasDeNegocio(false, erro);
    // Cleared on success, so the text of an earlier failure does not linger.
    ErroRegrasdeNegocios = ok ? QString() : erro;
    return ok;
}

bool NotaFiscal::ChaveConfereComCampos()
{
    // The text is dropped: this check leaves ErroRegrasdeNegocios untouched.
    QString erro;
    return regrasDeNegocio(true, erro);
}

bool NotaFiscal::LerXML(const QString &AXML)
{
    setXMLOriginal(AXML);
    // The reader decodes each field's entities itself: decoding the whole text first would turn
    // "&lt;" and "&amp;" inside a name into markup the tag search trips on.
    QString texto = m_xmlOriginal;
    // Only the reader's copy loses the default namespace. m_xmlOriginal must keep it, since a
    // signature is computed over the element with its namespace.
    texto.remove(u" xmlns=\""_s + componente().GetNameSpaceURI() + u'"');
    m_leitor->Leitor.Arquivo = texto;
    m_leitor->LerXml();
    return true;
}

// Passes when the check is switched off or the answer carries no digest; otherwise a single
// differing character raises.
void NotaFiscal::conferirDigest(const QString &digVal) const
{
    if (configuracoes().Geral().ValidarDigest && !digVal.isEmpty() && digVal != m_nfe->signature.DigestValue)
        throw ENexoNFeException(u"DigestValue do documento "_s + NumID() + u" não confere."_s);
}

// Everything that can be refused is done first: key, digest, then building the nfeProc into a
// local object. The note's own procNFe is written only after that, and this order is what leaves
// the note unchanged when an exception is raised.
void NotaFiscal::AplicarProtocolo(const TProtDFeCollectionItem &Protocolo, const QString &Versao, bool GerarProcessado)
{
    const QString chave = SomenteNumeros(Protocolo.chDFe);
    if (chave != NumID())
        throw ENexoNFeException(u"O protocolo recebido é da chave "_s + chave + u", não da NF-e "_s + NumID() + u'.');
    conferirDigest(Protocolo.digVal);

    QString processado;
    if (GerarProcessado) {
        TProcNFe proc;
        QString documento = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
        // The note becomes an element inside nfeProc, and an XML declaration is allowed only at
        // the very start of a document.
        if (documento.startsWith(u"<?xml"_s))
            documento = documento.mid(documento.indexOf(u"?>"_s) + 2);
        proc.XML_NFe = documento;
        proc.XML_prot = Protocolo.XMLprotDFe;
        proc.Versao = Versao;
        if (Protocolo.XMLprotDFe.isEmpty() || !proc.GerarXML())
            throw ENexoNFeException(u"Não foi possível montar o documento processado da NF-e "_s + NumID() + u": "_s
                                    + proc.Gerador.ListaDeAlertas.join(u"; "_s));
        processado = proc.Gerador.ArquivoFormatoXML;
    }

    TProcNFe &proc = m_nfe->procNFe;
    proc.tpAmb = Protocolo.tpAmb;
    proc.verAplic = Protocolo.verAplic;
    proc.chNFe = chave;
    proc.dhRecbto = Protocolo.dhRecbto;
    proc.nProt = Protocolo.nProt;
    proc.digVal = Protocolo.digVal;
    proc.cStat = Protocolo.cStat;
    proc.xMotivo = Protocolo.xMotivo;
    proc.cMsg = Protocolo.cMsg;
    proc.xMsg = Protocolo.xMsg;
    proc.Versao = Versao;
    // Done last. As the wrapped note still holds its signature, the setter makes the nfeProc the
    // signed text as well.
    if (GerarProcessado)
        setXMLOriginal(processado);
}

void NotaFiscal::AplicarCancelamento(TTipoAmbiente tpAmb, const QString &verAplic, const QString &chNFe,
                                     const QDateTime &dhRecbto, const QString &nProt, const QString &digVal,
                                     int cStat, const QString &xMotivo, const QString &Versao)
{
    // Must stay ahead of the assignments, or a differing digest would leave procNFe already
    // changed.
    conferirDigest(digVal);
    TProcNFe &proc = m_nfe->procNFe;
    proc.tpAmb = tpAmb;
    proc.verAplic = verAplic;
    proc.chNFe = SomenteNumeros(chNFe);
    proc.dhRecbto = dhRecbto;
    proc.nProt = nProt;
    // The Id of the authorisation's infProt does not name this protocol.
    proc.Id.clear();
    proc.digVal = digVal;
    proc.cStat = cStat;
    proc.xMotivo = xMotivo;
    proc.Versao = Versao;
    // The writer works from the model, so this has to follow the assignments above.
    GerarXML();
}

void NotaFiscal::GravarProcessado()
{
    const TArquivosConfNFe &arquivos = configuracoes().Arquivos();
    // With Salvar on and SalvarApenasNFeProcessadas also on, a note whose status does not count as
    // processed is skipped; with the latter off, the status does not matter.
    if (!arquivos.Salvar || (arquivos.SalvarApenasNFeProcessadas && !Processada()))
        return;
    if (!NomeArq.isEmpty() && QFileInfo::exists(NomeArq))
        componente().Gravar(NomeArq, m_xmlOriginal);
    // When the note came from a file with another name, a second copy goes under the standard one.
    // GravarXML then makes that name the note's NomeArq.
    if (CalcularNomeArquivoCompleto() != NomeArq)
        GravarXML();
}

QString NotaFiscal::nomeArquivoXML() const
{
    const QString id = NumID();
    // Without this, notes with no key would all share the name "-nfe.xml" and overwrite one
    // another.
    if (id.isEmpty())
        throw ENexoNFeException(u"ID Inválido. Impossível Salvar XML"_s);
    return id + u"-nfe.xml"_s;
}

QString NotaFiscal::pastaArquivo() const
{
    TArquivosConfNFe &arquivos = configuracoes().Arquivos();
    // The emission date is passed only when the settings ask for folders by emission; otherwise
    // GetPathNFe gets a null date.
    const QDateTime data = arquivos.EmissaoPathNFe ? m_nfe->Ide.dEmi : QDateTime();
    QString pasta = arquivos.GetPathNFe(data, m_nfe->Emit.CNPJCPF, m_nfe->Emit.IE, m_nfe->Ide.modelo).trimmed();
    // The file name is appended directly to this result, so it must end in a slash.
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

// A name that already contains a slash wins and PathArquivo is ignored: "/a/n.xml" with "/b" stays
// "/a/n.xml", while "n.xml" with "/b" gives "/b/n.xml". An empty name becomes the standard one,
// which raises if the note has no ID; a blank path becomes the configured folder.
QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty())
        NomeArquivo = nomeArquivoXML();
    if (NomeArquivo.contains(u'/'))
        return NomeArquivo;
    if (PathArquivo.trimmed().isEmpty()) {
        PathArquivo = pastaArquivo();
    } else {
        PathArquivo = PathArquivo.trimmed();
        if (!PathArquivo.endsWith(u'/'))
            PathArquivo += u'/';
    }
    return PathArquivo + NomeArquivo;
}

bool NotaFiscal::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    // Comes before the name is worked out, because the standard name is made from the ID.
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return componente().Gravar(NomeArq, m_xmlOriginal);
}

bool NotaFiscal::GravarTXT(const QString &NomeArquivo, const QString &PathArquivo)
{
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    const QString texto = GerarTXT();
    // Read after GerarTXT, since generating can change the ID and rename NomeArq on the way.
    QFileInfo info(NomeArq);
    // Only the last extension is replaced: "123-nfe.xml" becomes "123-nfe.txt". NomeArq itself
    // keeps the XML name.
    const QString nome = info.dir().filePath(info.completeBaseName() + u".txt"_s);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves an earlier file intact. An error in write also shows up as a false commit.
    QSaveFile arquivo(nome);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    arquivo.write(texto.toUtf8());
    return arquivo.commit();
}

bool NotaFiscal::LerArqIni(const QString &AIniString)
{
    TNFeIniLeitor(TPadroesIniNFe::DasConfiguracoes(configuracoes())).LerTexto(*m_nfe, AIniString);
    GerarXML();
    return true;
}

bool NotaFiscal::LerArqIniArquivo(const QString &CaminhoArquivo)
{
    TNFeIniLeitor(TPadroesIniNFe::DasConfiguracoes(configuracoes())).LerArquivo(*m_nfe, CaminhoArquivo);
    GerarXML();
    return true;
}

QString NotaFiscal::GerarNFeIni()
{
    if (!TNFeIniEscritor::ChaveValida(*m_nfe))
        throw ENexoNFeException(TNFeIniEscritor::MensagemChaveInvalida(configuracoes().Geral().ModeloDF()));
    return TNFeIniEscritor().Gerar(*m_nfe);
}

bool NotaFiscal::GravarStream(QIODevice &AStream)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    // QBuffer accepts setData only while closed. Emptying it first keeps the tail of a longer old
    // content from remaining behind the new text. Other devices are written at their current
    // position and must already be open for writing.
    if (auto *buffer = qobject_cast<QBuffer *>(&AStream)) {
        buffer->close();
        buffer->setData(QByteArray());
        buffer->open(QIODevice::ReadWrite);
    }
    AStream.write(m_xmlOriginal.toUtf8());
    return true;
}

// Each printing method calls this before it uses the DANFE() pointer.
void NotaFiscal::exigirDANFE() const
{
    if (componente().DANFE() == nullptr)
        throw ENexoNFeException(u"Componente DA"_s + ModeloDFParaDescricao(configuracoes().Geral().ModeloDF())
                                + u" não associado."_s);
}

void NotaFiscal::Imprimir()
{
    exigirDANFE();
    componente().DANFE()->ImprimirDANFE(m_nfe.get());
}

void NotaFiscal::ImprimirPDF()
{
    exigirDANFE();
    componente().DANFE()->ImprimirDANFEPDF(m_nfe.get());
}

bool NotaFiscal::ImprimirPDF(QIODevice &AStream)
{
    exigirDANFE();
    // Same reset as in GravarStream: the buffer then holds this PDF alone.
    if (auto *buffer = qobject_cast<QBuffer *>(&AStream)) {
        buffer->close();
        buffer->setData(QByteArray());
        buffer->open(QIODevice::ReadWrite);
    }
    componente().DANFE()->ImprimirDANFEPDF(AStream, m_nfe.get());
    return true;
}

void NotaFiscal::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                             bool EnviaPDF, const QStringList &sCC, const QStringList &Anexos,
                             const QStringList &sReplyTo)
{
    TNexoNFe &nexo = componente();
    if (nexo.MAIL() == nullptr)
        throw ENexoNFeException(u"Componente VUViZora não associado"_s);
    QStringList anexos = Anexos;
    // The note's XML is attached from memory under its standard name, so it need not have been
    // saved to a file. GravarStream generates it first if there is none.
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    GravarStream(xml);
    // A missing report component just drops the PDF here, whereas the printing methods raise. The
    // path is read after printing, so it is that of the PDF for this note.
    if (EnviaPDF && nexo.DANFE() != nullptr) {
        nexo.DANFE()->ImprimirDANFEPDF(m_nfe.get());
        anexos << nexo.DANFE()->ArquivoPDF();
    }
    nexo.EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &xml, NumID() + u"-nfe.xml"_s, sReplyTo);
}

}  // namespace kivo
