/*
 * Stores a session number as a line of text in a file named after the sale. arquivo builds that
 * path for gravar, ler and remover, so the three meet on the same file.
 */
#include "fiscal/cfe/SessoesPendentesCFe.h"

#include "fiscal/nfce/ErroEmissaoNFCe.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace kivo {

SessoesPendentesCFe::SessoesPendentesCFe(QString pasta) : m_pasta(std::move(pasta)) {}

QString SessoesPendentesCFe::arquivo(int venda) const
{
    return QDir(m_pasta).filePath(u"venda-%1.sessao"_s.arg(venda));
}

void SessoesPendentesCFe::gravar(int venda, int sessao)
{
    const QString nome = arquivo(venda);
    // The result goes unchecked because a folder that could not be created makes the open below
    // fail, and that throws.
    QDir().mkpath(m_pasta);
    QSaveFile f(nome);
    // QSaveFile writes a new file and syncs it before it takes the old one's place.
    const bool gravou = f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                        && f.write(QByteArray::number(sessao) + '\n') > 0 && f.commit();
    if (!gravou)
        throw ErroEmissaoNFCe(u"Não foi possível gravar a sessão do SAT em \"%1\": %2\r\nO CF-e não foi enviado."_s.arg(
            nome, f.errorString()));
}

std::optional<int> SessoesPendentesCFe::ler(int venda) const
{
    QFile f(arquivo(venda));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int sessao = f.readAll().trimmed().toInt(&ok);
    // An empty or non-numeric file reads as no session, just like a missing one; "4321\n" gives
    // 4321.
    if (!ok)
        return std::nullopt;
    return sessao;
}

void SessoesPendentesCFe::remover(int venda) { QFile::remove(arquivo(venda)); }

}  // namespace kivo
