#include "settings/atualizacao/TUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>
#include <QtEndian>

#include <array>
#include <cstring>
#include <optional>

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

namespace {

// This program's version record, laid out as the fixed version record of a Windows program
// (signature, layout version, file version high and low words, product version high and low
// words, little-endian), so that getVersion reads it from the program file as it reads theirs.
struct RegistroVersao {
    quint32 assinatura, estrutura, arquivoAlto, arquivoBaixo, produtoAlto, produtoBaixo;
};
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the version record is kept little-endian");
[[gnu::used]] constexpr RegistroVersao kRegistroVersaoPrograma = {
    0xFEEF04BD, 0x00010000,  // signature and layout version: written here only
    quint32(KIVO_VERSAO_MAIOR) << 16 | quint32(KIVO_VERSAO_MENOR),
    quint32(KIVO_VERSAO_REVISAO) << 16 | quint32(KIVO_VERSAO_BUILD),
    quint32(KIVO_VERSAO_MAIOR) << 16 | quint32(KIVO_VERSAO_MENOR),
    quint32(KIVO_VERSAO_REVISAO) << 16 | quint32(KIVO_VERSAO_BUILD),
};

bool ehProgramaOuBiblioteca(const QFileInfo &info)
{
    const QString sufixo = info.suffix().toLower();
    if (sufixo == u"exe"_s || sufixo == u"dll"_s)
        return true;
    QFile f(info.filePath());
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f" "ELF", 4);
}

std::optional<std::array<quint16, 4>> versaoDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // Signature and layout version, taken from the record itself: the two constants are not
    // to be kept side by side anywhere else in this program's file.
    const QByteArray inicio(reinterpret_cast<const char *>(&kRegistroVersaoPrograma), 8);
    const qsizetype i = bytes.indexOf(inicio);
    if (i < 0 || i + qsizetype(sizeof(RegistroVersao)) > bytes.size())
        return std::nullopt;
    const quint32 alto = qFromLittleEndian<quint32>(bytes.constData() + i + 8);
    const quint32 baixo = qFromLittleEndian<quint32>(bytes.constData() + i + 12);
    return std::array<quint16, 4>{quint16(alto >> 16), quint16(alto & 0xFFFF), quint16(baixo >> 16),
                                  quint16(baixo & 0xFFFF)};
}

bool iniciaDeNovo(const QString &programa)
{
    const QString caminho = programa.isEmpty() ? QCoreApplication::applicationFilePath() : programa;
    if (!QProcess::startDetached(caminho, {}, QFileInfo(caminho).absolutePath()))
        return false;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

}  // namespace

QString TUtils::getVersion(const QString &App)
{
    const QString nenhuma = u"0.0.0.0"_s;
    const QFileInfo info(App);
    if (!info.isFile() || !ehProgramaOuBiblioteca(info))
        return nenhuma;
    const auto versao = versaoDoArquivo(App);
    if (!versao)
        return nenhuma;
    QStringList partes;
    for (quint16 n : *versao)
        partes << QString::number(int(n) + 100).mid(2, 2);
    return partes.join(u'.');
}

bool TUtils::RestartApp(const QString &programa) { return iniciaDeNovo(programa); }

bool TUtils::CloseApp(const QString &programa) { return iniciaDeNovo(programa); }

}  // namespace kivo
