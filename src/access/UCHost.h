#pragma once

#include <QString>

namespace kivo {

// What the user-access component needs of the program that hosts it. The checkout wires it
// to its data module (vNomeTela) and its end; messages go through the DialogService.
class UCHost {
public:
    virtual ~UCHost() = default;

    // Dados.vNomeTela: "Cancelar" when the login is cancelled.
    virtual void setNomeTela(const QString &nome);
    // Tells the application to end (the login was cancelled or the attempt limit reached);
    // by default QCoreApplication::exit(0).
    virtual void encerraAplicacao();
    // Config.ini of the program folder ([STANDARD USER] LOGIN).
    virtual QString configIniPath() const;
    // The machine's name for the logged-in users table.
    virtual QString nomeComputador() const;
};

}  // namespace kivo
