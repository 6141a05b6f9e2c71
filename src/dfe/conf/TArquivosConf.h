#pragma once

#include "dfe/conf/TDownloadConf.h"
#include "dfe/conf/TOrdenacaoPath.h"
#include "dfe/tabelas/TpEvento.h"

#include <QDateTime>
#include <QString>

namespace kivo {

class IniFile;
class LeitorIni;
class TConfiguracoes;

// Files and folders of a fiscal component: where documents are saved (by CNPJ, state registration,
// model, date and kind, in the order of OrdenacaoPath), where the schemas lie and which file may
// replace the built-in endpoint table. Folders use "/"; the program folder is the program's writable
// data folder.
class TArquivosConf {
public:
    explicit TArquivosConf(TConfiguracoes *AConfiguracoes);
    virtual ~TArquivosConf();

    // Empty: the data folder + "Docs"; always read with a trailing "/". Defaults are filled only in a
    // tree that has an owner.
    QString PathSalvar() const;
    void setPathSalvar(const QString &valor) { m_pathSalvar = valor; }
    // Empty: the data folder + "Schemas"; trailing "/".
    QString PathSchemas() const;
    void setPathSchemas(const QString &valor) { m_pathSchemas = valor; }
    // Empty: the data folder + WebServices.ResourceName + ".ini".
    QString IniServicos() const;
    void setIniServicos(const QString &valor) { m_iniServicos = valor; }

    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    // Clearing it clears SepararPorDia.
    bool SepararPorMes() const { return m_porMes; }
    void setSepararPorMes(bool valor);
    // Setting it sets SepararPorMes.
    bool SepararPorDia() const { return m_porDia; }
    void setSepararPorDia(bool valor);
    // Filled from the switches on the first GetPath when empty, and kept.
    TOrdenacaoPath OrdenacaoPath;
    TDownloadConf DownloadDFe;

    // The folder for a file, created with its parents. APath empty: PathSalvar. A null Data is now.
    virtual QString GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ = QString(),
                            const QString &IE = QString(), const QDateTime &Data = QDateTime(),
                            const QString &ModeloDescr = QString());
    QString GetPathDownload(const QString &xNome, const QString &CNPJ = QString(), const QString &IE = QString(),
                            const QDateTime &Data = QDateTime());
    QString GetPathDownloadEvento(TTpEvento tipoEvento, const QString &xNome, const QString &CNPJ = QString(),
                                  const QString &IE = QString(), const QDateTime &Data = QDateTime());

    virtual void Assign(const TArquivosConf &DeArquivosConf);
    virtual void GravarIni(IniFile &AIni) const;
    virtual void LerIni(const LeitorIni &AIni);

protected:
    // The folder with one more part, created.
    static QString comSubpasta(const QString &pasta, const QString &parte);
    static void criarPasta(const QString &pasta);

    TConfiguracoes *fpConfiguracoes;

private:
    QString pastaPadrao(const QString &nome) const;
    QString baseDownload();

    mutable QString m_pathSalvar;
    mutable QString m_pathSchemas;
    mutable QString m_iniServicos;
    bool m_porMes = false;
    bool m_porDia = false;
};

}  // namespace kivo
