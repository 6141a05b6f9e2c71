/*
 * Loads the taxpayer's certificate for a provider and answers questions about it from the data
 * kept in m_dados. The settings stay in the TDFeSSL facade, which this class reads to pick a
 * source and writes to when a file or a download becomes DadosPFX. File and address both end in
 * the loader for PFX bytes, and the getters start a load when nothing has been read yet.
 * Operations that need a concrete provider are refused here with an exception.
 */
#include "dfe/ssl/TDFeSSLCryptClass.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/ssl/TDFeSSL.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL *dfeSSL) : FpDFeSSL(dfeSSL) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

// Always throws, which is why callers with a return type can end on this call. For the PFX loader
// the text reads "CarregarCertificadoDeDadosPFX" não implementado em: followed by NomeClasse().
void TDFeSSLCryptClass::recusar(const QString &operacao, const QString &verbo) const
{
    throw ENexoDFeException(u'"' + operacao + u"\" "_s + verbo + u" em: "_s + NomeClasse());
}

// The first filled source wins, in the order address, bytes, file, serial number. The loaded flag
// is set only after everything succeeded; any exception unloads what was half read and goes on to
// the caller.
void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
    try {
        if (!FpDFeSSL->URLPFX().isEmpty())
            CarregarCertificadoDeURL();
        else if (!FpDFeSSL->DadosPFX().isEmpty())
            CarregarCertificadoDeDadosPFX();
        else if (!FpDFeSSL->ArquivoPFX().isEmpty())
            CarregarCertificadoDeArquivo();
        else if (!FpDFeSSL->NumeroSerie().isEmpty())
            CarregarCertificadoDeNumeroSerie();
        else
            throw ENexoDFeException(u"DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"_s);
        // Runs for every source, so after a load by address it is a second run: that path already
        // called it to learn the CNPJ and the expiry date.
        AposCarregarCertificado();
    } catch (...) {
        DescarregarCertificado();
        throw;
    }
    m_certificadoLido = true;
}

// Clear alone empties the data but leaves the loaded flag as it was; this resets both.
void TDFeSSLCryptClass::DescarregarCertificado()
{
    Clear();
    m_certificadoLido = false;
}

void TDFeSSLCryptClass::Clear()
{
    m_dados.Clear();
}

QString TDFeSSLCryptClass::Versao()
{
    return {};
}

void TDFeSSLCryptClass::CarregarCertificadoDeArquivo()
{
    const QString caminho = FpDFeSSL->ArquivoPFX();
    QFile arquivo(caminho);
    if (!QFileInfo(caminho).isFile() || !arquivo.open(QIODevice::ReadOnly))
        throw ENexoDFeException(u"Arquivo: "_s + caminho + u" não encontrado"_s);
    FpDFeSSL->setDadosPFX(arquivo.readAll());
    CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeURL()
{
    // Copies, because the sources exclude each other in the facade and setting DadosPFX on the way
    // can drop the address and the path.
    const QString cache = FpDFeSSL->ArquivoPFX();
    const QString url = FpDFeSSL->URLPFX();
    QString cnpjAtual;
    if (!cache.isEmpty() && QFileInfo(cache).isFile()) {
        try {
            CarregarCertificadoDeArquivo();
            AposCarregarCertificado();
            cnpjAtual = m_dados.CNPJ;
            const QDate hoje = Clock::today();
            // With more than 15 days left the cached file is enough: on 1 June an expiry of 17
            // June (16 days) keeps it, one of 16 June (15 days) downloads. A file written today is
            // kept regardless, which limits renewal attempts after a successful one.
            if (hoje.daysTo(m_dados.DataVenc.date()) > 15 || QFileInfo(cache).lastModified().date() == hoje)
                return;
        } catch (const ENexoDFeException &) {
            // An unreadable cache is downloaded again.
        }
    }

    try {
        baixarCertificado(url, cache, cnpjAtual);
    } catch (...) {
        // A refused download leaves the sources as they were, so the next load asks the address again.
        FpDFeSSL->setDadosPFX({});
        // The address goes back before the path, as ArquivoPFX is the one source that may stand
        // beside URLPFX.
        FpDFeSSL->setURLPFX(url);
        FpDFeSSL->setArquivoPFX(cache);
        throw;
    }
}

void TDFeSSLCryptClass::baixarCertificado(const QString &url, const QString &cache, const QString &cnpjAtual)
{
    // The file holds the private key: it comes only over https, with the server verified.
    if (!url.startsWith(u"https://"_s, Qt::CaseInsensitive))
        throw ENexoDFeException(u"Certificado obtido de %1 é inválido"_s.arg(url));
    // The download goes out without a client certificate, since that is what is being fetched. The
    // previous setting is restored on both the normal and the failing path.
    const bool usarCertificado = FpDFeSSL->UseCertificateHTTP();
    FpDFeSSL->setUseCertificateHTTP(false);
    QByteArray corpo;
    try {
        corpo = FpDFeSSL->HTTPGet(url);
    } catch (...) {
        FpDFeSSL->setUseCertificateHTTP(usarCertificado);
        throw;
    }
    FpDFeSSL->setUseCertificateHTTP(usarCertificado);
    const int status = FpDFeSSL->HTTPResultCode();
    if (status != 200 && status != 201 && status != 202)
        throw ENexoDFeException(u"Http erro %1, baixando Certificado de %2"_s.arg(status).arg(url));
    if (corpo.isEmpty())
        throw ENexoDFeException(u"Certificado obtido de %1 é inválido"_s.arg(url));
    try {
        FpDFeSSL->setDadosPFX(corpo);
        // Drops the data of the cached certificate, so that the CNPJ compared below comes from the
        // downloaded one.
        DescarregarCertificado();
        CarregarCertificadoDeDadosPFX();
    } catch (const ENexoDFeException &) {
        throw ENexoDFeException(u"Certificado obtido de %1 é inválido"_s.arg(url));
    }
    AposCarregarCertificado();
    // Compared only when a cached certificate was read; a first download or an unreadable cache
    // leaves cnpjAtual empty.
    if (!cnpjAtual.isEmpty() && m_dados.CNPJ != cnpjAtual)
        throw ENexoDFeException(u"CNPJ do Certificado obtido de %1 é diferente do CNPJ atual"_s.arg(url));
    if (!cache.isEmpty()) {
        QDir().mkpath(QFileInfo(cache).absolutePath());
        // Reached only after the checks above, so a refused download never replaces the cache. The
        // old file must go first because NewOnly fails on an existing one. If the file can't be
        // opened, the load still succeeds without a cache.
        QFile::remove(cache);
        QFile arquivo(cache);
        // Owner-only from the start: the key must never be readable by others, even for a moment.
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            arquivo.write(corpo);
    }
}

// Bytes, file and address all lead here, so a provider without its own version can serve none of
// the three.
void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    recusar(u"CarregarCertificadoDeDadosPFX"_s, u"não implementado"_s);
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie()
{
    recusar(u"CarregarCertificadoDeNumeroSerie"_s);
}

QByteArray TDFeSSLCryptClass::CalcHash(const QByteArray &, TSSLDgst, bool)
{
    recusar(u"CalcHash"_s);
}

bool TDFeSSLCryptClass::ValidarHash(const QByteArray &, TSSLDgst, const QByteArray &, bool)
{
    recusar(u"ValidarHash"_s);
}

QString TDFeSSLCryptClass::SelecionarCertificado()
{
    recusar(u"SelecionarCertificado"_s);
    return {};
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    recusar(u"LerCertificadosStore"_s);
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString &)
{
    recusar(u"CarregarCertificadoPublico"_s);
}

// A serial number or the loaded flag is enough to skip the load. After a failed load neither
// remains, so the next getter tries again.
void TDFeSSLCryptClass::carregarSeNecessario()
{
    if (m_dados.NumeroSerie.isEmpty() && !m_certificadoLido)
        CarregarCertificado();
}

// These getters can start a full load, download included, and so can throw.
QString TDFeSSLCryptClass::CertNumeroSerie() { carregarSeNecessario(); return m_dados.NumeroSerie; }
QString TDFeSSLCryptClass::CertSubjectName() { carregarSeNecessario(); return m_dados.SubjectName(); }
QString TDFeSSLCryptClass::CertIssuerName() { carregarSeNecessario(); return m_dados.IssuerName(); }
QString TDFeSSLCryptClass::CertCertificadora() { carregarSeNecessario(); return m_dados.Certificadora; }
QString TDFeSSLCryptClass::CertRazaoSocial() { carregarSeNecessario(); return m_dados.RazaoSocial; }
QString TDFeSSLCryptClass::CertCNPJ() { carregarSeNecessario(); return m_dados.CNPJ; }
QDateTime TDFeSSLCryptClass::CertDataVenc() { carregarSeNecessario(); return m_dados.DataVenc; }
TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() { carregarSeNecessario(); return m_dados.Tipo; }

}  // namespace kivo
