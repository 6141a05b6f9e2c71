/*
 * Finds certificates by serial number on Linux, first as PFX files in a store folder and then on
 * PKCS#11 tokens, and also imports, lists and selects them. On a token the PIN is handed over
 * before the key is looked up; the certificate and key then go to the OpenSSL base class, which
 * signs with them. The loaded modules and the serials whose PIN was accepted are shared by all
 * instances in the process, so the methods that touch them hold one mutex. Failures to load reach
 * the caller as ENexoDFeException.
 */
#include "dfe/ssl/TDFeLinuxStore.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/ssl/TDFeSSL.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <map>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

constexpr unsigned long ckrPinIncorreto = 0xA0;   // CKR_PIN_INCORRECT
constexpr unsigned long ckrPinTamanho = 0xA2;     // CKR_PIN_LEN_RANGE
constexpr unsigned long ckrPinBloqueado = 0xA4;   // CKR_PIN_LOCKED

// A module is loaded once per run and kept: keys taken from its tokens refer to it.
struct Modulo {
    PKCS11_CTX *ctx = nullptr;
    PKCS11_SLOT *leitores = nullptr;
    unsigned int quantos = 0;
};

// Guards modulos() and seriesComPIN(). It is not recursive, so code holding it must not call
// SeriesComPIN() or another method that locks it again.
std::mutex &trava()
{
    static std::mutex t;
    return t;
}

std::map<QString, Modulo> &modulos()
{
    static std::map<QString, Modulo> m;
    return m;
}

// Serials whose PIN was handed to the token.
QSet<QString> &seriesComPIN()
{
    static QSet<QString> s;
    return s;
}

// Answers the cached module for this path or loads it; the caller must hold trava(). A module
// enters the map after both the load and the slot listing succeed, so a failed path is tried again
// on the next call. The reference stays valid because std::map does not move its elements and no
// code here erases them.
Modulo &carregarModulo(const QString &caminho)
{
    auto achado = modulos().find(caminho);
    if (achado != modulos().end())
        return achado->second;
    Modulo modulo;
    modulo.ctx = PKCS11_CTX_new();
    if (!modulo.ctx || PKCS11_CTX_load(modulo.ctx, caminho.toLocal8Bit().constData()) != 0) {
        if (modulo.ctx)
            PKCS11_CTX_free(modulo.ctx);
        ERR_clear_error();
        throw ENexoDFeException(u"Falha ao carregar o módulo PKCS#11: "_s + caminho);
    }
    if (PKCS11_enumerate_slots(modulo.ctx, &modulo.leitores, &modulo.quantos) != 0) {
        ERR_clear_error();
        PKCS11_CTX_unload(modulo.ctx);
        PKCS11_CTX_free(modulo.ctx);
        throw ENexoDFeException(u"Falha ao listar os leitores do módulo PKCS#11: "_s + caminho);
    }
    return modulos().emplace(caminho, modulo).first->second;
}

// Writes the serial's bytes as upper-case hex, two digits a byte, so 0A 1F gives 0A1F with its
// leading zero. lerDadosCertificado and setNumeroSerie use the same form, and the lookup by serial
// compares the texts exactly.
QString serieDe(X509 *cert)
{
    const ASN1_INTEGER *serial = X509_get0_serialNumber(cert);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(serial)),
                                          ASN1_STRING_length(serial))
                                   .toHex()
                                   .toUpper());
}

// Calls the function for every certificate on every token of the module; stops when it answers true.
template <typename F>
void paraCadaCertificado(Modulo &modulo, F &&funcao)
{
    for (unsigned int i = 0; i < modulo.quantos; ++i) {
        PKCS11_SLOT *slot = modulo.leitores + i;
        if (!slot->token || !slot->token->initialized)
            continue;
        // The list belongs to libp11, which keeps it with the token: it is not freed here, and
        // pointers into it stay usable after the function returns.
        PKCS11_CERT *certs = nullptr;
        unsigned int n = 0;
        if (PKCS11_enumerate_certs(slot->token, &certs, &n) != 0) {
            ERR_clear_error();
            continue;
        }
        for (unsigned int c = 0; c < n; ++c) {
            if (certs[c].x509 && funcao(slot, certs + c))
                return;
        }
    }
}

void entregarPIN(PKCS11_SLOT *slot, const QByteArray &pin)
{
    ERR_clear_error();
    if (PKCS11_login(slot, 0, pin.constData()) == 0)
        return;
    const unsigned long codigo = ERR_GET_REASON(ERR_peek_last_error());
    ERR_clear_error();
    if (codigo == ckrPinIncorreto || codigo == ckrPinTamanho)
        throw ENexoDFeException(u"O cartão não pode ser acessado porque o PIN errado foi apresentado."_s);
    if (codigo == ckrPinBloqueado)
        throw ENexoDFeException(u"O cartão não pode ser acessado porque o número máximo de tentativas de entrada "
                                "de PIN foi atingido"_s);
    throw ENexoDFeException(u"Falha ao Definir PIN do Certificado. Erro: "_s
                            + u"%1"_s.arg(codigo, 8, 16, QLatin1Char('0')).toUpper());
}

// The store's messages for PFX data it could not read.
void exigirPFX(TDFeOpenSSL::TLeituraPFX leitura)
{
    if (leitura == TDFeOpenSSL::TLeituraPFX::naoEhPFX)
        throw ENexoDFeException(u"PFXDataToCertContextWinApi: DadosPFX informado não são válidos"_s);
    if (leitura == TDFeOpenSSL::TLeituraPFX::senhaErrada)
        throw ENexoDFeException(u"PFXDataToCertContextWinApi: Senha informada está errada"_s);
}

}  // namespace

TDFeLinuxStore::TDFeLinuxStore(TDFeSSL *dfeSSL) : TDFeOpenSSL(dfeSSL) {}

TDFeLinuxStore::~TDFeLinuxStore()
{
    // The token has to be logged out here, before the base destructor runs. The qualified name
    // says which version is meant, since virtual dispatch in a destructor goes no further down
    // than this class.
    TDFeLinuxStore::DescarregarCertificado();
}

QStringList TDFeLinuxStore::SeriesComPIN()
{
    std::lock_guard<std::mutex> guarda(trava());
    QStringList series(seriesComPIN().cbegin(), seriesComPIN().cend());
    series.sort();
    return series;
}

QString TDFeLinuxStore::PastaDaStore() const
{
    // Any location other than the machine's is the current user's, as in the Windows store.
    const QString local =
        FpDFeSSL->StoreLocation() == TSSLStoreLocation::slLocalMachine ? u"LocalMachine"_s : u"CurrentUser"_s;
    return FpDFeSSL->PastaStore() + u'/' + local + u'/' + FpDFeSSL->StoreName();
}

QString TDFeLinuxStore::ImportarPFX(const QByteArray &pfx, const QByteArray &senha)
{
    // A separate reader opens the PFX, so the certificate loaded in this object stays as it is.
    TDFeOpenSSL leitor(FpDFeSSL);
    QString erro;
    exigirPFX(leitor.lerPFX(pfx, senha, erro));
    const QString serie = leitor.DadosCertificado().NumeroSerie;
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray base64 = leitor.DadosCertificado().DERBase64.toLatin1();
    // PEM lines hold 64 characters: 1500 characters of Base64 become 23 full lines and one of 28.
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    pem += "-----END CERTIFICATE-----\n";
    const QString pasta = PastaDaStore();
    if (!QDir().mkpath(pasta))
        throw ENexoDFeException(u"Não foi possível criar a pasta "_s + pasta);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto gravar = [&](const QString &nome, const QByteArray &bytes) {
        // QSaveFile writes to a temporary file and commit renames it over the target, so a failure
        // part way leaves an earlier file of the same serial intact. The permissions are set
        // before commit, so the file takes its name already limited to the owner.
        QSaveFile arquivo(pasta + u'/' + nome);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size()
            || !arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !arquivo.commit())
            throw ENexoDFeException(u"Não foi possível gravar "_s + pasta + u'/' + nome);
    };
    gravar(serie + u".pfx"_s, pfx);
    gravar(serie + u".pem"_s, pem);
    return serie;
}

// Answers false when the file cannot be opened or holds another serial, which sends the caller on
// to the tokens. A file that opens but is not a PFX, or does not accept Senha, throws instead, so
// the tokens are not tried.
bool TDFeLinuxStore::carregarDaPasta(const QString &serie)
{
    QFile arquivo(PastaDaStore() + u'/' + serie + u".pfx"_s);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    QString erro;
    exigirPFX(lerPFX(arquivo.readAll(), FpDFeSSL->Senha(), erro));
    // A file renamed by hand does not stand for another serial.
    if (m_dados.NumeroSerie != serie) {
        TDFeOpenSSL::DescarregarCertificado();
        return false;
    }
    return true;
}

void TDFeLinuxStore::CarregarCertificadoDeNumeroSerie()
{
    const QString serie = FpDFeSSL->NumeroSerie();
    if (carregarDaPasta(serie))
        return;
    std::lock_guard<std::mutex> guarda(trava());
    Modulo &modulo = carregarModulo(FpDFeSSL->ModuloPKCS11());
    PKCS11_SLOT *slotAchado = nullptr;
    PKCS11_CERT *certAchado = nullptr;
    paraCadaCertificado(modulo, [&](PKCS11_SLOT *slot, PKCS11_CERT *cert) {
        if (serieDe(cert->x509) != serie)
            return false;
        slotAchado = slot;
        certAchado = cert;
        return true;
    });
    if (!certAchado)
        throw ENexoDFeException(u"Certificado Série: \""_s + serie + u"\", não encontrado!"_s);

    const QByteArray senha = FpDFeSSL->Senha();
    // A serial already in the set skips the login, so the PIN is presented once until
    // DescarregarCertificado removes the serial.
    if (slotAchado->token->loginRequired && !seriesComPIN().contains(serie)) {
        if (senha.isEmpty())
            throw ENexoDFeException(u"PIN do Certificado Série: \""_s + serie + u"\" não informado"_s);
        try {
            entregarPIN(slotAchado, senha);
        } catch (const ENexoDFeException &) {
            // Forgetting the refused PIN makes the next load stop at the empty-password check
            // above, instead of presenting it again and using up the token's attempts.
            FpDFeSSL->setSenha(QString());
            throw;
        }
        seriesComPIN().insert(serie);
    }
    // The key search comes after the login because tokens usually hide private keys from a session
    // that is not logged in.
    PKCS11_KEY *chave = PKCS11_find_key(certAchado);
    EVP_PKEY *privada = chave ? PKCS11_get_private_key(chave) : nullptr;
    ERR_clear_error();
    if (!privada)
        throw ENexoDFeException(u"Chave privada do Certificado Série: \""_s + serie + u"\" não encontrada no token"_s);
    // The token's X509 belongs to libp11, while adotar takes ownership and later frees what it
    // gets, so it is handed a copy.
    X509 *copia = X509_dup(certAchado->x509);
    m_slot = slotAchado;
    adotar(copia, privada, TSSLTipoCertificado::tpcA3);
}

// The serial is read first, while the certificate's data is still there, and the key is released
// before its token is logged out. Without a slot there is no token session to close.
void TDFeLinuxStore::DescarregarCertificado()
{
    const QString serie = m_dados.NumeroSerie;
    TDFeOpenSSL::DescarregarCertificado();
    if (!m_slot)
        return;
    std::lock_guard<std::mutex> guarda(trava());
    // The token forgets the PIN with the certificate; errors here change nothing for the caller.
    if (seriesComPIN().remove(serie)) {
        PKCS11_logout(static_cast<PKCS11_SLOT *>(m_slot));
        ERR_clear_error();
    }
    m_slot = nullptr;
}

void TDFeLinuxStore::recusarDigest(TSSLDgst digest) const
{
    if (digest == TSSLDgst::dgstRMD160)
        throw ENexoDFeException(u"Digest dgstRMD160 não suportado em "_s + NomeClasse());
}

// As in the Windows store, dgstSHA is SHA-1.
QByteArray TDFeLinuxStore::CalcHash(const QByteArray &dados, TSSLDgst digest, bool assina)
{
    recusarDigest(digest);
    return TDFeOpenSSL::CalcHash(dados, digest == TSSLDgst::dgstSHA ? TSSLDgst::dgstSHA1 : digest, assina);
}

bool TDFeLinuxStore::ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    recusarDigest(digest);
    return TDFeOpenSSL::ValidarHash(dados, digest == TSSLDgst::dgstSHA ? TSSLDgst::dgstSHA1 : digest, hash, assinado);
}

void TDFeLinuxStore::LerCertificadosStore()
{
    m_lista.clear();
    QList<QString> ders;
    const QDir pasta(PastaDaStore());
    for (const QString &nome : pasta.entryList({u"*.pem"_s}, QDir::Files, QDir::Name)) {
        QFile arquivo(pasta.filePath(nome));
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        QByteArray pem = arquivo.readAll();
        // Stripping the two marker lines and the white space leaves the bare Base64 that
        // CarregarCertificadoPublico expects; a file that does not parse is left out of the list.
        pem.replace("-----BEGIN CERTIFICATE-----", "").replace("-----END CERTIFICATE-----", "");
        TDFeOpenSSL leitor(FpDFeSSL);
        if (leitor.CarregarCertificadoPublico(QString::fromLatin1(pem.simplified().replace(' ', ""))))
            m_lista.append(leitor.DadosCertificado());
    }
    {
        std::lock_guard<std::mutex> guarda(trava());
        Modulo &modulo = carregarModulo(FpDFeSSL->ModuloPKCS11());
        paraCadaCertificado(modulo, [&](PKCS11_SLOT *, PKCS11_CERT *cert) {
            // With a null pointer i2d_X509 allocates the buffer itself, so it must be released
            // with OPENSSL_free.
            unsigned char *der = nullptr;
            const int tamanho = i2d_X509(cert->x509, &der);
            if (tamanho > 0) {
                ders << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(der), tamanho).toBase64());
                OPENSSL_free(der);
            }
            return false;
        });
    }
    // Each token certificate's data is read the way a loaded one's is.
    for (const QString &der : ders) {
        TDFeOpenSSL leitor(FpDFeSSL);
        if (!leitor.CarregarCertificadoPublico(der))
            continue;
        TDadosCertificado dados = leitor.DadosCertificado();
        // Reading a certificate marks it tpcA1, so the type is corrected here for those from
        // tokens.
        dados.Tipo = TSSLTipoCertificado::tpcA3;
        m_lista.append(dados);
    }
}

QString TDFeLinuxStore::SelecionarCertificado()
{
    if (!FpDFeSSL->OnSelecionarCertificado)
        throw ENexoDFeException(u"\"SelecionarCertificado\" não suportado em: "_s + NomeClasse());
    DescarregarCertificado();
    LerCertificadosStore();
    const int escolhido = FpDFeSSL->OnSelecionarCertificado(m_lista);
    // An index outside the list, such as -1, counts as no choice: the answer is empty and the
    // earlier certificate stays unloaded.
    if (escolhido < 0 || escolhido >= m_lista.size())
        return {};
    const QString serie = m_lista.at(escolhido).NumeroSerie;
    if (!serie.isEmpty()) {
        // setNumeroSerie also clears the PFX sources, so the load that follows goes by serial.
        FpDFeSSL->setNumeroSerie(serie);
        FpDFeSSL->CarregarCertificado();
    }
    return serie;
}

}  // namespace kivo
