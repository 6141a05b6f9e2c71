/*
 * Looks a company up by CNPJ and copies the answer into the public `Pessoa`, where callers read it
 * after BuscaCNPJ(). The constructor used decides where the settings come from, and configuracao()
 * applies that choice at each look-up.
 */
#include "customers/TDMRotinas.h"

#include "customers/registro/ClienteConsultas.h"
#include "customers/registro/TCnpj.h"

#include <utility>

namespace kivo {

TDMRotinas::TDMRotinas(QString pastaPrograma, QObject *parent)
    : QObject(parent), m_pastaPrograma(std::move(pastaPrograma)), m_daPasta(true)
{
    setObjectName(QStringLiteral("DMRotinas"));
}

TDMRotinas::TDMRotinas(ConfiguracaoConsultas consultas, QObject *parent)
    : QObject(parent), m_consultas(std::move(consultas))
{
    setObjectName(QStringLiteral("DMRotinas"));
}

ConfiguracaoConsultas TDMRotinas::configuracao() const
{
    // With a folder, Config.ini is read again on each call, so an edited address or key counts
    // without a restart.
    return m_daPasta ? ConfiguracaoConsultas::daPasta(m_pastaPrograma) : m_consultas;
}

void TDMRotinas::BuscaCNPJ(const QString &cnpj)
{
    Pessoa = TPessoa();
    TCnpj empresa;
    // An exception here skips the copying below, so `Pessoa` stays empty.
    empresa.BuscaCNPJ(ClienteConsultas(configuracao()), cnpj);
    Pessoa.razao = empresa.RazaoSocial;
    Pessoa.fantasia = empresa.Fantasia;
    Pessoa.logradouro = empresa.Endereco;
    Pessoa.numero = empresa.Numero;
    Pessoa.bairro = empresa.Bairro;
    Pessoa.municipio = empresa.Cidade;
    Pessoa.uf = empresa.UF;
    Pessoa.cep = empresa.CEP;
    Pessoa.email = empresa.Email;
    Pessoa.complemento = empresa.Complemento;
}

}  // namespace kivo
