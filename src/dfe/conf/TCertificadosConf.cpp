/*
 * Holds the certificate settings and passes each changed value on to the facade reached through
 * the settings tree. Every setter compares first, stores next and forwards last, so repeating a
 * value does not reach the facade again. Assign and LerIni go through these setters, which means
 * copying or loading settings also updates the facade. The password is kept exclusive-ored with a
 * key taken from the clock and is restored on demand by Senha.
 */
#include "dfe/conf/TCertificadosConf.h"

#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "platform/Clock.h"
#include "platform/ini/IniFile.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// A fixed section, independent of SessaoIni, so trees of different families using one file share
// these entries.
const QString secaoDFeCertificados = u"DFe"_s;

// Byte-wise exclusive-or with the key repeated; a byte equal to its key byte stays. Its own inverse.
QByteArray embaralharConf(const QByteArray &dados, const QByteArray &chave)
{
    // Also keeps the modulo below from dividing by zero. Until a password is set, both key and
    // data are empty.
    if (chave.isEmpty())
        return dados;
    QByteArray resultado = dados;
    for (qsizetype i = 0; i < resultado.size(); ++i) {
        const char k = chave.at(i % chave.size());
        // Equal bytes would give zero, so they are left alone. With key byte '1' (0x31), 'a'
        // (0x61) becomes 0x50, and 0x50 turns back into 0x61.
        if (resultado.at(i) != k)
            resultado[i] = char(resultado.at(i) ^ k);
    }
    return resultado;
}

}  // namespace

TCertificadosConf::TCertificadosConf(TConfiguracoes *AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

TCertificadosConf::~TCertificadosConf() = default;

void TCertificadosConf::setURLPFX(const QString &valor)
{
    if (valor == m_urlPFX)
        return;
    m_urlPFX = valor;
    // Without a facade the value is only stored. It is not sent later by itself, and setting the
    // same value again returns early.
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setURLPFX(valor);
}

void TCertificadosConf::setArquivoPFX(const QString &valor)
{
    if (valor == m_arquivoPFX)
        return;
    m_arquivoPFX = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setArquivoPFX(valor);
}

void TCertificadosConf::setDadosPFX(const QByteArray &valor)
{
    if (valor == m_dadosPFX)
        return;
    m_dadosPFX = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setDadosPFX(valor);
}

void TCertificadosConf::setNumeroSerie(const QString &valor)
{
    static const QRegularExpression brancos(u"\\s"_s);
    // Normalising before the comparison makes "1a 2b" and "1A2B" the same number, so a change of
    // spacing or case alone is not forwarded.
    const QString normalizado = QString(valor).remove(brancos).toUpper().trimmed();
    if (normalizado == m_numeroSerie)
        return;
    m_numeroSerie = normalizado;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setNumeroSerie(m_numeroSerie);
}

QString TCertificadosConf::Senha() const { return QString::fromUtf8(embaralharConf(m_senhaEmbaralhada, m_chave)); }

void TCertificadosConf::setSenha(const QString &valor)
{
    const QByteArray bytes = valor.toUtf8();
    // Scrambling the new text with the present key and comparing the results avoids restoring the
    // old password. An empty key means none was set yet, so the first call goes through even for
    // an empty password.
    if (!m_chave.isEmpty() && embaralharConf(bytes, m_chave) == m_senhaEmbaralhada)
        return;
    // The key must be renewed before scrambling, since Senha uses whichever key is held. At
    // 14:05:09.007 it is "140509007".
    m_chave = Clock::time().toString(u"HHmmsszzz"_s).toLatin1();
    m_senhaEmbaralhada = embaralharConf(bytes, m_chave);
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setSenha(valor);
}

void TCertificadosConf::Assign(const TCertificadosConf &DeCertificadosConf)
{
    setDadosPFX(DeCertificadosConf.DadosPFX());
    // The password travels in clear between the two instances because each has its own key; the
    // scrambled bytes would be meaningless under the other one.
    setSenha(DeCertificadosConf.Senha());
    setNumeroSerie(DeCertificadosConf.NumeroSerie());
    setArquivoPFX(DeCertificadosConf.ArquivoPFX());
    setURLPFX(DeCertificadosConf.URLPFX());
    VerificarValidade = DeCertificadosConf.VerificarValidade;
}

void TCertificadosConf::GravarIni(IniFile &AIni) const
{
    AIni.writeString(secaoDFeCertificados, u"URLPFX"_s, m_urlPFX);
    AIni.writeString(secaoDFeCertificados, u"ArquivoPFX"_s, m_arquivoPFX);
    // Base64 turns the binary certificate into plain text that fits an INI value; LerIni decodes
    // it.
    AIni.writeString(secaoDFeCertificados, u"DadosPFX"_s, QString::fromLatin1(m_dadosPFX.toBase64()));
    AIni.writeString(secaoDFeCertificados, u"NumeroSerie"_s, m_numeroSerie);
    AIni.writeBool(secaoDFeCertificados, u"VerificarValidade"_s, VerificarValidade);
}

void TCertificadosConf::LerIni(const LeitorIni &AIni)
{
    setURLPFX(AIni.texto(secaoDFeCertificados, u"URLPFX"_s, m_urlPFX));
    setArquivoPFX(AIni.texto(secaoDFeCertificados, u"ArquivoPFX"_s, m_arquivoPFX));
    // The fallback is empty text, unlike the neighbouring entries, which offer the value already
    // held. By default fromBase64 skips characters outside its alphabet instead of failing.
    setDadosPFX(QByteArray::fromBase64(AIni.texto(secaoDFeCertificados, u"DadosPFX"_s, QString()).toLatin1()));
    setNumeroSerie(AIni.texto(secaoDFeCertificados, u"NumeroSerie"_s, m_numeroSerie));
    VerificarValidade = AIni.logico(secaoDFeCertificados, u"VerificarValidade"_s, VerificarValidade);
}

}  // namespace kivo
