#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class AssinadorSAT;

// What the device knows when it signs a document.
struct DadosEmissao {
    QString cnpjSoftwareHouse;
    QString cnpjEmitente;
    QString ieEmitente;
    QString razaoSocial;
    QString numeroSerie;  // 9 digits
    int cUF = 35;
    int nCFe = 1;
    QDateTime momento;
    // The rest of the issuer's registration, which the device fills in: trade name (the company
    // name when empty) and address.
    QString nomeFantasia;
    QString logradouro = QStringLiteral("RUA DO EMULADOR");
    QString numero = QStringLiteral("100");
    QString complemento;
    QString bairro = QStringLiteral("CENTRO");
    QString municipio = QStringLiteral("SAO PAULO");
    QString cep = QStringLiteral("01001000");
};

// A sale or cancellation the device signed, or the reason it refused it.
struct DocumentoEmitido {
    QString codigoErro;  // empty when signed; else the 4-digit error code
    QString mensagem;
    QByteArray xml;  // the signed document, UTF-8 with its declaration
    QString chave;  // 44 digits
    QString vCFe;
    QString documentoDestinatario;
    QString assinaturaQRCODE;
    QString timestamp;  // yyyyMMddhhmmss
};

// Reads the sale data the application sends (libxml2, on its own: not the program's reader, so a
// fault of the program's writer shows here), checks the identities, computes the item values,
// totals and change, and writes the full CF-e, signed by `assinador`.
DocumentoEmitido emitirVenda(const QByteArray &dadosVenda, const DadosEmissao &dados, const AssinadorSAT &assinador);
// The cancellation CF-e of a sale the device signed before.
DocumentoEmitido emitirCancelamento(const QByteArray &dadosCancelamento, const QByteArray &xmlVenda,
                                    const DadosEmissao &dados, const AssinadorSAT &assinador);
// cUF + AAMM + CNPJ + "59" + series + nCFe + cNF and the mod-11 check digit.
QString chaveCFe(int cUF, const QDate &data, const QString &cnpj, const QString &serie, int nCFe, int cNF);
