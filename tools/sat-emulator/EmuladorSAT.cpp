/*
 * Answers the commands of a SAT fiscal device in software, with pipe-separated replies and
 * failures that can be set in an ini file. A command locks the mutex, records its call, checks its
 * input and usually leaves through responder, which stores the reply under its session number and
 * may falsify that number. Counters, the last sale, the stored replies and a changed activation
 * code live as files in the state folder. The private helpers take no lock themselves and count on
 * the caller holding it. Sales and cancellations are built by emitirVenda and emitirCancelamento
 * from the data emissao gathers.
 */
#include "EmuladorSAT.h"

#include "VendaSAT.h"

#include "AssinadorSAT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSettings>
#include <QThread>

namespace {

// Lets a key be compared with or without its text prefix: "CFe35" gives "35".
QString digitos(const QByteArray &s)
{
    QString r;
    for (char c : s)
        if (c >= '0' && c <= '9')
            r += QLatin1Char(c);
    return r;
}

// Return codes travel as five digits: 6000 becomes "06000" and 14000 stays as it is.
QString codigo(int c) { return QString::number(c).rightJustified(5, QLatin1Char('0')); }

// Minutes east of UTC of an offset text "±hh:mm"; false when the text is not one.
bool minutosDoFuso(const QString &texto, int &minutos)
{
    // `minutos` is written only on success, so a caller can load it with a default first, as agora
    // does.
    const QString t = texto.trimmed();
    if (t.size() != 6 || (t[0] != QLatin1Char('-') && t[0] != QLatin1Char('+')) || t[3] != QLatin1Char(':'))
        return false;
    bool okH = false, okM = false;
    const int h = t.mid(1, 2).toInt(&okH), m = t.mid(4, 2).toInt(&okM);
    if (!okH || !okM || h > 14 || m > 59)
        return false;
    // The sign covers hours and minutes together: "-03:30" gives -(3 * 60 + 30) = -210.
    minutos = (h * 60 + m) * (t[0] == QLatin1Char('-') ? -1 : 1);
    return true;
}

// The legal clock of a state by its IBGE code: Acre five hours behind UTC; Amazonas, Roraima,
// Rondônia, Mato Grosso and Mato Grosso do Sul four; every other state three.
int minutosDaUF(int cUF)
{
    switch (cUF) {
    case 12:
        return -5 * 60;
    case 11: case 13: case 14: case 50: case 51:
        return -4 * 60;
    default:
        // A code that belongs to no state, such as 0, also ends up here.
        return -3 * 60;
    }
}

// "yyyyMMddhhmmss" read as a wall clock, held as UTC so that no rule of the machine's zone moves it.
QDateTime relogioDeParede(const QString &texto)
{
    // "20240131235959" gives 31 January 2024, 23:59:59. A text that does not start with a valid
    // date gives an invalid QDateTime.
    return QDateTime(QDate::fromString(texto.left(8), QStringLiteral("yyyyMMdd")),
                     QTime::fromString(texto.mid(8, 6), QStringLiteral("hhmmss")), Qt::UTC);
}

}  // namespace

EmuladorSAT &EmuladorSAT::instancia()
{
    // Built on the first call, which therefore also reads the configuration and generates the RSA
    // key. C++ guarantees a single construction even when threads arrive together.
    static EmuladorSAT emulador;
    return emulador;
}

// The caller chooses the document number: the next one for a sale or cancellation, 0 for an
// end-to-end test.
DadosEmissao EmuladorSAT::emissao(int nCFe, const QDateTime &momento) const
{
    DadosEmissao d;
    d.cnpjSoftwareHouse = m_config.cnpjSoftwareHouse;
    d.cnpjEmitente = m_config.cnpjEmitente;
    d.ieEmitente = m_config.ieEmitente;
    d.razaoSocial = m_config.razaoSocial;
    d.numeroSerie = m_config.numeroSerie;
    d.cUF = m_config.cUF;
    d.nCFe = nCFe;
    d.momento = momento;
    d.nomeFantasia = m_config.nomeFantasia;
    // An address given in part keeps the emulator's own for what is missing.
    for (auto [destino, valor] : {std::pair{&d.logradouro, m_config.logradouro}, {&d.numero, m_config.numero},
                                  {&d.bairro, m_config.bairro}, {&d.municipio, m_config.municipio}, {&d.cep, m_config.cep}})
        if (!valor.isEmpty())
            *destino = valor;
    // Unlike the five address parts above, this is copied even when empty.
    d.complemento = m_config.complemento;
    return d;
}

EmuladorSAT::EmuladorSAT()
{
    // With the variable unset the path is empty, and the emulator runs on the defaults of Config.
    configurar(qEnvironmentVariable("SAT_EMU_CONFIG"));
}

// AssinadorSAT is a complete type here, as destroying the owned signer requires.
EmuladorSAT::~EmuladorSAT() = default;

// Can be called again to switch configuration. The order matters: defaults, then the ini, then the
// state folder, and only then what is read from or written to that folder.
void EmuladorSAT::configurar(const QString &arquivoIni)
{
    QMutexLocker trava(&m_mutex);
    // Starting from a fresh Config keeps values of the previous ini from leaking into the new one;
    // a missing key falls back to its default.
    m_config = Config();
    m_sessaoErradaFeitas = 0;
    if (!arquivoIni.isEmpty()) {
        QSettings ini(arquivoIni, QSettings::IniFormat);
        Config &c = m_config;
        c.codigoAtivacao = ini.value(QStringLiteral("SAT/codigoAtivacao"), c.codigoAtivacao).toString();
        c.codigoEmergencia = ini.value(QStringLiteral("SAT/codigoEmergencia"), c.codigoEmergencia).toString();
        c.cnpjSoftwareHouse = ini.value(QStringLiteral("SAT/cnpjSoftwareHouse"), c.cnpjSoftwareHouse).toString();
        c.cnpjEmitente = ini.value(QStringLiteral("SAT/cnpjEmitente"), c.cnpjEmitente).toString();
        c.ieEmitente = ini.value(QStringLiteral("SAT/ieEmitente"), c.ieEmitente).toString();
        c.razaoSocial = ini.value(QStringLiteral("SAT/razaoSocial"), c.razaoSocial).toString();
        c.nomeFantasia = ini.value(QStringLiteral("SAT/nomeFantasia")).toString();
        c.logradouro = ini.value(QStringLiteral("SAT/logradouro")).toString();
        c.numero = ini.value(QStringLiteral("SAT/numero")).toString();
        c.complemento = ini.value(QStringLiteral("SAT/complemento")).toString();
        c.bairro = ini.value(QStringLiteral("SAT/bairro")).toString();
        c.municipio = ini.value(QStringLiteral("SAT/municipio")).toString();
        c.cep = ini.value(QStringLiteral("SAT/cep")).toString();
        c.numeroSerie = ini.value(QStringLiteral("SAT/numeroSerie"), c.numeroSerie).toString();
        c.cUF = ini.value(QStringLiteral("SAT/cUF"), c.cUF).toInt();
        c.relogio = ini.value(QStringLiteral("SAT/relogio")).toString();
        c.fuso = ini.value(QStringLiteral("SAT/fuso")).toString();
        c.pastaEstado = ini.value(QStringLiteral("SAT/pastaEstado")).toString();
        // A relative folder is taken from where the ini is, not from the working directory:
        // "estado" in /tmp/emu/sat.ini means /tmp/emu/estado.
        if (!c.pastaEstado.isEmpty() && QDir::isRelativePath(c.pastaEstado))
            c.pastaEstado = QFileInfo(arquivoIni).absoluteDir().filePath(c.pastaEstado);
        c.sessaoErrada = ini.value(QStringLiteral("Falhas/sessaoErrada"), 0).toInt();
        // Each key is a command name and its value the return code to refuse with, kept as
        // "EnviarDadosVenda=6010" for recusa to split. The commands that consult it are
        // EnviarDadosVenda, CancelarUltimaVenda and ConsultarSAT.
        ini.beginGroup(QStringLiteral("Recusas"));
        for (const QString &chave : ini.childKeys())
            c.recusas << chave + QLatin1Char('=') + ini.value(chave).toString();
        ini.endGroup();
        c.atrasoMs = ini.value(QStringLiteral("Falhas/atrasoMs"), 0).toInt();
        c.cp1252 = ini.value(QStringLiteral("Falhas/charset")).toString().compare(QLatin1String("CP1252"), Qt::CaseInsensitive) == 0;
        c.status27 = ini.value(QStringLiteral("Falhas/status27"), false).toBool();
        c.sessaoInexistente = ini.value(QStringLiteral("Falhas/consultaSessao")).toString() == QLatin1String("inexistente");
    }
    // The process id keeps emulators running side by side from sharing counters and sessions when
    // no folder is set.
    if (m_config.pastaEstado.isEmpty())
        m_config.pastaEstado = QDir::temp().filePath(QStringLiteral("sat-emulador-%1").arg(QCoreApplication::applicationPid()));
    // QSaveFile creates no directories, so gravarEstado depends on this. Making "sessoes" also
    // makes the state folder above it.
    QDir().mkpath(m_config.pastaEstado + QStringLiteral("/sessoes"));
    // A code changed through TrocarCodigoDeAtivacao outlives the process and wins over the one in
    // the ini.
    const QByteArray trocado = lerEstado(QStringLiteral("codigoAtivacao.txt"));
    if (!trocado.isEmpty())
        m_config.codigoAtivacao = QString::fromUtf8(trocado);
    // The key is made at start: its certificate is in the state folder before the first sale.
    assinador();
}

// Returns the current signer and makes a new one only when the serial number, which is written
// into the certificate, has changed. The reference holds until the next replacement, so it is used
// with the mutex held.
const AssinadorSAT &EmuladorSAT::assinador()
{
    if (!m_assinador || m_serieAssinador != m_config.numeroSerie) {
        m_assinador = std::make_unique<AssinadorSAT>(m_config.numeroSerie);
        m_serieAssinador = m_config.numeroSerie;
        gravarEstado(QStringLiteral("certificado.pem"), m_assinador->certificadoPem());
    } else if (!QFileInfo::exists(arquivoEstado(QStringLiteral("certificado.pem")))) {
        // The folder was emptied or switched while the signer stayed: the same certificate is
        // written again, so the file keeps matching the key in use.
        gravarEstado(QStringLiteral("certificado.pem"), m_assinador->certificadoPem());
    }
    return *m_assinador;
}

void EmuladorSAT::reiniciar()
{
    QMutexLocker trava(&m_mutex);
    // Removing the folder resets the state kept in files, and the document number starts over
    // because a missing counter reads as 0. The folder has to exist again before assinador writes
    // the certificate into it.
    QDir(m_config.pastaEstado).removeRecursively();
    QDir().mkpath(m_config.pastaEstado + QStringLiteral("/sessoes"));
    m_sessaoErradaFeitas = 0;
    m_ultimaChamada.clear();
    assinador();
}

void EmuladorSAT::registrarCarga()
{
    QMutexLocker trava(&m_mutex);
    // Kept on disk and not in memory, so the count adds up over successive processes that use the
    // same pastaEstado.
    contador(QStringLiteral("cargas"), 1);
}

int EmuladorSAT::cargas() const
{
    QMutexLocker trava(&m_mutex);
    return lerEstado(QStringLiteral("cargas")).toInt();
}

QByteArray EmuladorSAT::ultimaChamada() const
{
    QMutexLocker trava(&m_mutex);
    return m_ultimaChamada;
}

QString EmuladorSAT::arquivoEstado(const QString &nome) const { return m_config.pastaEstado + QLatin1Char('/') + nome; }

// A missing, unreadable or empty file gives the same empty result. Counters rely on that to start
// at 0, and CancelarUltimaVenda to clear the last sale by writing nothing.
QByteArray EmuladorSAT::lerEstado(const QString &nome) const
{
    QFile f(arquivoEstado(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EmuladorSAT::gravarEstado(const QString &nome, const QByteArray &dados)
{
    // QSaveFile replaces the target only on commit, so an interrupted write leaves the earlier
    // content whole. A failure to open or commit is not reported to the caller.
    QSaveFile f(arquivoEstado(nome));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(dados);
        f.commit();
    }
}

// Returns the value after the increment: a file holding "41" with an increment of 1 is rewritten
// as "42", and 42 is returned. Reading and writing are separate steps that need the caller's lock.
int EmuladorSAT::contador(const QString &nome, int incremento)
{
    const int valor = lerEstado(nome).toInt() + incremento;
    gravarEstado(nome, QByteArray::number(valor));
    return valor;
}

void EmuladorSAT::chamada(const QByteArray &nome, const QList<QByteArray> &args)
{
    // Name, argument count, then the arguments: "ConsultarSAT|1|123456". Arguments are not
    // escaped, so a pipe inside one looks like a separator.
    m_ultimaChamada = nome + '|' + QByteArray::number(args.size());
    for (const QByteArray &a : args)
        m_ultimaChamada += '|' + a;
    // The delay runs with the mutex held, so calls from other threads wait for it too.
    if (m_config.atrasoMs > 0)
        QThread::msleep(m_config.atrasoMs);
}

bool EmuladorSAT::codigoValido(const QByteArray &cod) const { return QString::fromUtf8(cod) == m_config.codigoAtivacao; }

// Gives the configured return code as text, or an empty string when the command is not to be
// refused. The name has to match in case as well.
QString EmuladorSAT::recusa(const QString &comando) const
{
    for (const QString &r : m_config.recusas)
        if (r.section(QLatin1Char('='), 0, 0) == comando)
            return r.section(QLatin1Char('='), 1);
    return {};
}

QString EmuladorSAT::agora() const
{
    // A configured clock stands still: each call gives the same text, which makes the documents'
    // times repeatable.
    if (!m_config.relogio.isEmpty())
        return m_config.relogio;
    // A device keeps the clock of the state it is activated in, not the zone of the machine
    // beside it.
    int minutos = minutosDaUF(m_config.cUF);
    // The result can be ignored: with `fuso` empty or malformed, the state's offset stays in
    // `minutos`. For cUF 12 that is -300, and a `fuso` of "-03:00" turns it into -180.
    minutosDoFuso(m_config.fuso, minutos);
    // Starting from UTC leaves the machine's zone out: at 15:00:00 UTC an offset of -180 gives
    // 12:00:00.
    return QDateTime::currentDateTimeUtc().addSecs(qint64(minutos) * 60).toString(QStringLiteral("yyyyMMddhhmmss"));
}

// Encodes the answer, stores it unless `guardar` is false, and returns it. Queries about earlier
// sessions pass false where they report an error, so that asking does not overwrite a stored
// answer.
QByteArray EmuladorSAT::responder(int ses, const QString &texto, bool guardar)
{
    // The accented letters of Portuguese have the same byte in Latin-1 and CP1252.
    const QByteArray bytes = m_config.cp1252 ? texto.toLatin1() : texto.toUtf8();
    // Stored before the session fault is applied, so ConsultarNumeroSessao can still recover the
    // answer with its true number. A repeated session number replaces the earlier answer.
    if (guardar)
        gravarEstado(QStringLiteral("sessoes/%1.txt").arg(ses), bytes);
    // The first `sessaoErrada` answers carry a wrong session number: "123456|06000|..." goes out
    // as "123457|06000|...". The count is shared with ConsultarNumeroSessao and starts over in
    // configurar and reiniciar.
    if (m_sessaoErradaFeitas < m_config.sessaoErrada) {
        ++m_sessaoErradaFeitas;
        const qsizetype barra = bytes.indexOf('|');
        return QByteArray::number((ses + 1) % 999999) + (barra < 0 ? QByteArray() : bytes.mid(barra));
    }
    return bytes;
}

QString EmuladorSAT::simples(int ses, int codigoRetorno, const QString &mensagem)
{
    // Session 123 with code 4001 gives "123|04001|message|||". The sale and cancel commands put a
    // second code in front of the message, as in "0000|...", which adds one field.
    return QString::number(ses) + QLatin1Char('|') + codigo(codigoRetorno) + QLatin1Char('|') + mensagem + QStringLiteral("|||");
}

// Expands to plain statements with no block of its own, so that `trava` belongs to the method and
// holds the lock until it returns.
#define EMU_INICIO(nome, ...)              \
    QMutexLocker trava(&m_mutex);          \
    chamada(nome, {__VA_ARGS__});

// The commands that only answer their code, after checking the activation code.
#define EMU_COMANDO_SIMPLES(Nome, base, texto)                                                 \
    QByteArray EmuladorSAT::Nome(int ses, const QByteArray &cod)                               \
    {                                                                                          \
        EMU_INICIO(#Nome, QByteArray::number(ses), cod)                                        \
        if (!codigoValido(cod))                                                                \
            return responder(ses, simples(ses, base + 1, QStringLiteral("Código de ativação inválido"))); \
        return responder(ses, simples(ses, base, QStringLiteral(texto)));                      \
    }

// Each line defines a whole method: AtualizarSoftwareSAT answers 14000, or 14001 for a wrong code.
// No device state changes, so sales are still accepted after BloquearSAT.
EMU_COMANDO_SIMPLES(AtualizarSoftwareSAT, 14000, "Software atualizado com sucesso")
EMU_COMANDO_SIMPLES(BloquearSAT, 16000, "Equipamento SAT bloqueado com sucesso")
EMU_COMANDO_SIMPLES(DesbloquearSAT, 17000, "Equipamento SAT desbloqueado com sucesso")

QByteArray EmuladorSAT::AssociarAssinatura(int ses, const QByteArray &cod, const QByteArray &cnpj, const QByteArray &assinatura)
{
    EMU_INICIO("AssociarAssinatura", QByteArray::number(ses), cod, cnpj, assinatura)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 13001, QStringLiteral("Código de ativação inválido")));
    // Emptiness is the one thing checked; the signature is not verified against the CNPJ or kept
    // for later commands.
    if (assinatura.isEmpty())
        return responder(ses, simples(ses, 13004, QStringLiteral("Assinatura digital inválida")));
    return responder(ses, simples(ses, 13000, QStringLiteral("Assinatura do AC registrada")));
}

QByteArray EmuladorSAT::AtivarSAT(int ses, int subComando, const QByteArray &cod, const QByteArray &cnpj, int cUF)
{
    // The code is checked for length alone, at least 8 bytes, and is not stored: later commands
    // still expect the configured one.
    EMU_INICIO("AtivarSAT", QByteArray::number(ses), QByteArray::number(subComando), cod, cnpj, QByteArray::number(cUF))
    if (cod.size() < 8)
        return responder(ses, simples(ses, 4001, QStringLiteral("Código de ativação inválido")));
    return responder(ses, simples(ses, 4000, QStringLiteral("Ativado corretamente")));
}

QByteArray EmuladorSAT::CancelarUltimaVenda(int ses, const QByteArray &cod, const QByteArray &chave, const QByteArray &dados)
{
    EMU_INICIO("CancelarUltimaVenda", QByteArray::number(ses), cod, chave, dados)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 7001, QStringLiteral("0000|Código de ativação inválido")));
    // A configured refusal comes before the last sale is looked at, so it works without any sale
    // and uses up no number.
    const QString fixa = recusa(QStringLiteral("CancelarUltimaVenda"));
    if (!fixa.isEmpty())
        return responder(ses, simples(ses, fixa.toInt(), QStringLiteral("1999|Cancelamento recusado")));
    const QByteArray ultima = lerEstado(QStringLiteral("ultimaVenda.xml"));
    const QString chaveUltima = QString::fromUtf8(lerEstado(QStringLiteral("ultimaVenda.chave")));
    // Only the last sale can be cancelled. The emptiness test is needed because a cancellation
    // clears the XML but leaves the key file, which would still match.
    if (ultima.isEmpty() || digitos(chave) != chaveUltima)
        return responder(ses, simples(ses, 7007, QStringLiteral("1412|Rejeição: CFe-SAT informado não é o último emitido")));
    // Cancellations draw from the same sequence as sales: after sale 7, its cancellation is number
    // 8.
    const DadosEmissao d = emissao(contador(QStringLiteral("nCFe"), 1), relogioDeParede(agora()));
    const DocumentoEmitido doc = emitirCancelamento(dados, ultima, d, assinador());
    if (!doc.codigoErro.isEmpty())
        return responder(ses, simples(ses, 7004, doc.codigoErro + QLatin1Char('|') + doc.mensagem));
    // Emptying the sale makes a second cancellation of it answer 7007.
    gravarEstado(QStringLiteral("ultimaVenda.xml"), QByteArray());
    const QString resposta = QString::number(ses) + QStringLiteral("|07000|0000|Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado.|||")
                             + QString::fromLatin1(doc.xml.toBase64()) + QLatin1Char('|') + doc.timestamp + QStringLiteral("|CFe")
                             + doc.chave + QLatin1Char('|') + doc.vCFe + QLatin1Char('|') + doc.documentoDestinatario
                             + QLatin1Char('|') + doc.assinaturaQRCODE;
    const QByteArray bytes = responder(ses, resposta);
    // Copied from the session file and not from `bytes`, whose session number may have been
    // falsified. responder has to run first, as it writes that file.
    gravarEstado(QStringLiteral("ultimaFiscal.txt"), lerEstado(QStringLiteral("sessoes/%1.txt").arg(ses)));
    return bytes;
}

QByteArray EmuladorSAT::ComunicarCertificadoICPBRASIL(int ses, const QByteArray &cod, const QByteArray &certificado)
{
    EMU_INICIO("ComunicarCertificadoICPBRASIL", QByteArray::number(ses), cod, certificado)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 5001, QStringLiteral("Código de ativação inválido")));
    // The certificate's content is not examined; a valid activation code is enough.
    return responder(ses, simples(ses, 5000, QStringLiteral("Certificado transmitido com sucesso")));
}

QByteArray EmuladorSAT::ConfigurarInterfaceDeRede(int ses, const QByteArray &cod, const QByteArray &dados)
{
    EMU_INICIO("ConfigurarInterfaceDeRede", QByteArray::number(ses), cod, dados)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 12001, QStringLiteral("Código de ativação inválido")));
    // Looks for the bare tag as text, so a <config> element written with attributes is refused.
    if (!dados.contains("<config>"))
        return responder(ses, simples(ses, 12003, QStringLiteral("Erro de validação do conteúdo")));
    // Kept as a file only: ConsultarStatusOperacional goes on reporting its fixed network values.
    gravarEstado(QStringLiteral("rede.xml"), dados);
    return responder(ses, simples(ses, 12000, QStringLiteral("Rede Configurada com Sucesso")));
}

QByteArray EmuladorSAT::ConsultarNumeroSessao(int ses, const QByteArray &cod, int consultada)
{
    EMU_INICIO("ConsultarNumeroSessao", QByteArray::number(ses), cod, QByteArray::number(consultada))
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 11001, QStringLiteral("Código de ativação inválido")), false);
    // With `sessaoInexistente` set, stored sessions are reported as unknown too, which lets a
    // client's handling of a lost answer be tried.
    const QByteArray guardada = m_config.sessaoInexistente ? QByteArray() : lerEstado(QStringLiteral("sessoes/%1.txt").arg(consultada));
    if (guardada.isEmpty())
        return responder(ses, simples(ses, 11003, QStringLiteral("Sessão não existe")), false);
    // The stored answer is already in its charset: play the session fault on it as it is.
    if (m_sessaoErradaFeitas < m_config.sessaoErrada) {
        ++m_sessaoErradaFeitas;
        // The number is built from `consultada`, not `ses`, because the stored answer starts with
        // the session it belongs to.
        return QByteArray::number((consultada + 1) % 999999) + guardada.mid(guardada.indexOf('|'));
    }
    // Returned byte for byte, so it carries the number of the session asked about and not of this
    // query.
    return guardada;
}

QByteArray EmuladorSAT::ConsultarSAT(int ses)
{
    EMU_INICIO("ConsultarSAT", QByteArray::number(ses))
    const QString fixa = recusa(QStringLiteral("ConsultarSAT"));
    // This command takes no activation code, so a configured refusal is its one failure.
    if (!fixa.isEmpty())
        return responder(ses, simples(ses, fixa.toInt(), QStringLiteral("SAT em processamento. Tente novamente.")));
    return responder(ses, QString::number(ses) + QStringLiteral("|08000|SAT em operação||"));
}

QByteArray EmuladorSAT::ConsultarStatusOperacional(int ses, const QByteArray &cod)
{
    EMU_INICIO("ConsultarStatusOperacional", QByteArray::number(ses), cod)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 10001, QStringLiteral("Código de ativação inválido")));
    const QString ts = agora();
    const int ultimo = lerEstado(QStringLiteral("nCFe")).toInt();
    // Clients read these 28 fields by position, so their order and the empty ones matter.
    QStringList campos{QString::number(ses),
                       QStringLiteral("10000"),
                       QStringLiteral("Resposta com Sucesso."),
                       QString(),
                       QString(),
                       m_config.numeroSerie,
                       QStringLiteral("DHCP"),
                       QStringLiteral("192.168.0.50"),
                       QStringLiteral("00:11:22:33:44:55"),
                       QStringLiteral("255.255.255.0"),
                       QStringLiteral("192.168.0.1"),
                       QStringLiteral("8.8.8.8"),
                       QStringLiteral("8.8.4.4"),
                       QStringLiteral("CONECTADO"),
                       QStringLiteral("ALTO"),
                       QStringLiteral("2 GB"),
                       QStringLiteral("12 MB"),
                       ts,
                       QStringLiteral("01.00.00"),
                       QStringLiteral("0.08"),
                       QString::number(ultimo).rightJustified(6, QLatin1Char('0')),
                       QStringLiteral("000001"),
                       QString::number(ultimo).rightJustified(6, QLatin1Char('0')),
                       ts,
                       ts,
                       QStringLiteral("20230101"),
                       QStringLiteral("20280101"),
                       QStringLiteral("0")};
    // Index 22 is the second copy of the last document number. Dropping it leaves 27 fields and
    // moves the later ones one place to the left.
    if (m_config.status27)
        campos.removeAt(22);
    return responder(ses, campos.join(QLatin1Char('|')));
}

QByteArray EmuladorSAT::EnviarDadosVenda(int ses, const QByteArray &cod, const QByteArray &dados)
{
    EMU_INICIO("EnviarDadosVenda", QByteArray::number(ses), cod, dados)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 6001, QStringLiteral("0000|Código de ativação inválido")));
    const QString fixa = recusa(QStringLiteral("EnviarDadosVenda"));
    if (!fixa.isEmpty())
        return responder(ses, simples(ses, fixa.toInt(), QStringLiteral("1999|Rejeição: erro de validação do conteúdo")));
    // The next number is only looked up here, so a refused sale leaves no gap: with 41 stored, the
    // document is built as 42 and the file still says 41.
    const DadosEmissao d = emissao(lerEstado(QStringLiteral("nCFe")).toInt() + 1, relogioDeParede(agora()));
    const DocumentoEmitido doc = emitirVenda(dados, d, assinador());
    if (!doc.codigoErro.isEmpty())
        return responder(ses, simples(ses, 6010, doc.codigoErro + QLatin1Char('|') + doc.mensagem));
    // The number becomes used only now that the document exists. The lock held since the start
    // ensures it is the one given to emissao.
    contador(QStringLiteral("nCFe"), 1);
    // The XML and key are what CancelarUltimaVenda later reads, so each sale replaces the previous
    // one as the one that can be cancelled.
    gravarEstado(QStringLiteral("ultimaVenda.xml"), doc.xml);
    gravarEstado(QStringLiteral("ultimaVenda.chave"), doc.chave.toLatin1());
    const QString resposta = QString::number(ses) + QStringLiteral("|06000|0000|Emitido com sucesso + conteúdo notas.|||")
                             + QString::fromLatin1(doc.xml.toBase64()) + QLatin1Char('|') + doc.timestamp + QStringLiteral("|CFe")
                             + doc.chave + QLatin1Char('|') + doc.vCFe + QLatin1Char('|') + doc.documentoDestinatario
                             + QLatin1Char('|') + doc.assinaturaQRCODE;
    const QByteArray bytes = responder(ses, resposta);
    // Taken from the stored session, as in the cancellation, so that ConsultarUltimaSessaoFiscal
    // returns the true session number.
    gravarEstado(QStringLiteral("ultimaFiscal.txt"), lerEstado(QStringLiteral("sessoes/%1.txt").arg(ses)));
    return bytes;
}

QByteArray EmuladorSAT::ExtrairLogs(int ses, const QByteArray &cod)
{
    EMU_INICIO("ExtrairLogs", QByteArray::number(ses), cod)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 15001, QStringLiteral("Código de ativação inválido")));
    // Before the first document there is no counter file, and the number in the second line is
    // blank.
    const QByteArray log = agora().toLatin1() + " EMULADOR: equipamento em operacao\r\n" + agora().toLatin1()
                           + " EMULADOR: ultimo CFe " + lerEstado(QStringLiteral("nCFe")) + "\r\n";
    // Base64 keeps the log's line breaks out of the pipe-separated answer.
    return responder(ses, QString::number(ses) + QStringLiteral("|15000|Transferência completa|||") + QString::fromLatin1(log.toBase64()));
}

QByteArray EmuladorSAT::TesteFimAFim(int ses, const QByteArray &cod, const QByteArray &dados)
{
    EMU_INICIO("TesteFimAFim", QByteArray::number(ses), cod, dados)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 9001, QStringLiteral("Código de ativação inválido")));
    // Number 0 and no write to the counter or last sale: a test consumes no number and does not
    // change which sale can be cancelled.
    const DadosEmissao d = emissao(0, relogioDeParede(agora()));
    const DocumentoEmitido doc = emitirVenda(dados, d, assinador());
    if (!doc.codigoErro.isEmpty())
        return responder(ses, simples(ses, 9002, doc.mensagem));
    return responder(ses, QString::number(ses) + QStringLiteral("|09000|Emitido com sucesso em modo de teste|||")
                              + QString::fromLatin1(doc.xml.toBase64()) + QLatin1Char('|') + doc.timestamp + QStringLiteral("|000000|CFe")
                              + doc.chave);
}

QByteArray EmuladorSAT::TrocarCodigoDeAtivacao(int ses, const QByteArray &cod, int opcao, const QByteArray &novo,
                                               const QByteArray &confNovo)
{
    EMU_INICIO("TrocarCodigoDeAtivacao", QByteArray::number(ses), cod, QByteArray::number(opcao), novo, confNovo)
    const QString esperado = opcao == 2 ? m_config.codigoEmergencia : m_config.codigoAtivacao;
    // Option 2 authorises the change with the emergency code; any other option takes the current
    // activation code.
    if (QString::fromUtf8(cod) != esperado)
        return responder(ses, simples(ses, opcao == 2 ? 18002 : 18001, QStringLiteral("Código de ativação inválido")));
    // The new code has to be given twice alike and be at least 8 bytes long, the same minimum as
    // in AtivarSAT.
    if (novo != confNovo || novo.size() < 8)
        return responder(ses, simples(ses, 18003, QStringLiteral("Novo código de ativação inválido")));
    // Memory makes the new code valid from the next command on; the file lets configurar find it
    // again after a restart.
    m_config.codigoAtivacao = QString::fromUtf8(novo);
    gravarEstado(QStringLiteral("codigoAtivacao.txt"), novo);
    return responder(ses, simples(ses, 18000, QStringLiteral("Código de ativação alterado com sucesso")));
}

QByteArray EmuladorSAT::ConsultarUltimaSessaoFiscal(int ses, const QByteArray &cod)
{
    EMU_INICIO("ConsultarUltimaSessaoFiscal", QByteArray::number(ses), cod)
    if (!codigoValido(cod))
        return responder(ses, simples(ses, 19001, QStringLiteral("Código de ativação inválido")), false);
    // Written only by sales and cancellations that succeeded, so refusals, tests and queries do
    // not displace it.
    const QByteArray ultima = lerEstado(QStringLiteral("ultimaFiscal.txt"));
    if (ultima.isEmpty())
        return responder(ses, simples(ses, 19003, QStringLiteral("Nenhuma sessão fiscal encontrada")), false);
    // Returned as stored, with the session number of the original command. It bypasses responder,
    // so it is neither encoded again nor given a false session number.
    return ultima;
}
