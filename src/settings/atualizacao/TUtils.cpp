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
// It lives in a section of its own: an optimising compiler keeps copies of the record's first
// bytes among its constants, so a search of the file for the signature could meet a copy first.
struct RegistroVersao {
    quint32 assinatura, estrutura, arquivoAlto, arquivoBaixo, produtoAlto, produtoBaixo;
};
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the version record is kept little-endian");
constexpr quint32 kAssinaturaVersao = 0xFEEF04BD;
constexpr quint32 kEstruturaVersao = 0x00010000;
constexpr char kSecaoVersao[] = ".kivo_versao";
[[gnu::used, gnu::retain, gnu::section(".kivo_versao")]] constexpr RegistroVersao kRegistroVersaoPrograma = {
    kAssinaturaVersao, kEstruturaVersao,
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

std::optional<std::array<quint16, 4>> versaoDoRegistro(const QByteArray &bytes, qsizetype i)
{
    if (i < 0 || i + qsizetype(sizeof(RegistroVersao)) > bytes.size()
        || qFromLittleEndian<quint32>(bytes.constData() + i) != kAssinaturaVersao
        || qFromLittleEndian<quint32>(bytes.constData() + i + 4) != kEstruturaVersao)
        return std::nullopt;
    const quint32 alto = qFromLittleEndian<quint32>(bytes.constData() + i + 8);
    const quint32 baixo = qFromLittleEndian<quint32>(bytes.constData() + i + 12);
    return std::array<quint16, 4>{quint16(alto >> 16), quint16(alto & 0xFFFF), quint16(baixo >> 16),
                                  quint16(baixo & 0xFFFF)};
}

// The file offset of the version section of a little-endian ELF file (32 or 64 bits), read from
// its section headers; nullopt when the file is no such ELF file or has no such section.
std::optional<qsizetype> secaoVersaoElf(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 52 || !bytes.startsWith(QByteArray("\x7f" "ELF", 4)) || d[5] != 1)
        return std::nullopt;
    const bool elf64 = d[4] == 2;
    if (!elf64 && d[4] != 1)
        return std::nullopt;
    auto le = [&](qsizetype pos, int largura) -> std::optional<quint64> {
        if (pos < 0 || pos + largura > n)
            return std::nullopt;
        return largura == 8 ? qFromLittleEndian<quint64>(d + pos)
             : largura == 4 ? quint64(qFromLittleEndian<quint32>(d + pos))
                            : quint64(qFromLittleEndian<quint16>(d + pos));
    };
    const auto inicioSecoes = le(elf64 ? 0x28 : 0x20, elf64 ? 8 : 4);
    const auto tamanhoSecao = le(elf64 ? 0x3A : 0x2E, 2);
    const auto quantas = le(elf64 ? 0x3C : 0x30, 2);
    const auto indiceNomes = le(elf64 ? 0x3E : 0x32, 2);
    if (!inicioSecoes || !tamanhoSecao || !quantas || !indiceNomes || *indiceNomes >= *quantas
        || *inicioSecoes > quint64(n) || *tamanhoSecao < (elf64 ? 0x28u : 0x18u))
        return std::nullopt;
    // Offset and size of a section: sh_offset and sh_size.
    auto secao = [&](quint64 k) -> std::optional<std::pair<quint64, quint64>> {
        const qsizetype cab = qsizetype(*inicioSecoes + k * *tamanhoSecao);
        const auto pos = le(cab + (elf64 ? 0x18 : 0x10), elf64 ? 8 : 4);
        const auto tam = le(cab + (elf64 ? 0x20 : 0x14), elf64 ? 8 : 4);
        if (!pos || !tam || *pos > quint64(n) || *tam > quint64(n) - *pos)
            return std::nullopt;
        return std::pair{*pos, *tam};
    };
    const auto nomes = secao(*indiceNomes);
    if (!nomes)
        return std::nullopt;
    const QByteArray procurado(kSecaoVersao, sizeof kSecaoVersao);  // with its terminating zero
    for (quint64 k = 0; k < *quantas; ++k) {
        const auto nome = le(qsizetype(*inicioSecoes + k * *tamanhoSecao), 4);
        const auto esta = secao(k);
        if (!nome || !esta || *nome >= nomes->second)
            continue;
        const qsizetype inicioNome = qsizetype(nomes->first + *nome);
        if (bytes.mid(inicioNome, procurado.size()) == procurado && esta->second >= sizeof(RegistroVersao))
            return qsizetype(esta->first);
    }
    return std::nullopt;
}

std::optional<std::array<quint16, 4>> versaoDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // Our programs carry the record in its own section. A file without it (a Windows program, or
    // a program built before the section) is searched for the record's signature.
    if (const auto secao = secaoVersaoElf(bytes))
        return versaoDoRegistro(bytes, *secao);
    QByteArray inicio(8, Qt::Uninitialized);
    qToLittleEndian(kAssinaturaVersao, inicio.data());
    qToLittleEndian(kEstruturaVersao, inicio.data() + 4);
    return versaoDoRegistro(bytes, bytes.indexOf(inicio));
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
