#pragma once

#include <QString>

namespace kivo {

class Connection;
class DatasetBase;

// The SMTP account of the company's parameter row (VENDAS_PARAMETROS), for the mailers.
struct TEmail {
    QString usuario;
    QString Senha;  // plain: deciphered from EMAILSENHA
    QString servidor;
    QString porta;
    bool SSL = false;
    bool TLS = false;

    // Fills the account from the current row of a parameter dataset. SSL and TLS become true
    // when EMAILSSL / EMAILTLS is "S" and are left as they were otherwise. Throws
    // ConversionError when the stored password is not a cipher text.
    void GetEmail(const DatasetBase &parametros);
    // The same from the company's row, read here (no row: empty texts).
    void GetEmail(Connection &connection, qint64 empresa);
};

}  // namespace kivo
