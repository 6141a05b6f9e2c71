/*
 * Decides where documents, schemas, downloads and events are kept, and saves and loads those
 * choices in an INI section. GetPath is the centre: it starts from a base folder, adds one
 * subfolder per entry of OrdenacaoPath and creates the result on disk; both download methods
 * prepare a base and hand it over. Blank paths get their defaults on first read, through the owner
 * of the settings, and keep them from then on. GravarIni and LerIni use the same keys, so a key
 * changed in one must change in the other.
 */
#include "dfe/conf/TArquivosConf.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/conf/TDonoConfiguracoes.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "dfe/validacao/Validacoes.h"
#include "platform/Clock.h"
#include "platform/ini/IniFile.h"
#include "platform/system/SystemInfo.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// An empty path stays empty; adding the slash would turn it into the root folder "/".
QString comBarraConf(const QString &pasta)
{
    const QString limpa = pasta.trimmed();
    if (limpa.isEmpty() || limpa.endsWith(u'/'))
        return limpa;
    return limpa + u'/';
}

QString somenteLetrasEDigitos(const QString &texto)
{
    QString resultado;
    for (QChar c : texto) {
        if (c.isLetterOrNumber())
            resultado.append(c);
    }
    return resultado;
}

}  // namespace

TArquivosConf::TArquivosConf(TConfiguracoes *AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

TArquivosConf::~TArquivosConf() = default;

QString TArquivosConf::pastaPadrao(const QString &nome) const
{
    return comBarraConf(SystemInfo::dataDir()) + nome;
}

// A const getter that writes: the default and the closing slash are stored in the member, so later
// reads see the same path. Without an owner, a blank path stays blank.
QString TArquivosConf::PathSalvar() const
{
    if (m_pathSalvar.trimmed().isEmpty() && fpConfiguracoes->Owner() != nullptr)
        m_pathSalvar = pastaPadrao(u"Docs"_s);
    m_pathSalvar = comBarraConf(m_pathSalvar);
    return m_pathSalvar;
}

QString TArquivosConf::PathSchemas() const
{
    if (m_pathSchemas.trimmed().isEmpty() && fpConfiguracoes->Owner() != nullptr)
        m_pathSchemas = SystemInfo::schemasNFeDir();
    m_pathSchemas = comBarraConf(m_pathSchemas);
    return m_pathSchemas;
}

QString TArquivosConf::IniServicos() const
{
    // The default is named after ResourceName as it is on this first read; a later change of
    // ResourceName does not alter the stored path. This is a file, so no slash is added.
    if (m_iniServicos.trimmed().isEmpty() && fpConfiguracoes->Owner() != nullptr)
        m_iniServicos = pastaPadrao(fpConfiguracoes->WebServices().ResourceName + u".ini"_s);
    return m_iniServicos;
}

// Together with setSepararPorDia this keeps one rule: separation by day implies separation by
// month. Turning months off turns days off, and turning days on turns months on.
void TArquivosConf::setSepararPorMes(bool valor)
{
    m_porMes = valor;
    if (!valor)
        m_porDia = false;
}

void TArquivosConf::setSepararPorDia(bool valor)
{
    m_porDia = valor;
    if (valor)
        m_porMes = true;
}

// The result has no closing slash: "a" and "b" give "a/b". The next call adds the slash it needs.
QString TArquivosConf::comSubpasta(const QString &pasta, const QString &parte)
{
    return comBarraConf(pasta) + parte;
}

void TArquivosConf::criarPasta(const QString &pasta)
{
    // mkpath creates the missing parents and also succeeds when the folder already exists, so
    // repeated calls are fine.
    if (!pasta.isEmpty() && !QDir().mkpath(pasta))
        throw ENexoDFeException(u"Não foi possível criar a pasta "_s + pasta);
}

// Builds the path and creates it, so a call has an effect on disk and raises ENexoDFeException
// when the folder cannot be made. A blank APath means PathSalvar().
QString TArquivosConf::GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ, const QString &IE,
                               const QDateTime &Data, const QString &ModeloDescr)
{
    QString pasta = APath.trimmed().isEmpty() ? PathSalvar() : APath.trimmed();

    // The default order comes from the switches only while the list is empty, and then stays in
    // OrdenacaoPath for later calls. A list that already has entries is used as it stands.
    if (OrdenacaoPath.Count() == 0) {
        if (SepararPorCNPJ)
            OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opCNPJ;
        if (SepararPorIE)
            OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opIE;
        if (SepararPorModelo)
            OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opModelo;
        // One entry covers year, month and day; the opData branch below reads the three switches
        // again to choose the levels.
        if (SepararPorAno || m_porMes || m_porDia)
            OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opData;
        if (AdicionarLiteral)
            OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opLiteral;
    }

    TDonoConfiguracoes *dono = fpConfiguracoes->Owner();
    for (int i = 0; i < OrdenacaoPath.Count(); ++i) {
        switch (OrdenacaoPath.Items(i).Item) {
        case TTagOrdenacaoPath::opCNPJ: {
            QString digitos = SomenteNumerosELetras(CNPJ);
            // Without a CNPJ from the caller, the one of the certificate is used, provided there
            // is an SSL object. If that is empty too, the level is left out.
            if (digitos.isEmpty()) {
                if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
                    digitos = SomenteNumerosELetras(ssl->CertCNPJ());
            }
            if (!digitos.isEmpty())
                pasta = comSubpasta(pasta, digitos);
            break;
        }
        case TTagOrdenacaoPath::opModelo: {
            QString modelo = ModeloDescr;
            if (modelo.isEmpty() && dono != nullptr)
                modelo = dono->GetNomeModeloDFe();
            pasta = comSubpasta(pasta, modelo);
            break;
        }
        case TTagOrdenacaoPath::opData: {
            // A missing or invalid date falls back to today, so the folder then depends on the day
            // of the call.
            const QDate dia = Data.isValid() ? Data.date() : Clock::today();
            if (SepararPorAno)
                pasta = comSubpasta(pasta, dia.toString(u"yyyy"_s));
            // For 5 March 2024 with all three levels the path gets "2024/03/05". Without the year
            // level the month carries it, giving "202403/05", so that months of different years do
            // not share a folder.
            if (m_porMes)
                pasta = comSubpasta(pasta, dia.toString(SepararPorAno ? u"MM"_s : u"yyyyMM"_s));
            if (m_porMes && m_porDia)
                pasta = comSubpasta(pasta, dia.toString(u"dd"_s));
            break;
        }
        case TTagOrdenacaoPath::opLiteral:
            // A path that already ends in the literal does not get it a second time.
            if (!ALiteral.isEmpty() && !pasta.endsWith(ALiteral))
                pasta = comSubpasta(pasta, ALiteral);
            break;
        case TTagOrdenacaoPath::opIE: {
            const QString digitos = SomenteNumeros(IE);
            if (!digitos.isEmpty())
                pasta = comSubpasta(pasta, digitos);
            break;
        }
        case TTagOrdenacaoPath::opNenhum:
            break;
        }
    }
    criarPasta(pasta);
    return pasta;
}

// Stores PathSalvar() in the download settings when they are blank, so from then on the download
// folder no longer follows a change of PathSalvar.
QString TArquivosConf::baseDownload()
{
    if (DownloadDFe.PathDownload.trimmed().isEmpty())
        DownloadDFe.PathDownload = PathSalvar();
    QString base = DownloadDFe.PathDownload;
    return base;
}

QString TArquivosConf::GetPathDownload(const QString &xNome, const QString &CNPJ, const QString &IE, const QDateTime &Data)
{
    QString base = baseDownload();
    // Only letters and digits survive, which keeps slashes and other signs out of the folder name:
    // "Loja A/B" becomes "LojaAB". A name with none of them adds no level.
    const QString nome = somenteLetrasEDigitos(xNome);
    if (DownloadDFe.SepararPorNome && !nome.isEmpty())
        base = comSubpasta(base, nome);
    return GetPath(base, u"Down"_s, CNPJ, IE, Data);
}

QString TArquivosConf::GetPathDownloadEvento(TTpEvento tipoEvento, const QString &xNome, const QString &CNPJ,
                                             const QString &IE, const QDateTime &Data)
{
    QString base = baseDownload();
    const QString nome = somenteLetrasEDigitos(xNome);
    if (DownloadDFe.SepararPorNome && !nome.isEmpty())
        base = comSubpasta(base, nome);
    QString pasta = GetPath(base, u"Evento"_s, CNPJ, IE, Data);
    if (AdicionarLiteral) {
        // The event folder goes below the path GetPath has already created, so it needs a
        // criarPasta of its own.
        pasta = comSubpasta(pasta, TpEventoParaNome(tipoEvento));
        criarPasta(pasta);
    }
    return pasta;
}

// Paths are read through the getters of the source, so its blank ones are resolved with its own
// owner before they are copied. fpConfiguracoes is not copied: this object stays with its own
// settings.
void TArquivosConf::Assign(const TArquivosConf &DeArquivosConf)
{
    m_pathSalvar = DeArquivosConf.PathSalvar();
    m_pathSchemas = DeArquivosConf.PathSchemas();
    m_iniServicos = DeArquivosConf.IniServicos();
    Salvar = DeArquivosConf.Salvar;
    AdicionarLiteral = DeArquivosConf.AdicionarLiteral;
    SepararPorCNPJ = DeArquivosConf.SepararPorCNPJ;
    SepararPorIE = DeArquivosConf.SepararPorIE;
    SepararPorModelo = DeArquivosConf.SepararPorModelo;
    SepararPorAno = DeArquivosConf.SepararPorAno;
    setSepararPorMes(DeArquivosConf.SepararPorMes());
    setSepararPorDia(DeArquivosConf.SepararPorDia());
    DownloadDFe.Assign(DeArquivosConf.DownloadDFe);
    OrdenacaoPath.Assign(DeArquivosConf.OrdenacaoPath);
}

// Writes the resolved paths, defaults included, and not the blanks. An empty section name writes
// nothing. OrdenacaoPath is not saved.
void TArquivosConf::GravarIni(IniFile &AIni) const
{
    const QString secao = fpConfiguracoes->SessaoIni();
    if (secao.isEmpty())
        return;
    AIni.writeString(secao, u"PathSalvar"_s, PathSalvar());
    AIni.writeString(secao, u"PathSchemas"_s, PathSchemas());
    AIni.writeString(secao, u"IniServicos"_s, IniServicos());
    AIni.writeBool(secao, u"SalvarArq"_s, Salvar);
    AIni.writeBool(secao, u"AdicionarLiteral"_s, AdicionarLiteral);
    AIni.writeBool(secao, u"SepararPorCNPJ"_s, SepararPorCNPJ);
    AIni.writeBool(secao, u"SepararPorIE"_s, SepararPorIE);
    AIni.writeBool(secao, u"SepararPorModelo"_s, SepararPorModelo);
    AIni.writeBool(secao, u"SepararPorAno"_s, SepararPorAno);
    AIni.writeBool(secao, u"SepararPorMes"_s, m_porMes);
    AIni.writeBool(secao, u"SepararPorDia"_s, m_porDia);
    AIni.writeString(secao, u"Download.PathDownload"_s, DownloadDFe.PathDownload);
    AIni.writeBool(secao, u"Download.SepararPorNome"_s, DownloadDFe.SepararPorNome);
}

// The current value is the default of each read, so a key absent from the file leaves its setting
// as it was.
void TArquivosConf::LerIni(const LeitorIni &AIni)
{
    const QString secao = fpConfiguracoes->SessaoIni();
    if (secao.isEmpty())
        return;
    m_pathSalvar = AIni.texto(secao, u"PathSalvar"_s, PathSalvar());
    m_pathSchemas = AIni.texto(secao, u"PathSchemas"_s, PathSchemas());
    m_iniServicos = AIni.texto(secao, u"IniServicos"_s, IniServicos());
    Salvar = AIni.logico(secao, u"SalvarArq"_s, Salvar);
    AdicionarLiteral = AIni.logico(secao, u"AdicionarLiteral"_s, AdicionarLiteral);
    SepararPorCNPJ = AIni.logico(secao, u"SepararPorCNPJ"_s, SepararPorCNPJ);
    SepararPorIE = AIni.logico(secao, u"SepararPorIE"_s, SepararPorIE);
    SepararPorModelo = AIni.logico(secao, u"SepararPorModelo"_s, SepararPorModelo);
    SepararPorAno = AIni.logico(secao, u"SepararPorAno"_s, SepararPorAno);
    // Month goes before day: a file with SepararPorMes off and SepararPorDia on ends with both on.
    // In reverse order, turning months off would clear the day just read.
    setSepararPorMes(AIni.logico(secao, u"SepararPorMes"_s, m_porMes));
    setSepararPorDia(AIni.logico(secao, u"SepararPorDia"_s, m_porDia));
    DownloadDFe.PathDownload = AIni.texto(secao, u"Download.PathDownload"_s, DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome = AIni.logico(secao, u"Download.SepararPorNome"_s, DownloadDFe.SepararPorNome);
}

}  // namespace kivo
