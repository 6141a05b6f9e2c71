/*
 * Gives the program one object for certificates, digests, XML signatures and HTTP, and passes the
 * work to three replaceable parts: m_crypt, m_xmlSign and m_http. The library setters swap a part;
 * those for the certificate's source, store and password record the value and unload a loaded
 * certificate, so that a later load uses the new settings. Enviar loads the certificate first when
 * so configured, then sends under the m_envio mutex, directly or on a thread with a deadline. The
 * digest overloads turn streams, lists and files into bytes and meet in one method.
 */
#include "dfe/ssl/TDFeSSL.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/ssl/TDFeHttpCurl.h"
#include "dfe/ssl/TDFeLinuxStore.h"
#include "dfe/ssl/TDFeOpenSSL.h"
#include "dfe/ssl/TDFeSSLCryptClass.h"
#include "dfe/ssl/TDFeSSLXmlSignClass.h"
#include "dfe/ssl/TDFeSSLXmlSignLibXml2.h"
#include "dfe/ssl/TDFeSSLXmlSignXmlSec.h"
#include "dfe/ssl/XmlDSigNos.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// XORs each byte with the key, repeated over the text. The same call undoes it: 0x41 with key byte
// 0x31 becomes 0x70, and 0x70 with 0x31 is 0x41 again. A byte equal to its key byte is left alone
// in both directions, which keeps zero bytes out of the result. The round trip holds for text that
// has no zero bytes of its own.
QByteArray embaralhar(const QByteArray &texto, const QByteArray &chave)
{
    if (texto.isEmpty() || chave.isEmpty())
        return texto;
    QByteArray resultado = texto;
    for (qsizetype i = 0; i < resultado.size(); ++i) {
        const char k = chave.at(i % chave.size());
        if (resultado.at(i) != k)
            resultado[i] = char(resultado.at(i) ^ k);
    }
    return resultado;
}

}  // namespace

TDFeSSL::TDFeSSL()
{
    Clear();
}

TDFeSSL::~TDFeSSL() = default;

// Besides the plain settings, the three parts go back to their base classes, matching the None
// values set just before. The library setters return early when the value is the same, so a value
// and its part must change together. The time-out is in milliseconds.
void TDFeSSL::Clear()
{
    m_urlPFX.clear();
    m_arquivoPFX.clear();
    m_dadosPFX.clear();
    m_numeroSerie.clear();
    m_senha.clear();
    m_chaveSenha.clear();
    m_nameSpaceURI.clear();
    m_proxyHost.clear();
    m_proxyPort.clear();
    m_proxyUser.clear();
    m_proxyPass.clear();
    m_timeOut = 5000;
    m_timeOutPorThread = false;
    m_sslType = TSSLType::LT_TLSv1_2;
    m_sslDgst = TSSLDgst::dgstSHA1;
    m_useCertificateHTTP = true;
    m_moduloPKCS11 = u"/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so"_s;
    m_storeLocation = TSSLStoreLocation::slCurrentUser;
    m_storeName = u"My"_s;
    m_pastaStore = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/kivo/certificados"_s;
    m_cryptLib = TSSLCryptLib::cryNone;
    m_httpLib = TSSLHttpLib::httpNone;
    m_xmlSignLib = TSSLXmlSignLib::xsNone;
    m_crypt = std::make_unique<TDFeSSLCryptClass>(this);
    m_xmlSign = std::make_unique<TDFeSSLXmlSignClass>(this);
    m_http = std::make_unique<TDFeSSLHttpClass>(this);
}

void TDFeSSL::setSSLHttpLib(TSSLHttpLib valor)
{
    if (valor == m_httpLib)
        return;
    // Every HTTP library value is served by the one libcurl transport.
    if (valor == TSSLHttpLib::httpNone)
        m_http = std::make_unique<TDFeSSLHttpClass>(this);
    else
        m_http = std::make_unique<TDFeHttpCurl>(this);
    m_httpLib = valor;
}

QString TDFeSSL::Enviar(const QString &ConteudoXML, const QString &URL, const QString &ASoapAction,
                        const QString &AMimeType, const QString &AAuthorizationHeader, bool AValidateReturnCode)
{
    // Done before the two roads part, so with a time-out thread the certificate is still loaded in
    // the caller's thread, and its loading time does not count against the deadline.
    if (m_useCertificateHTTP)
        CarregarCertificadoSeNecessario();
    const QString mime = AMimeType.isEmpty() ? u"application/soap+xml; charset=utf-8"_s : AMimeType;
    if (!m_timeOutPorThread) {
        std::lock_guard<std::mutex> trava(m_envio);
        return QString::fromLatin1(m_http->Enviar(ConteudoXML.toLatin1(), URL, AValidateReturnCode,
                                                  AAuthorizationHeader, mime, ASoapAction));
    }
    return enviarPorThread(ConteudoXML, URL, ASoapAction, mime);
}

QString TDFeSSL::enviarPorThread(const QString &ConteudoXML, const QString &URL, const QString &ASoapAction,
                                 const QString &AMimeType)
{
    if (ConteudoXML.isEmpty() || URL.isEmpty())
        throw ENexoDFeException(u"TDFeSendThread, parâmetros inválidos"_s);
    // The thread gets its own transport of the current kind; the status is always validated and no
    // authorisation header goes on this road. It is always joined: an answer late past the deadline is
    // aborted, so nothing outlives this call.
    std::unique_ptr<TDFeSSLHttpClass> transporte;
    if (m_httpLib == TSSLHttpLib::httpNone)
        transporte = std::make_unique<TDFeSSLHttpClass>(this);
    else
        transporte = std::make_unique<TDFeHttpCurl>(this);
    std::atomic<bool> feito = false;
    QByteArray resposta;
    QString erro;
    const QByteArray dados = ConteudoXML.toLatin1();
    // The lambda holds the locals by reference, so join must come before resposta and erro are
    // read and before this method is left.
    std::thread envio([&] {
        // An exception leaving a std::thread function ends the process, so its text is carried to
        // the caller in erro.
        try {
            std::lock_guard<std::mutex> trava(m_envio);
            resposta = transporte->Enviar(dados, URL, true, QString(), AMimeType, ASoapAction);
        } catch (const ENexoDFeException &e) {
            erro = e.mensagem();
        } catch (const std::exception &e) {
            erro = QString::fromUtf8(e.what());
        }
        feito = true;
    });
    // The deadline in milliseconds (whole seconds would make a time-out under one second immediate).
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeOut);
    // The wait also covers time spent queuing for m_envio behind another send. With checks 50 ms
    // apart, an answer after 120 ms is noticed near 150 ms.
    while (!feito && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Copied once, because the thread may finish between this line and the abort; the checks below
    // then judge by the same value, and an answer that came late is discarded.
    const bool noPrazo = feito;
    if (!noPrazo)
        transporte->Abortar();
    envio.join();
    // A failure within the deadline keeps its own text; after it, the error gives way to the
    // time-out message. An empty answer in time is reported as a time-out too.
    if (noPrazo && !erro.isEmpty())
        throw ENexoDFeException(u"Erro na thread de envio: "_s + erro);
    if (!noPrazo || resposta.isEmpty())
        throw ENexoDFeException(u"Timeout - Não foi possível obter a resposta do servidor"_s);
    return QString::fromLatin1(resposta);
}

QByteArray TDFeSSL::HTTPGet(const QString &URL)
{
    m_http->Clear();
    m_http->HTTPMethod(u"GET"_s, URL);
    return m_http->DataResp;
}

QByteArray TDFeSSL::HTTPPost(const QByteArray &ADataToSend, const QString &URL)
{
    m_http->Clear();
    m_http->DataReq = ADataToSend;
    m_http->HTTPMethod(u"POST"_s, URL);
    return m_http->DataResp;
}

void TDFeSSL::HTTPMethod(const QString &AMethod, const QString &AURL) { m_http->HTTPMethod(AMethod, AURL); }

int TDFeSSL::HTTPResultCode() const { return m_http->HTTPResultCode; }
int TDFeSSL::InternalErrorCode() const { return m_http->InternalErrorCode; }

// Called by the setters after a real change. A certificate still in memory would otherwise go on
// being used under settings it did not come from, as CarregarCertificadoSeNecessario does nothing
// while one is loaded.
void TDFeSSL::descarregarSeLido()
{
    if (m_crypt && m_crypt->CertificadoLido())
        m_crypt->DescarregarCertificado();
}

void TDFeSSL::setModuloPKCS11(const QString &valor)
{
    if (valor == m_moduloPKCS11)
        return;
    m_moduloPKCS11 = valor;
    descarregarSeLido();
}

void TDFeSSL::setStoreLocation(TSSLStoreLocation valor)
{
    if (valor == m_storeLocation)
        return;
    m_storeLocation = valor;
    descarregarSeLido();
}

void TDFeSSL::setStoreName(const QString &valor)
{
    if (valor == m_storeName)
        return;
    m_storeName = valor;
    descarregarSeLido();
}

void TDFeSSL::setPastaStore(const QString &valor)
{
    if (valor == m_pastaStore)
        return;
    m_pastaStore = valor;
    descarregarSeLido();
}

void TDFeSSL::setURLPFX(const QString &valor)
{
    if (valor == m_urlPFX)
        return;
    m_urlPFX = valor;
    // Emptying a source does not touch the others or the loaded certificate. A new address clears
    // the serial and the PFX bytes, while the PFX file path may stay set beside it.
    if (valor.isEmpty())
        return;
    m_numeroSerie.clear();
    m_dadosPFX.clear();
    descarregarSeLido();
}

void TDFeSSL::setArquivoPFX(const QString &valor)
{
    if (valor == m_arquivoPFX)
        return;
    m_arquivoPFX = valor;
    if (valor.isEmpty())
        return;
    m_numeroSerie.clear();
    m_dadosPFX.clear();
    descarregarSeLido();
}

void TDFeSSL::setDadosPFX(const QByteArray &valor)
{
    if (valor == m_dadosPFX)
        return;
    m_dadosPFX = valor;
    if (valor.isEmpty())
        return;
    m_arquivoPFX.clear();
    m_urlPFX.clear();
    m_numeroSerie.clear();
    descarregarSeLido();
}

void TDFeSSL::setNumeroSerie(const QString &valor)
{
    QString serie = valor;
    // Spaces and letter case are evened out: 0a 1f becomes 0A1F, the form in which
    // lerDadosCertificado writes NumeroSerie, so that comparing texts is enough.
    serie.remove(u' ');
    serie = serie.trimmed().toUpper();
    if (serie == m_numeroSerie)
        return;
    m_numeroSerie = serie;
    if (serie.isEmpty())
        return;
    m_arquivoPFX.clear();
    m_dadosPFX.clear();
    m_urlPFX.clear();
    descarregarSeLido();
}

QByteArray TDFeSSL::Senha() const
{
    return embaralhar(m_senha, m_chaveSenha);
}

void TDFeSSL::setSenha(const QString &valor)
{
    const QByteArray senha = valor.toUtf8();
    // Compared while the old key is still in place; an equal password returns early and leaves a
    // loaded certificate alone. Below, m_chaveSenha and m_senha are replaced together, since
    // Senha() can read the text back with no other key than its own.
    if (senha == Senha())
        return;
    m_chaveSenha = Clock::time().toString(u"hhmmsszzz"_s).toLatin1();
    m_senha = embaralhar(senha, m_chaveSenha);
    descarregarSeLido();
}

void TDFeSSL::setSSLCryptLib(TSSLCryptLib valor)
{
    if (valor == m_cryptLib)
        return;
    // Refused before anything is changed, so the current provider and its certificate stay.
    if (valor == TSSLCryptLib::cryCapicom)
        throw ENexoDFeException(u"Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}"_s);
    // The old provider unloads and is destroyed before the new one is built; between the two
    // m_crypt is null, a state that CertificadoLido and descarregarSeLido test for.
    if (m_crypt)
        m_crypt->DescarregarCertificado();
    m_crypt.reset();
    // The Windows store's value is served by the Linux store: PFX data as OpenSSL reads it, and
    // certificates on cards and tokens by serial number through PKCS#11.
    if (valor == TSSLCryptLib::cryWinCrypt)
        m_crypt = std::make_unique<TDFeLinuxStore>(this);
    else if (valor == TSSLCryptLib::cryOpenSSL)
        m_crypt = std::make_unique<TDFeOpenSSL>(this);
    else
        m_crypt = std::make_unique<TDFeSSLCryptClass>(this);
    m_cryptLib = valor;
}

void TDFeSSL::setSSLXmlSignLib(TSSLXmlSignLib valor)
{
    if (valor == m_xmlSignLib)
        return;
    if (valor == TSSLXmlSignLib::xsXmlSec)
        throw ENexoDFeException(u"Suporte a \"xsXmlSec\" foi desativado por compilação. "
                                "Escolha xsLibXml2 ou xsMsXml"_s);
    if (valor == TSSLXmlSignLib::xsMsXmlCapicom)
        throw ENexoDFeException(u"Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, "
                                "sem {$DEFINE DFE_SEM_CAPICOM}"_s);
    // There is no MSXML here: its value is served by the second signer, on the xmlsec library.
    if (valor == TSSLXmlSignLib::xsLibXml2)
        m_xmlSign = std::make_unique<TDFeSSLXmlSignLibXml2>(this);
    else if (valor == TSSLXmlSignLib::xsMsXml)
        m_xmlSign = std::make_unique<TDFeSSLXmlSignXmlSec>(this);
    else
        m_xmlSign = std::make_unique<TDFeSSLXmlSignClass>(this);
    m_xmlSignLib = valor;
}

void TDFeSSL::CarregarCertificado() { m_crypt->CarregarCertificado(); }

void TDFeSSL::CarregarCertificadoSeNecessario()
{
    if (!CertificadoLido())
        CarregarCertificado();
}

void TDFeSSL::DescarregarCertificado() { m_crypt->DescarregarCertificado(); }

bool TDFeSSL::CarregarCertificadoPublico(const QString &dadosX509Base64)
{
    // The loaded certificate goes even when the text is empty, so a false answer does not leave
    // the earlier one in use.
    DescarregarCertificado();
    if (dadosX509Base64.isEmpty())
        return false;
    return m_crypt->CarregarCertificadoPublico(dadosX509Base64);
}

QString TDFeSSL::SelecionarCertificado() { return m_crypt->SelecionarCertificado(); }
void TDFeSSL::LerCertificadosStore() { m_crypt->LerCertificadosStore(); }

const QList<TDadosCertificado> &TDFeSSL::ListaCertificados() const { return m_crypt->ListaCertificados(); }

void TDFeSSL::ValidarCNPJCertificado(const QString &CNPJDocumento)
{
    // A CNPJ may hold letters: both are compared with them.
    const QString documento = SomenteNumerosELetras(CNPJDocumento);
    // A document number of another length, such as an 11-digit CPF, is not compared; the same goes
    // for a certificate without a 14-character CNPJ.
    if (documento.size() != 14)
        return;
    const QString certificado = SomenteNumerosELetras(CertCNPJ());
    if (certificado.size() != 14)
        return;
    const QString erro = ValidadorDocumento::validarCNPJ(documento);
    if (!erro.isEmpty())
        throw ENexoDFeException(u"Erro CNPJ Documento: "_s + erro);
    // The first eight characters stand for the company and the rest for the branch and check
    // digits: 12345678000195 and 12345678000276 both start with 12345678 and pass.
    if (documento.left(8) != certificado.left(8))
        throw ENexoDFeException(u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s);
}

bool TDFeSSL::CertificadoLido() const { return m_crypt && m_crypt->CertificadoLido(); }
QString TDFeSSL::CertNumeroSerie() { return m_crypt->CertNumeroSerie(); }
QDateTime TDFeSSL::CertDataVenc() { return m_crypt->CertDataVenc(); }
QString TDFeSSL::CertCertificadora() { return m_crypt->CertCertificadora(); }
QString TDFeSSL::CertIssuerName() { return m_crypt->CertIssuerName(); }
QString TDFeSSL::CertSubjectName() { return m_crypt->CertSubjectName(); }
QString TDFeSSL::CertRazaoSocial() { return m_crypt->CertRazaoSocial(); }
QString TDFeSSL::CertCNPJ()
{
    // With no source there is nothing to load: no certificate, no CNPJ (the folders by CNPJ ask early).
    if (!CertificadoLido() && m_urlPFX.isEmpty() && m_arquivoPFX.isEmpty() && m_dadosPFX.isEmpty() && m_numeroSerie.isEmpty())
        return {};
    return m_crypt->CertCNPJ();
}
TSSLTipoCertificado TDFeSSL::CertTipo() { return m_crypt->CertTipo(); }
TDadosCertificado &TDFeSSL::DadosCertificado() { return m_crypt->DadosCertificado(); }

QByteArray TDFeSSL::CalcHash(const QByteArray &dados, TSSLDgst digest, bool assina)
{
    // The overloads for streams, lists and files end here, so an empty file or list throws too. A
    // list with one empty line does not, as it counts as the two bytes CR LF.
    if (dados.isEmpty())
        throw ENexoDFeException(u"Stream vazio"_s);
    return m_crypt->CalcHash(dados, digest, assina);
}

bool TDFeSSL::ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    if (dados.isEmpty())
        throw ENexoDFeException(u"Stream vazio"_s);
    if (hash.isEmpty())
        throw ENexoDFeException(u"Hash vazio"_s);
    // The hash is passed on as it came, in raw bytes; hex or Base64 from CalcHash must be decoded
    // by the caller first.
    return m_crypt->ValidarHash(dados, digest, hash, assinado);
}

namespace {

QByteArray saidaHash(const QByteArray &bruto, TSSLHashOutput modo)
{
    // The bytes 0A 1F come out as 0A1F in hex and Ch8= in Base64.
    switch (modo) {
    case TSSLHashOutput::outHexa: return bruto.toHex().toUpper();
    case TSSLHashOutput::outBase64: return bruto.toBase64().trimmed();
    case TSSLHashOutput::outBinary: break;
    }
    return bruto;
}

}  // namespace

QByteArray TDFeSSL::CalcHash(const QByteArray &BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    return saidaHash(CalcHash(BinaryString, Digest, Assina), ModoSaida);
}


namespace {

// A list's text as it is written to a stream: each line followed by CR LF, in UTF-8.
QByteArray textoDaListaHash(const QStringList &linhas)
{
    QByteArray texto;
    for (const QString &linha : linhas)
        texto += linha.toUtf8() + "\r\n";
    return texto;
}

QByteArray conteudoDoStreamHash(QIODevice *AStream)
{
    if (AStream == nullptr || !AStream->isReadable())
        throw ENexoDFeException(u"Stream inválido"_s);
    // A device with positions, such as a file, is read from its start wherever it stood, while a
    // sequential one gives what can be read from where it stands. The stream is not closed here.
    if (!AStream->isSequential())
        AStream->seek(0);
    return AStream->readAll();
}

}  // namespace

QByteArray TDFeSSL::CalcHash(QIODevice *AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    return CalcHash(conteudoDoStreamHash(AStream), Digest, ModoSaida, Assina);
}

QByteArray TDFeSSL::CalcHash(const QStringList &AStringList, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    return CalcHash(textoDaListaHash(AStringList), Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(QIODevice *AStream, TSSLDgst Digest, const QByteArray &Hash, bool Assinado)
{
    return ValidarHash(conteudoDoStreamHash(AStream), Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const QStringList &AStringList, TSSLDgst Digest, const QByteArray &Hash, bool Assinado)
{
    return ValidarHash(textoDaListaHash(AStringList), Digest, Hash, Assinado);
}

QByteArray TDFeSSL::CalcHashArquivo(const QString &NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    QFile arquivo(NomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ENexoDFeException(u"Arquivo: "_s + NomeArquivo + u" não pode ser lido: "_s + arquivo.errorString());
    return CalcHash(&arquivo, Digest, ModoSaida, Assina);
}

QByteArray TDFeSSL::CalcHMAC(const QByteArray &dados, const QByteArray &chave, TSSLDgst digest)
{
    // HMAC works on the digest's block: 128 bytes for SHA-512 and 64 otherwise. A key longer than
    // the block is replaced by its digest.
    const qsizetype bloco = digest == TSSLDgst::dgstSHA512 ? 128 : 64;
    QByteArray k = chave.size() > bloco ? m_crypt->CalcHash(chave, digest, false) : chave;
    QByteArray interno(bloco, '\x36');
    QByteArray externo(bloco, '\x5C');
    // A shorter key counts as padded with zeros, so the bytes past its end keep 0x36 and 0x5C.
    // With a first key byte of 0x6B, the first bytes become 0x5D and 0x37.
    for (qsizetype i = 0; i < k.size(); ++i) {
        interno[i] = char(interno.at(i) ^ k.at(i));
        externo[i] = char(externo.at(i) ^ k.at(i));
    }
    // These calls go to m_crypt directly, past the empty check above; the inner text holds at
    // least one block, so empty data is accepted here.
    return m_crypt->CalcHash(externo + m_crypt->CalcHash(interno + dados, digest, false), digest, false);
}

QString TDFeSSL::Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                         const QString &SignatureNode, const QString &SelectionNamespaces, const QString &IdSignature,
                         const QString &IdAttr, const QString &IdSignatureValue)
{
    QString declaracao;
    // A UTF-8 declaration is kept aside because the signer's output may lack it or carry another.
    // One of 38 characters at position 0 has its closing mark at 36, and 36 - 0 + 2 takes it
    // whole.
    if (xmldsig::declaraUtf8(ConteudoXML)) {
        const qsizetype de = ConteudoXML.indexOf(u"<?"_s);
        const qsizetype ate = ConteudoXML.indexOf(u"?>"_s, de);
        if (de >= 0 && ate > de)
            declaracao = ConteudoXML.mid(de, ate - de + 2);
    }
    if (AntesDeAssinar) {
        QString copia = ConteudoXML;
        AntesDeAssinar(copia, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
        // A text changed by the handler is taken as the final result and returned as it stands,
        // without the signer or the declaration step. An unchanged one goes on to the signer.
        if (copia != ConteudoXML)
            return copia;
    }
    QString assinado = m_xmlSign->Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                          IdSignature, IdAttr, IdSignatureValue);
    // Puts the input's declaration back: over the one in the signed text, or in front when there
    // is none.
    if (!declaracao.isEmpty()) {
        const qsizetype de = assinado.indexOf(u"<?"_s);
        const qsizetype ate = de >= 0 ? assinado.indexOf(u"?>"_s, de) : -1;
        if (de < 0 || ate < 0)
            assinado.prepend(declaracao);
        else
            assinado.replace(de, ate - de + 2, declaracao);
    }
    return assinado;
}

bool TDFeSSL::Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro)
{
    if (ArqSchema.isEmpty())
        throw ENexoDFeException(u"Arquivo de Schema não especificado"_s);
    if (!QFileInfo::exists(ArqSchema))
        throw ENexoDFeException(u"Arquivo \r\n"_s + ArqSchema + u"\r\nNão encontrado"_s);
    MsgErro.clear();
    return m_xmlSign->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement,
                                  const QString &SignatureNode, const QString &SelectionNamespaces,
                                  const QString &IdSignature, const QString &IdAttr)
{
    MsgErro.clear();
    return m_xmlSign->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode, SelectionNamespaces,
                                          IdSignature, IdAttr);
}

}  // namespace kivo
