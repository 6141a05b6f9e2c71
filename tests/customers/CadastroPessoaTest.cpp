/*
 * Checks the rules behind the person form: which documents are accepted, what a save asks before
 * going on, and how person and contacts are stored. The plain tests call static functions of
 * CadastroPessoa and need no database. The fixture tests work on the demo shop: they append a row
 * to Dados.qryPessoas, fill it, hand it to the service and then compare the row, the dialog texts
 * or the tables. A row that is not saved has to be cancelled before the next one is appended.
 */
#include "CadastroPessoaTeste.h"

#include "customers/CadastroPessoa.h"
#include "customers/registro/TCnpj.h"

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// validaDocumentos answers with the reason for refusal, so an empty text means accepted. Each row
// gives type, document, state registration and state, and the exact message expected.
TEST(CadastroValidacao, DocumentsOfASaveByType)
{
    struct Caso {
        const char *tipo, *documento, *ie, *uf;
        const char *motivo;  // empty: accepted
    };
    // The CPF ending in 82 is right because its nine digits weighted 10 to 2 sum to 267, remainder
    // 3 by 11, giving 8; the second round sums to 328, remainder 9, giving 2. Ending in 83 it
    // fails on the last digit. 111.111.111-11 would pass that arithmetic, so it is refused by a
    // rule and a message of its own. All zeros pass for both types, even beside the registration
    // "123". For a company, an empty registration, "0" and "ISENTO" pass too.
    const Caso casos[] = {
        {"FÍSICA", "385.291.746-82", "", "SP", ""},
        {"FÍSICA", "385.291.746-83", "", "SP", "Dígito verificador do CPF inválido"},
        {"FÍSICA", "111.111.111-11", "", "SP", "CPF inválido"},
        {"FÍSICA", "000.000.000-00", "", "SP", ""},
        {"FÍSICA", "38529174682", "qualquer RG", "SP", ""},  // a person's IE box holds the RG
        {"JURÍDICA", "28.473.619/0001-32", "238.519.469.001", "SP", ""},
        {"JURÍDICA", "28.473.619/0001-33", "238.519.469.001", "SP", "Dígito verificador do CNPJ inválido"},
        {"JURÍDICA", "00.000.000/0000-00", "123", "SP", ""},
        {"JURÍDICA", "28.473.619/0001-32", "0", "SP", ""},
        {"JURÍDICA", "28.473.619/0001-32", "", "SP", ""},
        {"JURÍDICA", "28.473.619/0001-32", "ISENTO", "RJ", ""},
        {"JURÍDICA", "28.473.619/0001-32", "238.519.469.002", "SP", "Inscrição Estadual inválida para SP"},
        // The state registration is checked for the row's state.
        {"JURÍDICA", "28.473.619/0001-32", "062.307.904/0081", "MG", ""},
        {"JURÍDICA", "28.473.619/0001-32", "062.307.904/0081", "SP", "Inscrição Estadual inválida para SP"},
        {"JURÍDICA", "28.473.619/0001-32", "99.999.99-3", "RJ", ""},
        {"JURÍDICA", "28.473.619/0001-32", "99.999.99-4", "RJ", "Inscrição Estadual inválida para RJ"},
        {"JURÍDICA", "28.473.619/0001-32", "224/3658792", "RS", ""},
        {"JURÍDICA", "28.473.619/0001-32", "224/3658793", "RS", "Inscrição Estadual inválida para RS"},
        {"JURÍDICA", "28.473.619/0001-32", "251.040.852", "SC", ""},
        {"JURÍDICA", "28.473.619/0001-32", "15-999999-6", "PA", "Inscrição Estadual inválida para PA"},
    };
    for (const Caso &c : casos) {
        // The trace names the whole row, since the same CNPJ stands in many of them and a bare
        // mismatch would not tell which one failed.
        SCOPED_TRACE(std::string(c.tipo) + " " + c.documento + " " + c.ie + " " + c.uf);
        EXPECT_EQ(CadastroPessoa::validaDocumentos(QString::fromUtf8(c.tipo), QString::fromUtf8(c.documento),
                                                   QString::fromUtf8(c.ie), QString::fromUtf8(c.uf)),
                  QString::fromUtf8(c.motivo));
    }
}

TEST(CadastroValidacao, MasksAndTexts)
{
    // In a Qt input mask each 9 is a required digit and ";_" makes the underscore the blank
    // character. A row without a type yet gets the CPF mask, the same as FÍSICA.
    EXPECT_EQ(CadastroPessoa::mascaraDocumento(u"JURÍDICA"_s), u"99.999.999/9999-99;_"_s);
    EXPECT_EQ(CadastroPessoa::mascaraDocumento(u"FÍSICA"_s), u"999.999.999-99;_"_s);
    EXPECT_EQ(CadastroPessoa::mascaraDocumento(QString()), u"999.999.999-99;_"_s);
    EXPECT_EQ(CadastroPessoa::maiusculas(u"São Paulo, açaí"_s), u"SÃO PAULO, AÇAÍ"_s);
    // The key is the document without its punctuation, which lets masked and unmasked entries be
    // compared.
    EXPECT_EQ(CadastroPessoa::chaveDocumento(u"385.291.746-82"_s), u"38529174682"_s);
    EXPECT_TRUE(CadastroPessoa::documentoNulo(u"00.000.000/0000-00"_s));
    EXPECT_TRUE(CadastroPessoa::documentoNulo(u"00000000000"_s));
    // A missing document is not a zero document: the save lets zeros through but answers an empty
    // field with "Digite o CNPJ!". One digit other than zero, as in the last line, is enough to
    // make it an ordinary document.
    EXPECT_FALSE(CadastroPessoa::documentoNulo(QString()));
    EXPECT_FALSE(CadastroPessoa::documentoNulo(u"000.000.000-01"_s));
}

class CadastroPessoaServico : public CadastroFixture {
protected:
    // Built after the base constructor has made dados, and destroyed before the base destructor
    // releases it, so what the service was given outlives it.
    CadastroPessoa cadastro{*dados, dialogos};
    // Leaves a new, unposted row in qryPessoas. The caller must save or cancel it. The CNPJ field
    // takes a CPF as well.
    void preenche(const QString &tipo, const QString &nome, const QString &documento)
    {
        novaPessoa();
        Dataset &p = dados->qryPessoas;
        p.field(u"TIPO"_s).setValue(tipo);
        p.field(u"RAZAO"_s).setValue(nome);
        p.field(u"CNPJ"_s).setValue(documento);
    }
};

TEST_F(CadastroPessoaServico, DuplicateDocumentIsFoundWhateverTheMask)
{
    // Maria (2) is stored as "385.291.746-82".
    for (const QString &doc : {u"385.291.746-82"_s, u"38529174682"_s, u" 385291746-82"_s})
        EXPECT_EQ(cadastro.pessoaMesmoDocumento(0, doc), u"MARIA DAS GRAÇAS CONCEIÇÃO"_s) << doc.toStdString();
    // The first argument is the code of the person being saved, 0 for a new one. Maria's own code
    // gives no match, otherwise she could not be saved again with her own document.
    EXPECT_TRUE(cadastro.pessoaMesmoDocumento(2, u"38529174682"_s).isEmpty());
    // One digit differs from Maria's number (92 for 82 at the end), so nothing is found.
    EXPECT_TRUE(cadastro.pessoaMesmoDocumento(0, u"38529174692"_s).isEmpty());
    // The padaria's CNPJ typed without its mask.
    EXPECT_EQ(cadastro.pessoaMesmoDocumento(0, u"28473619000132"_s), u"PADARIA PÃO DOURADO LTDA"_s);
}

TEST_F(CadastroPessoaServico, SaveChecksInTheirOrder)
{
    // One save per row: bloquear is the company's setting, respostas are the answers queued for
    // the dialogs, segue is whether the save may go on, and textos are the dialog texts in the
    // order shown. An empty textos means that no dialog may appear.
    struct Caso {
        const char *nome;
        bool bloquear;
        const char *tipo, *razao, *documento;
        QList<bool> respostas;  // one per dialog: yes / OK, or no
        bool segue;
        QStringList textos;
    };
    // Both duplicate messages begin with this text. When the company blocks duplicates the row's
    // name follows and even a "yes" does not let the save through; otherwise a question follows
    // and the answer decides.
    const QString duplicado = u"Já existe pessoa cadastrada com este CPF/CNPJ!\r\n"_s;
    const Caso casos[] = {
        {"duplicate refused when the company blocks it", true, "FÍSICA", "JOANA", "38529174682", {true}, false,
         {duplicado + u"JOANA"_s}},
        {"duplicate asked, no", false, "FÍSICA", "JOANA", "385.291.746-82", {false}, false,
         {duplicado + u"Deseja Continuar?"_s}},
        {"duplicate asked, yes", false, "FÍSICA", "JOANA", "385.291.746-82", {true}, true,
         {duplicado + u"Deseja Continuar?"_s}},
        {"same name asked, no", false, "FÍSICA", "MARIA DAS GRAÇAS CONCEIÇÃO", "529.982.247-25", {false}, false,
         {u"Já existe pessoa cadastrada com este NOME!\r\nDeseja Continuar?"_s}},
        {"zeros: no duplicate check even against the final consumer, no CPF check", true, "FÍSICA", "JOANA",
         "000.000.000-00", {}, true, {}},
        {"no document", false, "FÍSICA", "JOANA", "", {true}, false, {u"Digite o CNPJ!"_s}},
        {"no type", false, "", "JOANA", "529.982.247-25", {true}, false, {u"Digite o Tipo de Pessoa!"_s}},
        {"wrong CPF", false, "FÍSICA", "JOANA", "529.982.247-26", {true}, false, {u"Dígito verificador do CPF inválido"_s}},
        {"right CPF", false, "FÍSICA", "JOANA", "529.982.247-25", {}, true, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh script and a service of its own for each row, so answers and texts of one case
        // cannot reach the next.
        ScriptedDialogService roteiro;
        for (bool r : c.respostas)
            r ? roteiro.answerYes() : roteiro.answerNo();
        CadastroPessoa servico(*dados, roteiro);
        // A local copy: changing bloquearCpf here leaves the shop's settings as they were for the
        // other rows.
        DadosEmpresa empresa = configuracoes->empresaAtual();
        empresa.bloquearCpf = c.bloquear;
        preenche(QString::fromUtf8(c.tipo), QString::fromUtf8(c.razao), QString::fromUtf8(c.documento));
        EXPECT_EQ(servico.confirmaGravacao(dados->qryPessoas, empresa), c.segue);
        EXPECT_EQ(roteiro.texts(), c.textos);
        EXPECT_TRUE(roteiro.problems().isEmpty()) << roteiro.problems().join(u'\n').toStdString();
        // confirmaGravacao only decides and does not post. The row is dropped here, or the next
        // preenche would append while this one is still pending.
        dados->qryPessoas.cancel();
    }
}

TEST_F(CadastroPessoaServico, PersonAndContactsLandTogetherOrNotAtAll)
{
    const qint64 contatosAntes = inteiro(u"SELECT COUNT(*) FROM PESSOA_CONTATO"_s);
    // One character more than RAZAO holds, to make the save fail while a contact is waiting to be
    // written with it.
    preenche(u"FÍSICA"_s, QString(u'X').repeated(101), u"529.982.247-25"_s);  // RAZAO holds 100
    // The new row has its code before it is saved, so the test can look for the person under it
    // both after the failure and after the success.
    const int codigo = dados->qryPessoas.field(u"CODIGO"_s).asInteger();
    ContatoPessoa contato;
    contato.dataHora = Clock::now();
    contato.titulo = u"RETORNAR ORÇAMENTO"_s;
    contato.usuario = 1;
    contato.empresa = 1;
    QList<ContatoPessoa> contatos{contato};
    EXPECT_ANY_THROW(cadastro.grava(dados->qryPessoas, contatos));
    // After the failure the row is still being inserted, with what was typed, so the user can
    // correct it and save again. No contact was added, no person exists under the code, and the
    // contact in the list keeps code 0.
    EXPECT_EQ(dados->qryPessoas.state(), DatasetState::Insert);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA_CONTATO"_s), contatosAntes);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}), 0);
    EXPECT_EQ(contatos.first().codigo, 0);

    // Put right, the same save writes both; an empty nickname takes the name.
    dados->qryPessoas.field(u"RAZAO"_s).setValue(u"JOANA D'ARC"_s);
    cadastro.grava(dados->qryPessoas, contatos);
    EXPECT_EQ(dados->qryPessoas.state(), DatasetState::Browse);
    EXPECT_EQ(texto(u"SELECT FANTASIA FROM PESSOA WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}), u"JOANA D'ARC"_s);
    // The save writes the new code back into the caller's list. ASSERT stops the test here because
    // the next query looks the contact up by that code.
    ASSERT_GT(contatos.first().codigo, 0);
    EXPECT_EQ(inteiro(u"SELECT FK_PESSOA FROM PESSOA_CONTATO WHERE CODIGO = :C"_s, {{u"C"_s, contatos.first().codigo}}),
              codigo);
    EXPECT_EQ(cadastro.contatos(codigo).size(), 1);

    // A deleted contact goes with the next save.
    contatos.first().apagado = true;
    // The save before left the dataset in Browse, so the row has to be put into edit again before
    // grava. Afterwards the deleted contact is gone from the list as well as from the table.
    dados->qryPessoas.edit();
    cadastro.grava(dados->qryPessoas, contatos);
    EXPECT_TRUE(contatos.isEmpty());
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM PESSOA_CONTATO WHERE FK_PESSOA = :C"_s, {{u"C"_s, codigo}}), 0);
}

TEST_F(CadastroPessoaServico, PostalAnswerFindsTheCityCode)
{
    // Stored with its accents, unlike the demo's São Paulo, so both spellings of a stored name are
    // covered.
    db.exec(u"INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (4216602, 'SÃO JOSÉ', 'SC', 42)"_s);
    EXPECT_EQ(cadastro.codigoCidade(u"São José"_s, u"SC"_s), 4216602);
    // The state is part of the search: the same name under SP gives 0, the answer for "not found".
    EXPECT_EQ(cadastro.codigoCidade(u"São José"_s, u"SP"_s), 0);
    // The demo keeps São Paulo without its accent: found all the same.
    EXPECT_EQ(cadastro.codigoCidade(u"São Paulo"_s, u"sp"_s), 3550308);
    EXPECT_EQ(cadastro.codigoCidade(u"Campinas"_s, u"SP"_s), 3509502);
    EXPECT_EQ(cadastro.codigoCidade(u"Xique-Xique"_s, u"BA"_s), 0);

    novaPessoa();
    Dataset &p = dados->qryPessoas;
    // The values are street type, street, complement, district, city and state. Type and street
    // are joined with a space, "Praça" and "São José" becoming "PRAÇA SÃO JOSÉ", and the state is
    // raised to "SC" like the rest.
    cadastro.aplicaEndereco(p, {u"Praça"_s, u"São José"_s, u"lado ímpar"_s, u"Sé"_s, u"São José"_s, u"sc"_s});
    EXPECT_EQ(p.field(u"ENDERECO"_s).asString(), u"PRAÇA SÃO JOSÉ"_s);
    EXPECT_EQ(p.field(u"COMPLEMENTO"_s).asString(), u"LADO ÍMPAR"_s);
    EXPECT_EQ(p.field(u"BAIRRO"_s).asString(), u"SÉ"_s);
    EXPECT_EQ(p.field(u"MUNICIPIO"_s).asString(), u"SÃO JOSÉ"_s);
    EXPECT_EQ(p.field(u"UF"_s).asString(), u"SC"_s);
    EXPECT_EQ(p.field(u"CODMUN"_s).asInteger(), 4216602);

    // Not in CIDADE: no code (the company's default is dropped), so the save asks for it.
    cadastro.aplicaEndereco(p, {u"Rua"_s, u"Um"_s, QString(), u"Centro"_s, u"Xique-Xique"_s, u"BA"_s});
    EXPECT_TRUE(p.field(u"CODMUN"_s).isNull());
    p.cancel();
}

TEST_F(CadastroPessoaServico, CompanyLookupFillsTheRowInUpperCase)
{
    novaPessoa();
    Dataset &p = dados->qryPessoas;
    TCnpj c;
    // Fantasia is left empty on purpose: the trade name must then be taken from RazaoSocial.
    c.Cnpj = u"11222333000181"_s;
    c.RazaoSocial = u"Padaria São João Ltda"_s;
    c.IE = u"110042490114"_s;
    c.Cidade = u"São Paulo"_s;
    c.UF = u"SP"_s;
    c.Ibge = 3550308;
    c.CEP = u"01001000"_s;
    c.Email = u"Contato@Padaria.example"_s;
    c.Telefone = u"(48)9999-9999"_s;
    cadastro.aplicaEmpresa(p, c);
    EXPECT_EQ(p.field(u"RAZAO"_s).asString(), u"PADARIA SÃO JOÃO LTDA"_s);
    EXPECT_EQ(p.field(u"FANTASIA"_s).asString(), u"PADARIA SÃO JOÃO LTDA"_s);
    EXPECT_EQ(p.field(u"MUNICIPIO"_s).asString(), u"SÃO PAULO"_s);
    EXPECT_EQ(p.field(u"CODMUN"_s).asInteger(), 3550308);
    // The e-mail keeps its case, unlike the names. The phone loses its punctuation,
    // "(48)9999-9999" becoming "4899999999".
    EXPECT_EQ(p.field(u"EMAIL1"_s).asString(), u"Contato@Padaria.example"_s);
    EXPECT_EQ(p.field(u"FONE1"_s).asString(), u"4899999999"_s);
    EXPECT_EQ(p.field(u"IE"_s).asString(), u"110042490114"_s);
    p.cancel();
}

TEST_F(CadastroPessoaServico, CreditSummaryOverTheReceivablesShown)
{
    // Adds a receivable of customer 2 with the same amount as value and as remainder, and no
    // discount, interest or payment, so the totals below are plain sums of these amounts.
    auto conta = [&](int codigo, const char *valor, const char *situacao) {
        db.exec(u"INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, DATA, DOC, DTVENCIMENTO, SITUACAO, TIPO, VALOR, "
                "DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FLAG) VALUES (:C, 1, 2, '2026-02-01', :DOC, '2026-03-01', :S, "
                "'T', :V, 0, 0, 0, :V, 'N')"_s,
                {{u"C"_s, codigo}, {u"DOC"_s, u"D%1"_s.arg(codigo)}, {u"S"_s, QString::fromLatin1(situacao)},
                 {u"V"_s, QString::fromLatin1(valor)}});
    };
    conta(9001, "250.00", "A");
    conta(9002, "350.00", "P");
    conta(9003, "700.00", "T");
    Dataset receber(dados->Conexao);
    const Decimal limite = *Decimal::parse(u"1000"_s);

    // The open filter takes situations A and P and leaves T out: 250 + 350 = 600 bought, and 1000
    // - 600 = 400 left.
    cadastro.abreFinanceiro(receber, 2, CadastroPessoa::FiltroFinanceiro::EmAberto);
    EXPECT_EQ(receber.recordCount(), 2);
    EXPECT_EQ(receber.field(u"CODIGO"_s).asInteger(), 9002);  // newest first
    ResumoCredito r = CadastroPessoa::resumo(receber, limite);
    EXPECT_EQ(r.textoCredito(), u"Vlr. Crédito.: R$1.000,00"_s);
    EXPECT_EQ(r.textoComprado(), u"Vlr. Comprado.: R$600,00"_s);
    EXPECT_EQ(r.textoSaldo(), u"Vlr. Saldo.: R$400,00"_s);
    EXPECT_TRUE(r.saldoPositivo());

    // With T included the sum is 1300, so the balance is 1000 - 1300 = -300. The summary covers
    // whatever rows the dataset has open, so the filter changes the result.
    cadastro.abreFinanceiro(receber, 2, CadastroPessoa::FiltroFinanceiro::Todas);
    r = CadastroPessoa::resumo(receber, limite);
    EXPECT_EQ(r.textoSaldo(), u"Vlr. Saldo.: R$-300,00"_s);
    EXPECT_FALSE(r.saldoPositivo());

    // Customer 3 has nothing in this filter: an empty dataset sums to 0,00.
    cadastro.abreFinanceiro(receber, 3, CadastroPessoa::FiltroFinanceiro::Quitadas);
    EXPECT_EQ(CadastroPessoa::resumo(receber, limite).textoComprado(), u"Vlr. Comprado.: R$0,00"_s);
}

}  // namespace
}  // namespace kivo::test
