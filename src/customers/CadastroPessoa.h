#pragma once

#include "customers/ContatoPessoa.h"
#include "customers/ResumoCredito.h"
#include "customers/registro/TNexoCEP.h"

#include <QList>
#include <QString>

namespace kivo {

class DatasetBase;
class Dataset;
class DialogService;
class TCnpj;
class TDados;
struct DadosEmpresa;

// The rules of the person form (`Ttela_cadastro_pessoa`), on the row being edited in
// Dados.qryPessoas: the checks of a save, the saving of the person with its contacts, the
// filling from the company registry and the postal-code service, the person's receivables and
// the credit summary.
class CadastroPessoa {
public:
    enum class FiltroFinanceiro { EmAberto, Quitadas, Todas };

    CadastroPessoa(TDados &dados, DialogService &dialogos);

    static bool ehJuridica(const QString &tipo);
    // The input mask of the CPF/CNPJ box by type, its literals kept in the text.
    static QString mascaraDocumento(const QString &tipo);
    // Upper case by the rules of the Brazilian locale, accented letters included.
    static QString maiusculas(const QString &texto);
    // The digits of a CPF/CNPJ (letters too, for an alphanumeric CNPJ), whatever its mask.
    static QString chaveDocumento(const QString &documento);
    // "000.000.000-00", "00.000.000/0000-00" or any other way of writing zeros: the document
    // of an unidentified person, which no check applies to.
    static bool documentoNulo(const QString &documento);

    // The validation of a save (after the duplicate checks): the CPF of a physical person, the
    // CNPJ and the state registration (of the row's state) of a legal person. The validator's
    // reason, or the empty text when the numbers are accepted. An IE that is empty or "0" is
    // not checked.
    static QString validaDocumentos(const QString &tipo, const QString &documento, const QString &ie,
                                    const QString &uf);

    // Another person (codigo different) whose name is `razao`.
    bool existeMesmoNome(int codigo, const QString &razao);
    // The name of another person whose CPF/CNPJ has the same digits, however either is masked;
    // empty when there is none.
    QString pessoaMesmoDocumento(int codigo, const QString &documento);

    // Steps 4 to 8 of "GRAVAR" on the current row of `pessoa`: same name (asks), same document
    // (refused when the company blocks it, asked otherwise), type, document, validation. Shows
    // the messages and answers whether the save may go on.
    bool confirmaGravacao(DatasetBase &pessoa, const DadosEmpresa &empresa);

    // Writes the contacts and posts the person in one transaction: all of it lands, or nothing
    // and the row stays in editing. A new contact takes the person's code; written contacts get
    // their keys back in `contatos`, deleted ones leave the list.
    void grava(DatasetBase &pessoa, QList<ContatoPessoa> &contatos);

    QList<ContatoPessoa> contatos(int pessoa);

    // The code of the city of that name and state in CIDADE, compared in upper case and, when
    // no name matches as written, without accents; 0 when there is none.
    int codigoCidade(const QString &municipio, const QString &uf);
    // Fills the address of the row from a postal-code answer: the texts in upper case and
    // CODMUN from CIDADE, NULL when the city is not there (the save then asks for it).
    void aplicaEndereco(DatasetBase &pessoa, const TNexoCEP::Endereco &endereco);
    // Fills the row from a company look-up (the caller made sure Cnpj is not empty).
    void aplicaEmpresa(DatasetBase &pessoa, const TCnpj &empresa);

    // The person's receivables, newest first, for the financial page's grid.
    void abreFinanceiro(Dataset &receber, int pessoa, FiltroFinanceiro filtro);
    static ResumoCredito resumo(const DatasetBase &receber, const Decimal &limite);

private:
    void gravaContatosEPessoa(DatasetBase &pessoa, QList<ContatoPessoa> &contatos);

    TDados &m_dados;
    DialogService &m_dialogos;
};

}  // namespace kivo
