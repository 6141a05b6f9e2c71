#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/texto/TGerador.h"

#include <QString>

namespace kivo {

// The distribution request (distDFeInt): the documents after the last NSU received, one NSU, or
// one access key.
class TDistDFeInt {
public:
    TDistDFeInt(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg,
                const QString &AtagconsChDFe, const QString &AtagchDFe, bool AGerarcUFAutor);

    TGerador Gerador;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString Chave;

    // Writes into Gerador.ArquivoFormatoXML; true when the writer raised no alert. An NSU that is not
    // a number of up to 15 digits raises ENexoNFeException: it would restart the download from zero.
    bool GerarXML();
    // "yyyymmddhhnnss-con-dist-dfe.xml" of the current time.
    QString ObterNomeArquivo() const;

    // The NSU as a 64-bit number: empty text is 0; false for anything but up to 15 digits.
    static bool LerNSU(const QString &texto, qint64 &nsu);

private:
    QString m_versao;
    QString m_nameSpace;
    QString m_tagGrupoMsg;
    QString m_tagconsChDFe;
    QString m_tagchDFe;
    bool m_gerarcUFAutor;
};

}  // namespace kivo
