/*
 * Checks, fills and saves a person row that the caller holds in editing, reaching its fields by
 * name. A save takes two calls: confirmaGravacao() runs the checks and may ask the user, then
 * grava() writes; grava() repeats none of the checks, so it should follow a true answer. Documents
 * are compared through chaveDocumento(), so their masks do not matter. The filling methods set
 * fields and leave posting to grava(). For the financial page, abreFinanceiro() loads a separate
 * dataset and resumo() adds up what it holds.
 */
#include "customers/CadastroPessoa.h"

#include "app/DadosEmpresa.h"
#include "app/FuncoesTexto.h"
#include "app/TDados.h"
#include "customers/registro/DocumentoConsulta.h"
#include "customers/registro/TCnpj.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/validacao/ValidadorInscricaoEstadual.h"
#include "dfe/validacao/Validacoes.h"
#include "platform/data/Dataset.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/dialogs/DialogService.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString kJuridica = u"JURÍDICA"_s;
const QString kConfirmacao = u"Confirmação"_s;

// Field names are read as Latin-1, so they must be plain literals such as "RAZAO"; the QString
// overload of field() is used elsewhere.
QString texto(const DatasetBase &ds, const char *nome) { return ds.field(QString::fromLatin1(nome)).asString(); }

}  // namespace

CadastroPessoa::CadastroPessoa(TDados &dados, DialogService &dialogos) : m_dados(dados), m_dialogos(dialogos) {}

// The comparison ignores outer blanks but not case or accent: " JURÍDICA " is a legal person,
// while any other text, the empty one included, is handled as a physical person.
bool CadastroPessoa::ehJuridica(const QString &tipo) { return tipo.trimmed() == kJuridica; }

QString CadastroPessoa::mascaraDocumento(const QString &tipo)
{
    // The part after the semicolon is Qt's blank character, shown as "_" where nothing is typed
    // yet; it is no part of the document.
    return ehJuridica(tipo) ? u"99.999.999/9999-99;_"_s : u"999.999.999-99;_"_s;
}

QString CadastroPessoa::maiusculas(const QString &texto) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(texto); }

QString CadastroPessoa::chaveDocumento(const QString &documento) { return SomenteNumerosELetras(documento); }

bool CadastroPessoa::documentoNulo(const QString &documento)
{
    // An empty document is not a null one: "000.000.000-00" gives the key "00000000000", 11 zeros
    // in 11 characters, and answers true, while "" answers false and is left for
    // confirmaGravacao() to refuse.
    const QString chave = chaveDocumento(documento);
    return !chave.isEmpty() && chave.count(u'0') == chave.size();
}

QString CadastroPessoa::validaDocumentos(const QString &tipo, const QString &documento, const QString &ie,
                                         const QString &uf)
{
    // A document of zeros ends the validation here for both types, so the state registration of a
    // legal person is not looked at either.
    if (documentoNulo(documento))
        return {};
    if (!ehJuridica(tipo))
        return ValidadorDocumento::validarCPF(documento.trimmed());
    // The CNPJ comes before the state registration, and its reason is the one reported when both
    // are wrong.
    QString motivo = ValidadorDocumento::validarCNPJ(documento.trimmed());
    if (!motivo.isEmpty())
        return motivo;
    const QString inscricao = ie.trimmed();
    if (inscricao.isEmpty() || inscricao == u"0"_s)
        return {};
    return ValidadorInscricaoEstadual::validar(inscricao, uf.trimmed());
}

bool CadastroPessoa::existeMesmoNome(int codigo, const QString &razao)
{
    // One row is enough to answer, hence FIRST 1. Leaving out the person's own code lets an
    // existing person be saved again without matching itself.
    Query q(m_dados.Conexao, u"SELECT FIRST 1 CODIGO FROM PESSOA WHERE RAZAO = :RAZAO AND CODIGO <> :CODIGO"_s);
    q.setParam(u"RAZAO"_s, razao);
    q.setParam(u"CODIGO"_s, codigo);
    return q.openScalar().isValid();
}

QString CadastroPessoa::pessoaMesmoDocumento(int codigo, const QString &documento)
{
    const QString chave = chaveDocumento(documento);
    // The search below needs the last two characters of the key; a shorter key, the empty one
    // included, is taken as having no duplicate.
    if (chave.size() < 2)
        return {};
    // Every mask ends with the two check digits: only rows ending so are read and compared.
    Query q(m_dados.Conexao, u"SELECT CODIGO, RAZAO, CNPJ FROM PESSOA WHERE CODIGO <> :CODIGO "
                             "AND TRIM(CNPJ) LIKE :FIM ORDER BY CODIGO"_s);
    q.setParam(u"CODIGO"_s, codigo);
    // For "123.456.789-09" the key is "12345678909" and the pattern "%09". The pattern only
    // narrows the rows: the stored text may carry a mask, so the whole keys are compared in the
    // loop.
    q.setParam(u"FIM"_s, u"%"_s + chave.right(2));
    q.open();
    // The first match by CODIGO gives the name. Letter case is ignored, so an alphanumeric CNPJ
    // stored in small letters still matches.
    for (q.first(); !q.eof(); q.next())
        if (chaveDocumento(FieldValue::toString(q.value(u"CNPJ"_s))).compare(chave, Qt::CaseInsensitive) == 0)
            return FieldValue::toString(q.value(u"RAZAO"_s));
    return {};
}

// Goes through the checks in a fixed order and stops at the first refusal, so the user meets one
// obstacle at a time. Questions come before the plain checks: a user may agree to a repeated name
// and still be refused for a missing type.
bool CadastroPessoa::confirmaGravacao(DatasetBase &pessoa, const DadosEmpresa &empresa)
{
    const int codigo = pessoa.field(u"CODIGO"_s).asInteger();
    const QString razao = texto(pessoa, "RAZAO");
    if (existeMesmoNome(codigo, razao)
        && !m_dialogos.question(kConfirmacao, u"Já existe pessoa cadastrada com este NOME!\r\nDeseja Continuar?"_s))
        return false;

    const QString documento = texto(pessoa, "CNPJ");
    // An empty document and one of zeros skip the duplicate search, since many unidentified
    // persons may share the zeros. The empty one is refused further down; the zeros pass there,
    // because their key is not empty, and validaDocumentos() accepts them too.
    if (!chaveDocumento(documento).isEmpty() && !documentoNulo(documento)
        && !pessoaMesmoDocumento(codigo, documento).isEmpty()) {
        // With bloquearCpf set the duplicate is final and the user is only told; otherwise the
        // user decides.
        if (empresa.bloquearCpf) {
            m_dialogos.showMessage(u"Já existe pessoa cadastrada com este CPF/CNPJ!\r\n"_s + razao);
            return false;
        }
        if (!m_dialogos.question(kConfirmacao, u"Já existe pessoa cadastrada com este CPF/CNPJ!\r\nDeseja Continuar?"_s))
            return false;
    }

    const QString tipo = texto(pessoa, "TIPO");
    if (tipo.trimmed().isEmpty()) {
        m_dialogos.showMessage(u"Digite o Tipo de Pessoa!"_s);
        return false;
    }
    // The key is tested, not the text: a box left blank may still hold its mask, as in "   .   .
    // -  ", which has no digit or letter.
    if (chaveDocumento(documento).isEmpty()) {
        m_dialogos.showMessage(u"Digite o CNPJ!"_s);
        return false;
    }
    const QString motivo = validaDocumentos(tipo, documento, texto(pessoa, "IE"), texto(pessoa, "UF"));
    if (!motivo.isEmpty()) {
        m_dialogos.showMessage(motivo);
        return false;
    }
    return true;
}

void CadastroPessoa::grava(DatasetBase &pessoa, QList<ContatoPessoa> &contatos)
{
    // An empty nickname takes the name of this save; a save that fails leaves it empty again,
    // so a name corrected afterwards is the one taken.
    const bool semApelido = texto(pessoa, "FANTASIA").trimmed().isEmpty();
    if (semApelido)
        pessoa.field(u"FANTASIA"_s).setValue(texto(pessoa, "RAZAO"));
    try {
        gravaContatosEPessoa(pessoa, contatos);
    } catch (...) {
        // Only a nickname filled in by this call is taken back, and only while the row can still
        // be edited. The exception then goes on unchanged, so the caller learns that the save
        // failed.
        if (semApelido && pessoa.isEditing())
            pessoa.field(u"FANTASIA"_s).setNull();
        throw;
    }
}

void CadastroPessoa::gravaContatosEPessoa(DatasetBase &pessoa, QList<ContatoPessoa> &contatos)
{
    const int codigo = pessoa.field(u"CODIGO"_s).asInteger();

    // The results are gathered in a second list, and the caller's list is replaced only after the
    // commit. If anything throws, `contatos` keeps its zero codes and its flags, so a new attempt
    // writes the same contacts again.
    QList<ContatoPessoa> gravados;
    TransactionGuard transacao(m_dados.Conexao);
    for (const ContatoPessoa &c : contatos) {
        ContatoPessoa g = c;
        // A deleted contact with code 0 was never in the table, so there is nothing to delete.
        // Written or not, it is skipped here and so drops out of the new list.
        if (c.apagado) {
            if (c.codigo > 0) {
                Query del(m_dados.Conexao, u"DELETE FROM PESSOA_CONTATO WHERE CODIGO = :CODIGO"_s);
                del.setParam(u"CODIGO"_s, c.codigo);
                del.exec();
            }
            continue;
        }
        // The parameters common to INSERT and UPDATE are set in one place, so a new column must be
        // added here and in both statements. CODIGO is set apart because its source differs.
        auto parametros = [&](Query &q) {
            q.setParam(u"FK_PESSOA"_s, codigo);
            q.setParam(u"DATA_HORA"_s, c.dataHora);
            // A contact without a return date holds an invalid QDate, which is written as NULL.
            q.setParam(u"DATA_RETORNO"_s, c.dataRetorno.isValid() ? QVariant(c.dataRetorno) : QVariant());
            q.setParam(u"TITULO"_s, c.titulo.left(200));
            q.setParam(u"MOTIVO"_s, c.motivo);
            q.setParam(u"FK_USUARIO"_s, c.usuario);
            q.setParam(u"FK_EMPRESA"_s, c.empresa);
        };
        // Code 0 alone decides for an INSERT, whatever `alterado` says. insere() hands the key to
        // the lambda, and the code it returns goes into the copy, so the next save sees a written
        // contact.
        if (c.codigo == 0) {
            g.codigo = m_dados.chaves().insere(u"PESSOA_CONTATO"_s, [&](int chave) {
                Query ins(m_dados.Conexao, u"INSERT INTO PESSOA_CONTATO (CODIGO, FK_PESSOA, DATA_HORA, DATA_RETORNO, TITULO, "
                                           "MOTIVO, FK_USUARIO, FK_EMPRESA) VALUES (:CODIGO, :FK_PESSOA, :DATA_HORA, "
                                           ":DATA_RETORNO, :TITULO, :MOTIVO, :FK_USUARIO, :FK_EMPRESA)"_s);
                ins.setParam(u"CODIGO"_s, chave);
                parametros(ins);
                ins.exec();
            });
        } else if (c.alterado) {
            Query upd(m_dados.Conexao, u"UPDATE PESSOA_CONTATO SET FK_PESSOA = :FK_PESSOA, DATA_HORA = :DATA_HORA, "
                                       "DATA_RETORNO = :DATA_RETORNO, TITULO = :TITULO, MOTIVO = :MOTIVO, "
                                       "FK_USUARIO = :FK_USUARIO, FK_EMPRESA = :FK_EMPRESA WHERE CODIGO = :CODIGO"_s);
            upd.setParam(u"CODIGO"_s, c.codigo);
            parametros(upd);
            upd.exec();
        }
        // The copy now agrees with the table. A written contact that was not changed also arrives
        // here, without any statement having run for it.
        g.alterado = false;
        gravados.append(g);
    }
    // The person is posted last, before the commit. When the row is not in editing, the contacts
    // are still saved on their own.
    if (pessoa.isEditing())
        pessoa.post();
    transacao.commit();
    contatos = gravados;
}

// Loads the contacts, latest first, with CODIGO settling equal times. Both flags keep their false
// default, so a list passed straight back to grava() writes no contact.
QList<ContatoPessoa> CadastroPessoa::contatos(int pessoa)
{
    Query q(m_dados.Conexao, u"SELECT CODIGO, DATA_HORA, DATA_RETORNO, TITULO, MOTIVO, FK_USUARIO, FK_EMPRESA "
                             "FROM PESSOA_CONTATO WHERE FK_PESSOA = :P ORDER BY DATA_HORA DESC, CODIGO"_s);
    q.setParam(u"P"_s, pessoa);
    q.open();
    QList<ContatoPessoa> r;
    for (q.first(); !q.eof(); q.next()) {
        ContatoPessoa c;
        c.codigo = FieldValue::toInt(q.value(u"CODIGO"_s));
        c.dataHora = FieldValue::toDateTime(q.value(u"DATA_HORA"_s));
        c.dataRetorno = FieldValue::toDate(q.value(u"DATA_RETORNO"_s));
        c.titulo = FieldValue::toString(q.value(u"TITULO"_s));
        c.motivo = FieldValue::toString(q.value(u"MOTIVO"_s));
        c.usuario = FieldValue::toInt(q.value(u"FK_USUARIO"_s));
        c.empresa = FieldValue::toInt(q.value(u"FK_EMPRESA"_s));
        r.append(c);
    }
    return r;
}

int CadastroPessoa::codigoCidade(const QString &municipio, const QString &uf)
{
    const QString nome = maiusculas(municipio.trimmed());
    if (nome.isEmpty())
        return 0;
    const QString sigla = maiusculas(uf.trimmed());
    // The exact look-up comes first, and 0 from it means no match, which leads to the slower
    // search below.
    if (const int exata = m_dados.BuscaCodigoIbge(nome, sigla))
        return exata;
    // The city table may keep a name in other letters or without its accents ("SAO PAULO"):
    // the first city of the state whose name reads the same without them.
    Query q(m_dados.Conexao, u"SELECT CODIGO, DESCRICAO FROM CIDADE WHERE UF = :UF ORDER BY CODIGO"_s);
    q.setParam(u"UF"_s, sigla);
    q.open();
    const QString semAcento = FuncoesTexto::RemoveAcentos(nome);
    // Both sides go through the same steps, so a stored "Sao Paulo" and a given "SÃO PAULO" both
    // become "SAO PAULO". If two cities match, the lower code wins through the ORDER BY.
    for (q.first(); !q.eof(); q.next())
        if (FuncoesTexto::RemoveAcentos(maiusculas(FieldValue::toString(q.value(u"DESCRICAO"_s)).trimmed())) == semAcento)
            return FieldValue::toInt(q.value(u"CODIGO"_s));
    return 0;
}

void CadastroPessoa::aplicaEndereco(DatasetBase &pessoa, const TNexoCEP::Endereco &e)
{
    // The outer trim removes the blank left when one part is missing: "Rua" and "das Flores" give
    // "Rua das Flores", while "" and "Centro" give "Centro".
    const QString endereco = (e.tipoLogradouro.trimmed() + u' ' + e.logradouro.trimmed()).trimmed();
    pessoa.field(u"ENDERECO"_s).setValue(maiusculas(endereco));
    pessoa.field(u"BAIRRO"_s).setValue(maiusculas(e.bairro.trimmed()));
    pessoa.field(u"COMPLEMENTO"_s).setValue(maiusculas(e.complemento.trimmed()));
    pessoa.field(u"MUNICIPIO"_s).setValue(maiusculas(e.municipio.trimmed()));
    pessoa.field(u"UF"_s).setValue(maiusculas(e.uf.trimmed()));
    const int cidade = codigoCidade(e.municipio, e.uf);
    // The old code must not stay beside a new city name, so an unknown city clears CODMUN.
    if (cidade > 0)
        pessoa.field(u"CODMUN"_s).setValue(cidade);
    else
        pessoa.field(u"CODMUN"_s).setNull();
}

void CadastroPessoa::aplicaEmpresa(DatasetBase &pessoa, const TCnpj &c)
{
    pessoa.field(u"IE"_s).setValue(c.IE);
    pessoa.field(u"RAZAO"_s).setValue(maiusculas(c.RazaoSocial));
    const QString fantasia = maiusculas(c.Fantasia);
    // A company without a trade name takes its legal name as nickname.
    pessoa.field(u"FANTASIA"_s).setValue(fantasia.isEmpty() ? maiusculas(c.RazaoSocial) : fantasia);
    pessoa.field(u"ENDERECO"_s).setValue(maiusculas(c.Endereco));
    pessoa.field(u"NUMERO"_s).setValue(maiusculas(c.Numero));
    pessoa.field(u"BAIRRO"_s).setValue(maiusculas(c.Bairro));
    pessoa.field(u"MUNICIPIO"_s).setValue(maiusculas(c.Cidade));
    pessoa.field(u"UF"_s).setValue(maiusculas(c.UF));
    // The registry brings the city code itself, so CIDADE is not searched here, unlike in
    // aplicaEndereco().
    if (c.Ibge > 0)
        pessoa.field(u"CODMUN"_s).setValue(c.Ibge);
    else
        pessoa.field(u"CODMUN"_s).setNull();
    pessoa.field(u"CEP"_s).setValue(c.CEP);
    pessoa.field(u"EMAIL1"_s).setValue(c.Email);
    pessoa.field(u"FONE1"_s).setValue(DocumentoConsulta::semPontuacao(c.Telefone));
}

void CadastroPessoa::abreFinanceiro(Dataset &receber, int pessoa, FiltroFinanceiro filtro)
{
    // The filter only picks between fixed texts, and Todas leaves the condition empty; the
    // person's code goes in as a parameter.
    QString condicao;
    if (filtro == FiltroFinanceiro::EmAberto)
        condicao = u" AND SITUACAO IN ('A', 'P')"_s;
    else if (filtro == FiltroFinanceiro::Quitadas)
        condicao = u" AND SITUACAO = 'T'"_s;
    // The dataset is reused for each filter, so it is closed before its statement changes.
    receber.close();
    receber.setSql(u"SELECT CODIGO, DOC, DATA, DTVENCIMENTO, HISTORICO, DATA_RECEBIMENTO, VALOR, VRECEBIDO, VL_RESTANTE, "
                   "SITUACAO FROM CRECEBER WHERE FKCLIENTE = :CLIENTE"_s
                   + condicao + u" ORDER BY CODIGO DESC"_s);
    receber.setParam(u"CLIENTE"_s, pessoa);
    receber.open();
}

ResumoCredito CadastroPessoa::resumo(const DatasetBase &receber, const Decimal &limite)
{
    ResumoCredito r;
    r.limite = limite;
    // The sum follows the filter in use and takes the full VALOR, not VL_RESTANTE: with a limit of
    // 1000 and loaded rows of 300 and 200, `comprado` is 500 and the balance 500. A dataset that
    // is not open leaves `comprado` at its default.
    if (receber.isActive())
        r.comprado = receber.sum(u"VALOR"_s);
    return r;
}

}  // namespace kivo
