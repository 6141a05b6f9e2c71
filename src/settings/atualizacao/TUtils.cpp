#include "settings/atualizacao/TUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo {

qint64 TUtils::numeroVersao(const QString &versao)
{
    QString digitos = versao.trimmed();
    digitos.remove(u'.');
    bool ok = false;
    const qint64 numero = digitos.toLongLong(&ok);
    return ok ? numero : 0;
}

namespace {

QStringList quatroPartes(const QString &versao)
{
    QStringList partes = versao.trimmed().split(u'.');
    while (partes.size() < 4)
        partes << u"0"_s;
    return partes.mid(0, 4);
}

}  // namespace

int TUtils::CompareVersion(const QString &Atual, const QString &Disponivel)
{
    const qint64 atual = numeroVersao(quatroPartes(Atual).join(QString()));
    const qint64 disponivel = numeroVersao(quatroPartes(Disponivel).join(QString()));
    return atual < disponivel ? 1 : atual == disponivel ? 0 : -1;
}

QString TUtils::IncVersion(const QString &Versao)
{
    const QStringList texto = quatroPartes(Versao);
    qint64 partes[4];
    for (int i = 0; i < 4; ++i)
        partes[i] = texto[i].toLongLong();
    for (int i = 3; i >= 0; --i) {
        ++partes[i];
        if (i == 0 || partes[i] <= 9)
            break;
        partes[i] = 0;
    }
    return u"%1.%2.%3.%4"_s.arg(partes[0]).arg(partes[1]).arg(partes[2]).arg(partes[3]);
}

QDateTime TUtils::DateOfFile(const QString &FileName) { return QFileInfo(FileName).lastModified(); }

qint64 TUtils::SizeOfFile(const QString &FileName)
{
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.size() : -1;
}

}  // namespace kivo
