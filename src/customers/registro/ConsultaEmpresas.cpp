/*
 * Asks the "companies" service for one CNPJ and flattens the nested answer into this object's own
 * fields.
 */
#include "customers/registro/ConsultaEmpresas.h"

#include "customers/registro/ClienteConsultas.h"
#include "customers/registro/DocumentoConsulta.h"
#include "customers/registro/TRoot.h"

using namespace Qt::StringLiterals;

namespace kivo {

void ConsultaEmpresas::ConsultarCNPJ(const ClienteConsultas &cliente, const QString &cnpj)
{
    // The object is cleared before anything can throw, and the answer is built in `r` and assigned
    // at the end, so a failed look-up leaves no half-filled company.
    limpa();
    const QString numero = DocumentoConsulta::cnpjParaConsulta(cnpj);
    const TRoot root = TRoot::deJson(cliente.pedeJson(cliente.configuracao().baseEmpresas,
                                                      u"companies/"_s + numero + u"?sintegra_max_age=30"_s,
                                                      cliente.configuracao().chaveApi));
    ConsultaEmpresas r;
    r.Cnpj = root.TaxId;
    r.RazaoSocial = root.Name;
    r.Fantasia = root.Alias;
    r.IE = u"ISENTO"_s;
    // Each registration overwrites the one before, so the last in the list stays; with an empty
    // list "ISENTO" remains.
    for (const TRoot::TRegistrations &registro : root.Sintegra.Registrations)
        r.IE = registro.Number;
    r.CNAE = root.PrimaryActivity.Code;
    r.Endereco = root.Address.Street;
    r.Numero = root.Address.Number;
    r.Bairro = root.Address.Neighborhood;
    r.Ibge = root.Address.CityIbge;
    r.Cidade = root.Address.City;
    r.UF = root.Address.State;
    r.CEP = root.Address.Zip;
    r.Email = root.Email;
    r.Telefone = root.Phone;
    *this = r;
}

}  // namespace kivo
