/*
 * Fills in and completes rows as they pass through the shared datasets, by assigning handlers to
 * the datasets' events. New-record handlers set defaults, handlers before posting draw keys or
 * adjust values, and handlers after posting commit, so a screen that posts through these datasets
 * needs no code of its own for that. Values that two handlers of one dataset must share live in
 * shared pointers captured by both. The handlers keep a reference to the TDados object, which
 * therefore has to outlive their use. Installation is a single call, to be made before the
 * datasets are edited.
 */
#include "app/RegrasDados.h"

#include "app/Crypt.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/system/SystemInfo.h"

#include <QVariant>

#include <memory>

namespace kivo {

namespace {

// Gives the live field of the dataset's current row, so setting it changes that row. Names are
// read as Latin-1, which suits the plain ASCII column names used here.
Field &campo(DatasetBase &dataset, const char *nome) { return dataset.field(QString::fromLatin1(nome)); }

// Gives several columns the same text, used here for groups of "S" and "N" flags.
void marca(DatasetBase &dataset, std::initializer_list<const char *> nomes, const char *valor)
{
    for (const char *nome : nomes)
        campo(dataset, nome).setValue(valor);
}

// Midnight of the current day in the program's time zone, for a column that is given a date with a
// time.
QDateTime hoje() { return QDateTime(Clock::today(), QTime(0, 0), Clock::timeZone()); }

// A value of the current company row (NULL when there is none).
QVariant daEmpresa(TDados &dados, const char *nome)
{
    // Checked before the company query is touched. The invalid value returned lets the default
    // handlers run without a company; they then set an empty value.
    if (dados.codigoEmpresa() == 0)
        return {};
    return campo(dados.qryEmpresa, nome).value();
}

// Only a row being inserted takes a new key (see GeradorChaves).
void chaveAoGravar(TDados &dados, Dataset &dataset, const QString &tabela)
{
    // The key is drawn at the moment of posting, so an insert that is given up draws none. The
    // table name is captured by copy because the handler runs long after this function has
    // returned.
    dataset.beforePost = [&dados, tabela](DatasetBase &ds) {
        if (ds.state() == DatasetState::Insert)
            ds.field(QStringLiteral("CODIGO")).setValue(dados.chaves().proxima(tabela));
    };
}

void confirmaAposGravar(TDados &dados, Dataset &dataset, bool tambemAoApagar)
{
    // A retaining commit stores the work but keeps the transaction's context open, so the screen
    // can go on with its rows. It applies to the connection's transaction, so other writes still
    // pending there are stored as well.
    dataset.afterPost = [&dados](DatasetBase &) { dados.Conexao.commitRetaining(); };
    if (tambemAoApagar)
        dataset.afterDelete = [&dados](DatasetBase &) { dados.Conexao.commitRetaining(); };
}

void regrasCaixa(TDados &dados)
{
    dados.qryCaixa.onNewRecord = [](DatasetBase &ds) { campo(ds, "DT_CADASTRO").setValue(hoje()); };
    // Tells the handler after the post whether the row was new, since by then the insert state is
    // over. It is shared because both handlers outlive this function and must see the same flag.
    auto inserindo = std::make_shared<bool>(false);
    dados.qryCaixa.beforePost = [&dados, inserindo](DatasetBase &ds) {
        *inserindo = ds.state() == DatasetState::Insert;
        if (*inserindo)
            campo(ds, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("CAIXA")));
    };
    dados.qryCaixa.afterPost = [&dados, inserindo](DatasetBase &ds) {
        dados.Conexao.commitRetaining();
        Dataset &transf = dados.qryTransf;
        // Closed and opened again on each post, transfer or not, so that qryTransf reads the table
        // as it stands after the commit.
        transf.close();
        transf.open();
        // A transfer has one mirror: editing the row later must not write a second one.
        if (!*inserindo || campo(ds, "TRANSFERENCIA").asInteger() != 1)
            return;
        // The other side of a transfer between accounts: in and out swapped. It goes through
        // qryTransf, which has no rules, so it has no mirror of its own.
        transf.insert();
        // The mirror needs a key of its own from the same CAIXA numbering. Example: row 120 takes
        // 50 out of account 1 for account 2 (FKCONTA 1, FK_CONTA1 2, SAIDA 50, ENTRADA 0). The
        // mirror gets DOC "TRF.120", FKCONTA 2, FK_PAI 1, ENTRADA 50 and SAIDA 0.
        campo(transf, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("CAIXA")));
        campo(transf, "EMISSAO").setValue(Clock::today());
        campo(transf, "DOC").setValue(QStringLiteral("TRF.") + campo(ds, "CODIGO").asString());
        campo(transf, "FKCONTA").setValue(campo(ds, "FK_CONTA1").value());
        campo(transf, "FK_PAI").setValue(campo(ds, "FKCONTA").value());
        campo(transf, "HISTORICO").setValue(QStringLiteral("TRANSFERENCIA P/ CAIXA Nº") + campo(ds, "FKCONTA").asString());
        campo(transf, "ENTRADA").setValue(campo(ds, "SAIDA").value());
        campo(transf, "SAIDA").setValue(campo(ds, "ENTRADA").value());
        campo(transf, "SALDO").setValue(0);
        // Zero is only the starting value: the plan is then chosen by the mirror's own side, not
        // the original's. In the example above ENTRADA is 50, so the plan comes from
        // ID_PLANO_TRANSFERENCIA_C. If both amounts were above zero, the later test would win; if
        // neither is, zero stays.
        campo(transf, "FKPLANO").setValue(0);
        if (campo(transf, "SAIDA").asDecimal() > Decimal(0))
            campo(transf, "FKPLANO").setValue(daEmpresa(dados, "ID_PLANO_TRANSFERENCIA_D"));
        if (campo(transf, "ENTRADA").asDecimal() > Decimal(0))
            campo(transf, "FKPLANO").setValue(daEmpresa(dados, "ID_PLANO_TRANSFERENCIA_C"));
        campo(transf, "BLOQUEADO").setValue("S");
        campo(transf, "FKVENDA").setValue(campo(ds, "FKVENDA").value());
        campo(transf, "TRANSFERENCIA").setValue(1);
        transf.post();
        dados.Conexao.commitRetaining();
    };
}

void regrasParametros(TDados &dados)
{
    Dataset &config = dados.qryConfig;
    // Gives a new parameter row a complete set of starting values, so a company can begin without
    // filling in each column. The company's code and state come from the current company row and
    // stay empty when there is none.
    config.onNewRecord = [&dados](DatasetBase &ds) {
        campo(ds, "EMPRESA").setValue(daEmpresa(dados, "CODIGO"));
        campo(ds, "UF").setValue(daEmpresa(dados, "UF"));
        for (const char *nome : {"AMBIENTE", "MODELODF"})
            campo(ds, nome).setValue(1);
        campo(ds, "TIPO_EMISSAO").setValue(4);
        campo(ds, "FORMAEMISSAO").setValue(0);
        campo(ds, "VERSAODF").setValue(3);
        campo(ds, "VERSAOQRCODE").setValue(2);
        campo(ds, "VERSAONFE").setValue(3);
        campo(ds, "SSL_TIPO").setValue(5);
        campo(ds, "CRYPTLIB").setValue("3");
        campo(ds, "HTTPLIB").setValue("2");
        campo(ds, "XMLSIGN").setValue("4");
        marca(ds, {"ATUALIZARXML", "RETIRARACENTOS", "AJUSTARAUTO", "PASTAMENSAL", "SEPARARPORCNPJ"}, "S");
        marca(ds, {"VISUALIZAERROSCHEMA", "SALVARGERAL", "VISUALIZAR", "SALVARSOAP", "SALVARARQUIVO", "LITERAL",
                   "EMISSAOPATHNFE", "SALVARPATHEVENTO", "SEPARARPORMODELO", "EMAILSSL", "FAZENTREGA"},
             "N");
        campo(ds, "FORMATOALERTA").setValue(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
        campo(ds, "AGUARDAR").setValue(5);
        campo(ds, "INTERVALO").setValue(10);
        campo(ds, "TENTATIVAS").setValue(5);
        campo(ds, "SERIE").setValue("1");
        campo(ds, "SERIE_NFE").setValue(1);
        campo(ds, "PESQUISA").setValue(QStringLiteral("DESCRIÇÃO"));
        campo(ds, "CLIENTE_PADRAO").setValue(1);
        campo(ds, "VENDEDOR_PADRAO").setValue(1);
        // The folders are stored as full paths below the program folder. With a program folder of
        // "/opt/app", PATHPDF becomes "/opt/app/NFCe/PDF". A program folder that moves later does
        // not change rows already stored.
        const QString pasta = dados.pastaPrograma() + u'/';
        const std::pair<const char *, const char *> pastas[] = {
            {"PATHSALVAR", "NFCe/xml"},
            {"PATHNFE", "NFCe/enviadas"},        {"PATHCAN", "NFCe/Cancelamento"},
            {"PATHINUTI", "NFCe/Inutilizacao"},  {"PATHEVENTO", "NFCe/Evento"},
            {"PATHPDF", "NFCe/PDF"},
            {"PATHCCE_NFE", "NFE/CCe"},          {"PATHCAN_NFE", "NFE/Cancelamento"},
            {"PATHINUTI_NFE", "NFE/Inutilizacao"}, {"PATHEVENTO_NFE", "NFE/Evento"},
            {"PATHPDF_NFE", "NFE/PDF"},          {"PATHSALVARNFE", "NFE/Xml"},
            {"PATHENVIADA_NFE", "NFE/enviadas"},
        };
        for (const auto &[nome, sub] : pastas)
            campo(ds, nome).setValue(pasta + QString::fromLatin1(sub));
        // The national schema pack is installed with the program, not kept beside it.
        campo(ds, "PATHSCHEMAS").setValue(SystemInfo::schemasNFeDir());
        campo(ds, "PATHSCHEMAS_NFE").setValue(SystemInfo::schemasNFeDir());
    };

    // The column holds the enciphered password. Only a plain password typed in this edit is
    // enciphered: posting the row again leaves the stored cipher text as it is.
    auto senhaGravada = std::make_shared<QVariant>();
    // Remembers the cipher text put into the field by a post that has not yet succeeded. If the
    // database refuses the row, the field already holds cipher text, and the next attempt must
    // recognise it instead of enciphering it a second time.
    auto senhaCifrada = std::make_shared<QString>();
    // Takes the stored value before the user can change it; it is what the handler before the post
    // compares with.
    config.beforeEdit = [senhaGravada](DatasetBase &ds) { *senhaGravada = campo(ds, "EMAILSENHA").value(); };
    config.beforePost = [senhaGravada, senhaCifrada](DatasetBase &ds) {
        Field &senha = campo(ds, "EMAILSENHA");
        if (senha.isNull())
            return;
        const QString texto = senha.asString();
        // An inserted row has no stored value to compare with, so its password counts as new. In
        // an edit, a field equal to the remembered value was not retyped.
        const bool alterada = ds.state() == DatasetState::Insert || senha.value() != *senhaGravada;
        // The second test covers the repeated attempt: a first post turns a typed password into
        // cipher text and fails, and the second finds that same text in the field and leaves it
        // alone.
        if (!alterada || (!senhaCifrada->isEmpty() && texto == *senhaCifrada))
            return;
        *senhaCifrada = Crypt::apply(QStringLiteral("C"), texto);
        senha.setValue(*senhaCifrada);
    };
    // Once the row is stored the remembered text has done its work. Clearing it keeps a later edit
    // from being compared with an old attempt.
    config.afterPost = [senhaCifrada](DatasetBase &) { senhaCifrada->clear(); };
    config.beforeDelete = [&dados](DatasetBase &) { dados.Conexao.commitRetaining(); };
    // Blanks at either end do not count towards the length: seven characters with a blank on each
    // side are still refused, and so is an empty code. The exception carries the message meant for
    // the user.
    config.addField(QStringLiteral("CODIGO_ATIVACAO"), FieldType::String, -1, 50).onValidate = [](Field &f) {
        if (f.asString().trimmed().size() < 8)
            throw DatabaseError(QStringLiteral("Tamanho do código de ativação não pode ter menos de oito caracteres!"));
    };
}

void regrasEmpresa(TDados &dados)
{
    Dataset &empresa = dados.qryEmpresa;
    // Two working fields that carry the state of a newly chosen city: its numeric code and its
    // letters. They are filled when ID_CIDADE changes and read again before the post.
    empresa.addField(QStringLiteral("VIRTUAL_ID_UF"), FieldType::Integer);
    empresa.addField(QStringLiteral("VIRTUAL_UF"), FieldType::String, -1, 2);
    // Starting values for a new company: tax codes, texts for the documents, account plans, limits
    // and switches. The plan numbers set here include the two that the cash book's transfer mirror
    // reads through daEmpresa.
    empresa.onNewRecord = [](DatasetBase &ds) {
        campo(ds, "ID_UF").setValue(15);
        campo(ds, "ID_CIDADE").setValue(1505502);
        campo(ds, "CRT").setValue(1);
        campo(ds, "CFOP").setValue("5102");
        campo(ds, "CSOSN").setValue("102");
        campo(ds, "CST_ICMS").setValue("041");
        campo(ds, "CST_ENTRADA").setValue("07");
        campo(ds, "CST_SAIDA").setValue("07");
        campo(ds, "CST_IPI").setValue("53");
        for (const char *nome : {"ALIQ_ICMS", "ALIQ_PIS", "ALIQ_COF", "ALIQ_IPI", "USU_CAD", "USU_ATU"})
            campo(ds, nome).setValue(0);
        campo(ds, "OBSFISCO").setValue(QStringLiteral(
            "I - \"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL\"; "
            "e II - \"NÃO GERA DIREITO A CRÉDITO FISCAL DE ISS E DE IPI\"."));
        campo(ds, "OBS_CARNE").setValue(QStringLiteral("OBRIGADO PELA PREFERÊNCIA!"));
        campo(ds, "FUNDACAO").setValue(Clock::now());
        const std::pair<const char *, int> numeros[] = {
            {"ID_PLANO_TRANSFERENCIA_C", 3}, {"ID_PLANO_TRANSFERENCIA_D", 4}, {"ID_CAIXA_GERAL", 1},
            {"ID_PLANO_VENDA", 2},           {"ID_PLANO_TAXA_CARTAO", 8},     {"ID_PLANO_CONTA_DEVOLUCAO", 9},
            {"ID_PLA_CONTA_FICHA_CLI", 10},  {"ID_PLANO_CONTA_RETIRADA", 11}, {"LIMITE_DIARIO", 1},
            {"PRAZO_MAXIMO", 1},             {"N_INICIAL_NFCE", 1},           {"N_INICIAL_NFE", 1},
            {"EMPRESA_PADRAO", 1},
        };
        for (const auto &[nome, valor] : numeros)
            campo(ds, nome).setValue(valor);
        marca(ds, {"BLOQUEAR_ESTOQUE_NEGATIVO", "USA_PDV", "EXIBE_RESUMO_CAIXA", "CHECA_ESTOQUE_FISCAL", "CAIXA_RAPIDO"},
              "S");
        marca(ds, {"IMP_F5", "IMP_F6", "MOSTRA_RESUMO_CAIXA", "RECOLHE_FCP", "RECIBO_VIAS", "CAIXA_UNICO",
                   "BLOQUEAR_PRECO", "ENVIAR_EMAIL_NFE", "LANCAR_CARTAO_CREDITO", "TABELA_PRECO", "EXCLUI_PDV",
                   "DESCONTO_PROD_PROMO", "TRANSPORTADORA", "VENDA_SEMENTE", "INFORMAR_GTIN"},
              "N");
    };
    // Carries the code of the chosen city's state into the stored column. When no city was looked
    // up the working field is empty, and the ID_UF the row already has is kept.
    empresa.beforePost = [](DatasetBase &ds) {
        if (!campo(ds, "VIRTUAL_ID_UF").isNull())
            campo(ds, "ID_UF").setValue(campo(ds, "VIRTUAL_ID_UF").value());
    };
    // The joined state columns still describe the city the row was read with: the new city's
    // state is read from CIDADE.
    empresa.addField(QStringLiteral("ID_CIDADE"), FieldType::Integer).onChange = [&dados](Field &f) {
        DatasetBase &ds = f.dataset();
        Query cidade(dados.Conexao, QStringLiteral("SELECT UF, CODUF FROM CIDADE WHERE CODIGO = :CODIGO"));
        cidade.setParam(QStringLiteral("CODIGO"), f.value());
        cidade.open();
        // An unknown or empty city clears the working fields, so the post does not take over the
        // state of a city chosen earlier. UF and ID_UF themselves are left untouched here.
        if (cidade.isEmpty()) {
            campo(ds, "VIRTUAL_UF").setNull();
            campo(ds, "VIRTUAL_ID_UF").setNull();
            return;
        }
        campo(ds, "VIRTUAL_UF").setValue(cidade.value(QStringLiteral("UF")));
        campo(ds, "VIRTUAL_ID_UF").setValue(cidade.value(QStringLiteral("CODUF")));
        // UF changes at once, while ID_UF follows only at the post, by way of VIRTUAL_ID_UF.
        campo(ds, "UF").setValue(cidade.value(QStringLiteral("UF")));
    };
}

void regrasPessoas(TDados &dados)
{
    Dataset &pessoas = dados.qryPessoas;
    // The key is drawn when the record is started, not at the post as in chaveAoGravar, so the
    // code is already there while the person is being filled in. A new person starts as an active
    // customer in the company's own city and state.
    pessoas.onNewRecord = [&dados](DatasetBase &ds) {
        campo(ds, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("PESSOA")));
        marca(ds, {"ATIVO", "CLI"}, "S");
        campo(ds, "EMPRESA").setValue(daEmpresa(dados, "CODIGO"));
        marca(ds, {"FORN", "FAB", "FUN", "ADM", "CCF", "SPC", "TRAN", "FATURA", "CHEQUE"}, "N");
        campo(ds, "IE").setValue(QStringLiteral(""));
        campo(ds, "LIMITE").setValue(0);
        campo(ds, "SALARIO").setValue(0);
        campo(ds, "ISENTO").setValue("2");
        campo(ds, "UF").setValue(daEmpresa(dados, "UF"));
        campo(ds, "DT_CADASTRO").setValue(Clock::today());
        campo(ds, "CODMUN").setValue(daEmpresa(dados, "ID_CIDADE"));
        campo(ds, "MUNICIPIO").setValue(daEmpresa(dados, "CIDADE"));
    };
    pessoas.beforePost = [&dados](DatasetBase &ds) {
        // The key drawn for the new record is nobody else's: it is kept.
        if (ds.state() == DatasetState::Insert && campo(ds, "CODIGO").asInteger() <= 0)
            campo(ds, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("PESSOA")));
        // Comes after the key is settled because it copies it: a person with code 57 and no
        // reference gets the reference "57". It applies to edits too, so a reference that was
        // emptied is filled again.
        if (campo(ds, "REFERENCIA").asString().isEmpty())
            campo(ds, "REFERENCIA").setValue(campo(ds, "CODIGO").asString());
    };
    confirmaAposGravar(dados, pessoas, false);
}

void regrasTerminal(TDados &dados)
{
    dados.qryTerminal.onNewRecord = [&dados](DatasetBase &ds) {
        campo(ds, "EMPRESA").setValue(daEmpresa(dados, "CODIGO"));
        // Seven with one decimal place, an exact 0.7 without the rounding of a floating-point
        // number.
        const Decimal margem = Decimal::fromUnscaled(7, 1);
        for (const char *nome : {"MARGEM_ESQUERDA", "MARGEM_DIREITA", "MARGEM_INFERIOR", "MARGEM_SUPERIOR"})
            campo(ds, nome).setValue(margem);
        campo(ds, "LARGURA_BOBINA").setValue(302);
        campo(ds, "TAMANHO_FONTE").setValue(8);
        campo(ds, "LINHAS_ENTRE_CUPOM").setValue("5");
        campo(ds, "ESPACO_ENTRE_LINHAS").setValue("0");
    };
}

void regrasDiversas(TDados &dados)
{
    // These three tables take their key at the post, through the handler that draws it only for
    // inserted rows.
    chaveAoGravar(dados, dados.qryCC, QStringLiteral("PESSOA_CONTA"));
    chaveAoGravar(dados, dados.qryNFCE_M, QStringLiteral("NFCE_MASTER"));
    chaveAoGravar(dados, dados.QRYNFCE_D, QStringLiteral("NFCE_DETALHE"));
    confirmaAposGravar(dados, dados.qryNFCE_M, true);

    dados.qryContas.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), FieldType::String);
    // Works out a readable text from the one-letter status and is not stored. A status other than
    // "A" or "F" gets no text from this handler.
    dados.qryContas.onCalcFields = [](DatasetBase &ds) {
        const QString situacao = campo(ds, "SITUACAO").asString();
        if (situacao == u"A")
            campo(ds, "VIRTUAL_SITUACAO").setValue(QStringLiteral("ABERTO"));
        else if (situacao == u"F")
            campo(ds, "VIRTUAL_SITUACAO").setValue(QStringLiteral("FECHADO"));
    };

    // Empty columns get usable numbers first: no days between instalments and a single instalment.
    // DIAS is copied last so that it receives the 0 just set instead of an empty value, and it
    // follows INTERVALO at each post.
    dados.qryFPG.beforePost = [](DatasetBase &ds) {
        if (campo(ds, "INTERVALO").isNull())
            campo(ds, "INTERVALO").setValue(0);
        if (campo(ds, "PARCELAS").isNull())
            campo(ds, "PARCELAS").setValue(1);
        campo(ds, "DIAS").setValue(campo(ds, "INTERVALO").value());
    };
    confirmaAposGravar(dados, dados.qryFPG, false);

    // Putting the installation row into edit loads the application-server settings; a value
    // that cannot be deciphered leaves the rest as they are.
    dados.qryParametro.beforeEdit = [&dados](DatasetBase &ds) {
        // The server name is stored in plain text and is taken first; the other three are
        // deciphered in order, and the first failure ends the loading. Swallowing the exception
        // lets the edit go ahead, so that bad values can be typed anew.
        try {
            dados.ServidorAPP = campo(ds, "SERVIDOR_APP").asString();
            dados.UsuarioAPP = Crypt::apply(QStringLiteral("D"), campo(ds, "USUARIO_APP").asString());
            dados.SenhaAPP = Crypt::apply(QStringLiteral("D"), campo(ds, "SENHA_APP").asString());
            dados.DatabaseAPP = Crypt::apply(QStringLiteral("D"), campo(ds, "DATABASE_APP").asString());
        } catch (const std::exception &) {
        }
    };
    // With true, deletions are committed at once as well; with false, committing a deletion is
    // left to the code that deletes.
    confirmaAposGravar(dados, dados.qryParametro, true);
    confirmaAposGravar(dados, dados.qryVersao, true);
    confirmaAposGravar(dados, dados.qryCR, false);
    confirmaAposGravar(dados, dados.qryVendedor, false);
    confirmaAposGravar(dados, dados.qryIdiomas, false);
    confirmaAposGravar(dados, dados.qryPlano, false);
    dados.qryIdiomas.onNewRecord = [&dados](DatasetBase &ds) {
        campo(ds, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("IDIOMAS")));
    };
}

}  // namespace

// The groups set handlers on different datasets, so their order does not matter. The cash book's
// handler uses qryTransf and the company row only when it runs, not during installation.
void RegrasDados::instala(TDados &dados)
{
    regrasCaixa(dados);
    regrasParametros(dados);
    regrasEmpresa(dados);
    regrasPessoas(dados);
    regrasTerminal(dados);
    regrasDiversas(dados);
}

}  // namespace kivo
