#include "dfe/ssl/TDFeSSLCryptClass.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/ssl/TDFeSSL.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL *dfeSSL) : FpDFeSSL(dfeSSL) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

void TDFeSSLCryptClass::recusar(const QString &operacao, const QString &verbo) const
{
    throw ENexoDFeException(u'"' + operacao + u"\" "_s + verbo + u" em: "_s + NomeClasse());
}

void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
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
    AposCarregarCertificado();
    m_certificadoLido = true;
}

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
    // Downloading needs the HTTPS transport, which this build does not have yet.
    recusar(u"CarregarCertificadoDeURL"_s);
}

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

void TDFeSSLCryptClass::SelecionarCertificado()
{
    recusar(u"SelecionarCertificado"_s);
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    recusar(u"LerCertificadosStore"_s);
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString &)
{
    recusar(u"CarregarCertificadoPublico"_s);
}

void TDFeSSLCryptClass::carregarSeNecessario()
{
    if (m_dados.NumeroSerie.isEmpty() && !m_certificadoLido)
        CarregarCertificado();
}

QString TDFeSSLCryptClass::CertNumeroSerie() { carregarSeNecessario(); return m_dados.NumeroSerie; }
QString TDFeSSLCryptClass::CertSubjectName() { carregarSeNecessario(); return m_dados.SubjectName(); }
QString TDFeSSLCryptClass::CertIssuerName() { carregarSeNecessario(); return m_dados.IssuerName(); }
QString TDFeSSLCryptClass::CertCertificadora() { carregarSeNecessario(); return m_dados.Certificadora; }
QString TDFeSSLCryptClass::CertRazaoSocial() { carregarSeNecessario(); return m_dados.RazaoSocial; }
QString TDFeSSLCryptClass::CertCNPJ() { carregarSeNecessario(); return m_dados.CNPJ; }
QDateTime TDFeSSLCryptClass::CertDataVenc() { carregarSeNecessario(); return m_dados.DataVenc; }
TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() { carregarSeNecessario(); return m_dados.Tipo; }

}  // namespace kivo
