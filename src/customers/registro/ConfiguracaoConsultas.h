#pragma once

#include <QString>

namespace kivo {

class IniFile;

// Where the company-registry and postal-code services are and the keys they take: settings of
// Config.ini, section [CONSULTAS]. Nothing is built in: a service without its base address is
// not asked. The keys go only into request headers, never into an address, a message or a log.
struct ConfiguracaoConsultas {
    QString baseEscritorio;  // URL_CNPJ: the "office" service, up to and including its first path segment
    QString baseEmpresas;    // URL_EMPRESAS: the "companies" service
    QString baseCep;         // URL_CEP: the postal-code service
    QString chaveApi;        // CHAVE_API: the registry services' key (both use the same)
    QString chaveCep;        // CHAVE_CEP: the postal-code service's access key
    QString arquivoCA;       // CA: PEM file of the authorities to trust instead of the system's
    int tempoLimiteMs = 15000;  // TEMPO_LIMITE: the whole request, in ms

    static ConfiguracaoConsultas deIni(const IniFile &ini);
    // Config.ini of the program folder.
    static ConfiguracaoConsultas daPasta(const QString &pastaPrograma);
};

}  // namespace kivo
