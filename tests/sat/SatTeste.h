#pragma once

#include "sat/TNexoSAT.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kivo::teste {

inline const QByteArray codigoAtivacao = "Segredo-Ativacao-7391";
inline const QByteArray assinaturaAC = "ASSINATURA-AC-SECRETA-0042";

// A sale as the application sends it: one item of 2 x 10.255 (rounded: 20.51) paid with 50.00.
QString vendaFixture(const QString &cnpjEmitente = QStringLiteral("11111111111111"));

// The emulator's settings in a temporary folder: its state folder, the activation code above and
// the extra INI lines given (faults, fixed clock...).
class AmbienteSAT {
public:
    explicit AmbienteSAT(const QStringList &extras = {});
    ~AmbienteSAT();

    QString pasta() const { return m_dir.path(); }
    QString ini() const { return m_dir.filePath(QStringLiteral("emulador.ini")); }
    QString log() const { return m_dir.filePath(QStringLiteral("sat.log")); }
    // Rewrites the settings and has the loaded emulator read them (its state is wiped).
    void configurar(const QStringList &extras, const QString &biblioteca = QString());
    // "Name|count|args..." of the emulator's last call.
    QByteArray ultimaChamada(const QString &biblioteca = QString()) const;
    int cargas(const QString &biblioteca = QString()) const;
    // Every file under the folder whose bytes contain the text.
    QStringList arquivosCom(const QByteArray &texto) const;

private:
    void *abrir(const QString &biblioteca) const;

    QTemporaryDir m_dir;
};

// A driver on the emulator library with the folders of the environment, sale files saved by CNPJ,
// year and month, activation code and signature from the events.
void prepararDriver(TNexoSAT &sat, const AmbienteSAT &ambiente, const QString &biblioteca = QString());

}  // namespace kivo::teste
