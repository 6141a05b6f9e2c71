/*
 * Checks a ZIP package's signature with OpenSSL and reads its entries with libzip. The object
 * holds just the two paths, so each call opens the files again and they must stay in place between
 * calls. Extraction runs the listing first, because that is where entry names are checked. No
 * method here runs the signature check for the others: the caller does it before using the
 * contents.
 */
#include "settings/atualizacao/PacoteAtualizacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <sys/stat.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

[[noreturn]] void falhaPacote(const QString &texto) { throw std::runtime_error(texto.toStdString()); }

QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        falhaPacote(u"Não foi possível ler %1: %2"_s.arg(QFileInfo(arquivo).fileName(), f.errorString()));
    return f.readAll();
}

// One open archive, closed on every way out, exceptions included. It can't be copied, since two
// destructors would then discard the same handle. When the constructor throws, the destructor does
// not run, so it never sees a null handle.
struct Zip {
    explicit Zip(const QString &arquivo)
    {
        int erro = 0;
        // ZIP_CHECKCONS makes the open fail when the archive's own records disagree with each
        // other.
        m_zip = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
        if (!m_zip)
            falhaPacote(u"O pacote de atualização %1 não é um arquivo ZIP válido"_s.arg(QFileInfo(arquivo).fileName()));
    }
    ~Zip() { zip_discard(m_zip); }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    zip_int64_t total() const { return zip_get_num_entries(m_zip, 0); }
    QString nome(zip_int64_t i) const { return QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS)); }
    bool ehLink(zip_int64_t i) const
    {
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &sistema, &atributos) != 0)
            return false;
        // The high 16 bits hold the Unix mode: 0xA1FF0000 gives octal 120777, a link, while
        // 0x81A40000 gives 100644, a plain file.
        return sistema == ZIP_OPSYS_UNIX && S_ISLNK(atributos >> 16);
    }
    QByteArray dados(zip_int64_t i) const
    {
        zip_stat_t st;
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0)
            falhaPacote(u"Entrada ilegível no pacote de atualização"_s);
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen_index(m_zip, zip_uint64_t(i), 0), &zip_fclose);
        if (!f)
            falhaPacote(u"Entrada ilegível no pacote de atualização: %1"_s.arg(nome(i)));
        QByteArray dados;
        char buffer[65536];
        zip_int64_t n;
        // Reads at most 64 KiB at a time: an entry of 150000 bytes takes at least three turns.
        // Zero ends the loop at the end of the data, a negative value on an error.
        while ((n = zip_fread(f.get(), buffer, sizeof buffer)) > 0)
            dados.append(buffer, qsizetype(n));
        // An entry recorded as 1000 bytes that yields 990 is refused, even without a read error.
        if (n < 0 || quint64(dados.size()) != st.size)
            falhaPacote(u"Entrada corrompida no pacote de atualização: %1"_s.arg(nome(i)));
        return dados;
    }

    zip_t *m_zip = nullptr;
};

}  // namespace

PacoteAtualizacao::PacoteAtualizacao(const QString &arquivoZip, const QString &arquivoAssinatura)
    : m_zip(arquivoZip), m_assinatura(arquivoAssinatura)
{
}

void PacoteAtualizacao::verificaAssinatura(const QByteArray &chavePublicaPem) const
{
    if (chavePublicaPem.trimmed().isEmpty())
        falhaPacote(u"Esta versão não tem a chave de verificação das atualizações: pacote recusado"_s);
    // The BIO reads straight from the caller's bytes without copying them, so they must outlive
    // it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(chavePublicaPem.constData(), int(chavePublicaPem.size())),
                                                  &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                              &EVP_PKEY_free);
    if (!chave)
        falhaPacote(u"A chave de verificação das atualizações é inválida"_s);
    // The whole package is held in memory because Ed25519 can't be verified piece by piece.
    const QByteArray pacote = le(m_zip);
    const QByteArray assinatura = le(m_assinatura);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself; RSA signs its SHA-256.
    const int tipo = EVP_PKEY_get_base_id(chave.get());
    const EVP_MD *resumo = tipo == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
    if (tipo != EVP_PKEY_ED25519 && tipo != EVP_PKEY_RSA)
        falhaPacote(u"A chave de verificação das atualizações não é Ed25519 nem RSA"_s);
    // Only 1 means a match: zero is a mismatch and a negative value an error, so a plain truth
    // test would take errors as valid.
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, resumo, nullptr, chave.get()) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()),
                            size_t(assinatura.size()), reinterpret_cast<const unsigned char *>(pacote.constData()),
                            size_t(pacote.size()))
            == 1;
    if (!ok)
        falhaPacote(u"A assinatura do pacote de atualização não confere: pacote recusado"_s);
}

// Judges the text of the name alone, without looking at the disk, and by the same rules on each
// platform, so a Windows drive is refused on Unix too.
bool PacoteAtualizacao::nomeSeguro(const QString &nome)
{
    if (nome.isEmpty() || nome.startsWith(u'/') || nome.startsWith(u'\\') || nome.contains(QChar(0)))
        return false;
    if (nome.size() >= 2 && nome.at(1) == u':')  // a drive
        return false;
    // Both separators count, so "a\..\b" splits into "a", ".." and "b" and is refused. Only a
    // whole part equal to ".." matters: "a..b" passes.
    QString normal = nome;
    normal.replace(u'\\', u'/');
    for (const QString &parte : normal.split(u'/'))
        if (parte == u".."_s)
            return false;
    return true;
}

QStringList PacoteAtualizacao::arquivos() const
{
    const Zip zip(m_zip);
    QStringList nomes;
    for (zip_int64_t i = 0; i < zip.total(); ++i) {
        const QString nome = zip.nome(i);
        if (!nomeSeguro(nome) || zip.ehLink(i))
            falhaPacote(u"O pacote de atualização tem uma entrada fora da pasta do programa: %1"_s.arg(nome));
        // Folder entries end in a slash; they are checked like the rest but not listed.
        if (!nome.endsWith(u'/'))
            nomes << nome;
    }
    return nomes;
}

QByteArray PacoteAtualizacao::conteudo(const QString &entrada) const
{
    const Zip zip(m_zip);
    // Flags of 0 ask for the exact full name, case included; a missing entry gives -1.
    const zip_int64_t i = zip_name_locate(zip.m_zip, entrada.toUtf8().constData(), 0);
    if (i < 0)
        falhaPacote(u"O pacote de atualização não tem o arquivo %1"_s.arg(entrada));
    return zip.dados(i);
}

void PacoteAtualizacao::extrai(const QString &pasta) const
{
    // With a bad name in the third entry, this throws before the first two are written.
    arquivos();  // every name checked before the first file is written
    const Zip zip(m_zip);
    const QDir destino(pasta);
    for (zip_int64_t i = 0; i < zip.total(); ++i) {
        const QString nome = zip.nome(i);
        const QString caminho = QDir::cleanPath(destino.filePath(nome));
        if (nome.endsWith(u'/')) {
            if (!destino.mkpath(caminho))
                falhaPacote(u"Não foi possível criar a pasta %1"_s.arg(nome));
            continue;
        }
        if (!destino.mkpath(QFileInfo(caminho).absolutePath()))
            falhaPacote(u"Não foi possível criar a pasta de %1"_s.arg(nome));
        // QSaveFile gives the file its final name only on commit, so a failed write leaves no
        // half-written file there.
        QSaveFile arquivo(caminho);
        const QByteArray dados = zip.dados(i);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size() || !arquivo.commit())
            falhaPacote(u"Não foi possível gravar %1: %2"_s.arg(nome, arquivo.errorString()));
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        // Any execute bit in the stored mode turns on all three: 100755 & 0111 is not zero, 100644
        // & 0111 is. Without this, a program unpacked on Unix could not be started. The other mode
        // bits are not taken from the package.
        if (zip_file_get_external_attributes(zip.m_zip, zip_uint64_t(i), 0, &sistema, &atributos) == 0
            && sistema == ZIP_OPSYS_UNIX && (atributos >> 16) & 0111)
            QFile::setPermissions(caminho, QFile::permissions(caminho) | QFile::ExeOwner | QFile::ExeGroup
                                               | QFile::ExeOther);
    }
}

}  // namespace kivo
