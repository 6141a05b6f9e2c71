/*
 * Splits an answer at "|" by position, keeping both the raw text and the field list.
 */
#include "sat/TNexoSATResposta.h"

namespace kivo {

void TNexoSATResposta::Clear()
{
    m_numeroSessao = m_codigoDeRetorno = m_codigoDeErro = m_codigoSEFAZ = 0;
    m_mensagemRetorno.clear();
    m_mensagemSEFAZ.clear();
    m_retornoLst.clear();
    m_retornoStr.clear();
}

void TNexoSATResposta::setRetornoStr(const QString &resposta)
{
    Clear();
    m_retornoStr = resposta;
    if (resposta.isEmpty())
        return;
    m_retornoLst = resposta.split(u'|');
    const QStringList &f = m_retornoLst;
    if (f.size() >= 2) {
        m_numeroSessao = f.at(0).trimmed().toInt();
        m_codigoDeRetorno = f.at(1).trimmed().toInt();
    }
    // p is where the message starts. "7|6000|1234|ok|100|x" has a four-digit third field, so p is
    // 3 and "ok", 100 and "x" follow; otherwise p is 2. With fewer than three fields from p on,
    // the whole answer becomes the message.
    qsizetype p = 2;
    if (f.size() >= 3) {
        const QString erro = f.at(2).trimmed();
        bool digitos = erro.size() == 4;
        for (QChar c : erro)
            digitos = digitos && c.isDigit();
        if (digitos) {
            m_codigoDeErro = erro.toInt();
            p = 3;
        }
    }
    if (f.size() > p + 2) {
        m_mensagemRetorno = f.at(p).trimmed();
        m_codigoSEFAZ = f.at(p + 1).trimmed().toInt();
        m_mensagemSEFAZ = f.at(p + 2).trimmed();
    } else {
        m_mensagemRetorno = resposta;
    }
}

}  // namespace kivo
