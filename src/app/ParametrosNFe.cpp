/*
 * Turns one database row, given as a map from column name to value, into a filled settings struct,
 * one column per field. Most texts lose the blanks at both ends on the way, a few are copied as
 * stored, and the flags become booleans. Nothing is checked or turned into a number here, so a
 * value that is no valid choice passes through unchanged as text.
 */
#include "app/ParametrosNFe.h"

#include "app/LinhaBanco.h"

namespace kivo {

ParametrosNFe ParametrosNFe::deLinha(const QVariantMap &l)
{
    // Trimming makes a padded or carelessly typed value such as " 1 " equal to "1" for whoever
    // compares it later. The lambda holds the row by reference and is used only during this call.
    const auto texto = [&l](const char *coluna) { return LinhaBanco::texto(l, coluna).trimmed(); };
    ParametrosNFe p;
    // Read without trimming, so blanks at either end of the format survive.
    p.formatoAlerta = LinhaBanco::texto(l, "FORMATOALERTA");
    p.versaoNFe = texto("VERSAONFE");
    p.versaoQRCode = texto("VERSAOQRCODE");
    p.idToken = texto("IDTOKEN");
    p.token = LinhaBanco::texto(l, "TOKEN");
    p.tipoEmissao = texto("TIPO_EMISSAO");
    p.cryptLib = texto("CRYPTLIB");
    p.httpLib = texto("HTTPLIB");
    p.xmlSign = texto("XMLSIGN");
    p.sslTipo = texto("SSL_TIPO");
    // A password is kept exactly as typed: blanks may be part of it.
    p.senhaCertificado = LinhaBanco::texto(l, "SENHACERTIFICADO");
    p.caminhoCertificado = texto("CAMINHO_CERTIFICADO");
    p.numeroSerieCertificado = texto("NUMEROSERIECERTFICADO");
    p.uf = texto("UF");
    p.ambiente = texto("AMBIENTE");
    p.visualizar = LinhaBanco::sim(l, "VISUALIZAR");
    p.salvarSoap = LinhaBanco::sim(l, "SALVARSOAP");
    p.ajustarAuto = LinhaBanco::sim(l, "AJUSTARAUTO");
    p.aguardar = texto("AGUARDAR");
    p.tentativas = texto("TENTATIVAS");
    p.intervalo = texto("INTERVALO");
    p.proxyHost = texto("PROXY_HOST");
    p.proxyPorta = texto("PROXY_PORTA");
    p.proxyUsuario = texto("PROXY_USUARIO");
    // Untrimmed for the same reason as the certificate password.
    p.proxySenha = LinhaBanco::texto(l, "PROXY_SENHA");
    p.literal = LinhaBanco::sim(l, "LITERAL");
    p.pathSalvar = texto("PATHSALVAR");
    p.pathSchemas = texto("PATHSCHEMAS");
    p.pathNFe = texto("PATHNFE");
    p.pathInuti = texto("PATHINUTI");
    p.pathEvento = texto("PATHEVENTO");
    p.pathPdf = texto("PATHPDF");
    p.pathSalvarNFe = texto("PATHSALVARNFE");
    p.pathSchemasNFe = texto("PATHSCHEMAS_NFE");
    p.pathEnviadaNFe = texto("PATHENVIADA_NFE");
    p.pathInutiNFe = texto("PATHINUTI_NFE");
    p.pathEventoNFe = texto("PATHEVENTO_NFE");
    p.pathPdfNFe = texto("PATHPDF_NFE");
    p.logomarca = texto("LOGOMARCA");
    return p;
}

}  // namespace kivo
