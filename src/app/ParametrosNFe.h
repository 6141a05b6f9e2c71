#pragma once

#include <QString>
#include <QVariantMap>

namespace kivo {

// The NF-e and NFC-e settings of the company's parameter row (VENDAS_PARAMETROS), read into plain
// values as the row holds them: choices and numbers stay texts (empty for NULL), so that whoever
// applies them can tell an empty column from a 0 and name the column of a value that is no valid
// choice. The certificate password, the proxy password and the CSC are secrets: nothing prints or
// logs this struct.
struct ParametrosNFe {
    QString formatoAlerta;  // FORMATOALERTA
    QString versaoNFe;      // VERSAONFE: ordinal of the layout version
    QString versaoQRCode;   // VERSAOQRCODE
    QString idToken;        // IDTOKEN: the CSC's id
    QString token;          // TOKEN: the CSC (secret)
    QString tipoEmissao;    // TIPO_EMISSAO: provider preset
    QString cryptLib;       // CRYPTLIB
    QString httpLib;        // HTTPLIB
    QString xmlSign;        // XMLSIGN
    QString sslTipo;        // SSL_TIPO
    QString senhaCertificado;    // SENHACERTIFICADO (secret)
    QString caminhoCertificado;  // CAMINHO_CERTIFICADO
    QString numeroSerieCertificado;  // NUMEROSERIECERTFICADO
    QString uf;             // UF
    QString ambiente;       // AMBIENTE: 0 production, 1 homologation
    bool visualizar = false;   // VISUALIZAR
    bool salvarSoap = false;   // SALVARSOAP
    bool ajustarAuto = false;  // AJUSTARAUTO
    QString aguardar;       // AGUARDAR: seconds below 1000, else ms
    QString tentativas;     // TENTATIVAS
    QString intervalo;      // INTERVALO: ms above 999, else seconds
    QString proxyHost, proxyPorta, proxyUsuario;
    QString proxySenha;     // PROXY_SENHA (secret)
    bool literal = false;   // LITERAL
    // Folders of the NFC-e and of the NF-e.
    QString pathSalvar, pathSchemas, pathNFe, pathInuti, pathEvento, pathPdf;
    QString pathSalvarNFe, pathSchemasNFe, pathEnviadaNFe, pathInutiNFe, pathEventoNFe, pathPdfNFe;
    QString logomarca;      // LOGOMARCA: logo file of the printouts

    static ParametrosNFe deLinha(const QVariantMap &linha);
};

}  // namespace kivo
