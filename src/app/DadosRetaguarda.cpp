/*
 * Sets up the back-office datasets in two passes: first the SQL, update tables and masters, then
 * the event handlers that carry the rules. Nothing is opened here; the handlers run later, when a
 * screen opens, inserts into or posts a dataset. An insert of a flavour, for example, passes
 * through beforeInsert, which posts the group being typed, onNewRecord, which copies the group's
 * key, beforePost, which draws the flavour's own key, and afterPost, which commits. The handlers
 * share the connection and key generator of TDados, and read the company and user at the moment
 * they run.
 */
#include "app/DadosRetaguarda.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/data/Abort.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <utility>

namespace kivo {

namespace {

// The column names passed in are plain ASCII literals, so the Latin-1 conversion loses nothing.
// The field is returned by reference, so setValue() on it changes the dataset's current row.
Field &campoRetaguarda(DatasetBase &dataset, const char *nome) { return dataset.field(QString::fromLatin1(nome)); }

// Every post (and delete, when asked) is made durable at once.
void confirmaRetaguarda(TDados &dados, Dataset &dataset, bool tambemAoApagar)
{
    // The commit covers all pending work on the shared connection, not just this row. The handler
    // keeps a reference to dados, which must outlive the dataset. Assigning the event replaces a
    // handler set earlier, so a dataset that needs more work after its post must do it together
    // with the commit.
    dataset.afterPost = [&dados](DatasetBase &) { dados.Conexao.commitRetaining(); };
    if (tambemAoApagar)
        dataset.afterDelete = [&dados](DatasetBase &) { dados.Conexao.commitRetaining(); };
}

// A row being inserted takes its key (see GeradorChaves), once.
void chaveRetaguarda(TDados &dados, DatasetBase &dataset, const QString &tabela)
{
    // Drawing the key just before the post means a cancelled insert uses up no number. A CODIGO
    // above 0 is left alone, so a post that failed and is tried again keeps its key.
    if (dataset.state() == DatasetState::Insert && campoRetaguarda(dataset, "CODIGO").asInteger() <= 0)
        campoRetaguarda(dataset, "CODIGO").setValue(dados.chaves().proxima(tabela));
}

void postaSeEditando(DatasetBase &dataset)
{
    // Does nothing while the master is only being browsed, so it can run before each detail
    // insert. An exception from post() goes on to the caller.
    if (dataset.isEditing())
        dataset.post();
}

int codigoAtual(DatasetBase &dataset)
{
    // 0 stands for "no current row". A row still being inserted may have no key yet, which is why
    // the detail rules post the master before they ask for its code.
    return dataset.isActive() && !dataset.isEmpty() ? campoRetaguarda(dataset, "CODIGO").asInteger() : 0;
}

}  // namespace

// The datasets are declared before m_dados and therefore built first, so they take their
// connection from the parameter. Both references are kept and must outlive this object; the
// handlers also capture its address, so it must stay where it was built.
DadosRetaguarda::DadosRetaguarda(TDados &dados, const SessaoCaixa &sessao)
    : qryCP(dados.Conexao),
      qryCPPagamento(dados.Conexao),
      qryEtiqueta(dados.Conexao),
      qryEtq_Campos(dados.Conexao),
      qryEtq_impressao(dados.Conexao),
      qryGrupo(dados.Conexao),
      qrySabores(dados.Conexao),
      qryProd(dados.Conexao),
      qryItensO(dados.Conexao),
      qryOrcamento(dados.Conexao),
      qryMesas(dados.Conexao),
      qryTransp(dados.Conexao),
      qryMotorista(dados.Conexao),
      qryVeiculos(dados.Conexao),
      qryVeiculos_Reboque(dados.Conexao),
      qryProdutos(dados.Conexao),
      qryUnidade(dados.Conexao),
      qryFornecedor(dados.Conexao),
      qrySped_Config(dados.Conexao),
      qryEntregador(dados.Conexao),
      qryTelas(dados.Conexao),
      m_dados(dados),
      m_sessao(sessao)
{
    preparaConsultas();
    instalaRegras();
}

QString DadosRetaguarda::campoEtiqueta(const QString &descricao)
{
    // The match is exact, accents and capitals included: "PREÇO" gives PR_VENDA, while "Preço" or
    // "PRECO" finds nothing and gives an empty text.
    static const std::pair<const char16_t *, const char *> campos[] = {
        {u"CÓDIGO", "FK_PRODUTO"},         {u"DESCRIÇÃO", "DESCRICAO"},  {u"CÓDIGO DE BARRA", "CODBARRA"},
        {u"REFERÊNCIA", "REFERENCIA"},     {u"PREÇO", "PR_VENDA"},       {u"PREÇO ATACADO", "PRECO_ATACADO"},
        {u"UNIDADE", "UNIDADE"},           {u"GRUPO", "GRUPO"},          {u"LOCALIZAÇÃO", "LOCALIZACAO"},
    };
    for (const auto &[texto, coluna] : campos)
        if (descricao == QStringView(texto))
            return QString::fromLatin1(coluna);
    return {};
}

void DadosRetaguarda::preparaConsultas()
{
    // A null table name leaves the dataset without an update table, as for the look-up lists
    // qryProd and qryFornecedor. The key column is CODIGO unless another is named.
    auto prepara = [](Dataset &ds, const char *sql, const char *tabela, const char *chave = "CODIGO") {
        ds.setSql(QString::fromUtf8(sql));
        if (tabela)
            ds.setUpdateTable(QString::fromLatin1(tabela), QString::fromLatin1(chave));
    };
    // To the database the where mark is an ordinary SQL comment, so the statement also runs as it
    // stands. Here and in qryOrcamento no condition precedes the mark, whereas in qryProdutos it
    // follows the company condition.
    prepara(qryCP, "SELECT * FROM CPAGAR /*where*/ ORDER BY CODIGO", "CPAGAR");
    prepara(qryCPPagamento, "SELECT * FROM CPPAGAMENTO WHERE FKPAGAR = :CODIGO ORDER BY CODIGO", "CPPAGAMENTO");
    prepara(qryEtiqueta, "SELECT * FROM ETIQUETAS ORDER BY CODIGO", "ETIQUETAS");
    prepara(qryEtq_Campos, "SELECT * FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = :CODIGO ORDER BY CODIGO", "ETIQUETA_CAMPOS");
    prepara(qryEtq_impressao, "SELECT * FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = :CODIGO ORDER BY LINHA, COLUNA, CODIGO",
            "ETIQUETA_CAMPOS");
    prepara(qryGrupo, "SELECT * FROM GRUPO ORDER BY DESCRICAO", "GRUPO");
    prepara(qrySabores, "SELECT * FROM SABORES WHERE FK_GRUPO = :CODIGO ORDER BY DESCRICAO", "SABORES");
    prepara(qryProd, "SELECT CODIGO, DESCRICAO, PR_VENDA, UNIDADE FROM PRODUTO WHERE EMPRESA = :EMPRESA ORDER BY DESCRICAO",
            nullptr);
    prepara(qryItensO, "SELECT * FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = :FK_ORCAMENTO ORDER BY ITEM", "ORCAMENTO_ITEM");
    prepara(qryOrcamento, "SELECT * FROM ORCAMENTO /*where*/ ORDER BY CODIGO", "ORCAMENTO");
    prepara(qryMesas, "SELECT * FROM MESAS ORDER BY CODIGO", "MESAS");
    prepara(qryTransp, "SELECT * FROM TRANSPORTADORA ORDER BY RAZAO", "TRANSPORTADORA");
    prepara(qryMotorista, "SELECT * FROM TRANSPORTADORA_MOTORISTA WHERE FK_TRANSPORTADORA = :CODIGO ORDER BY NOME",
            "TRANSPORTADORA_MOTORISTA");
    prepara(qryVeiculos, "SELECT * FROM VEICULOS ORDER BY PLACA", "VEICULOS");
    prepara(qryVeiculos_Reboque, "SELECT * FROM VEICULOS_REBOQUE WHERE PLACA_CAVALO = :PLACA ORDER BY PLACA",
            "VEICULOS_REBOQUE");
    prepara(qryProdutos, "SELECT * FROM PRODUTO WHERE EMPRESA = :EMPRESA /*where*/ ORDER BY DESCRICAO", "PRODUTO");
    prepara(qryUnidade, "SELECT * FROM UNIDADE ORDER BY CODIGO", "UNIDADE");
    prepara(qryFornecedor, "SELECT CODIGO, RAZAO FROM PESSOA WHERE FORN = 'S' ORDER BY RAZAO", nullptr);
    // Keyed by the company instead of a CODIGO of its own; qryTelas below is likewise keyed by
    // TELA.
    prepara(qrySped_Config, "SELECT * FROM SPED_CONFIG WHERE FK_EMPRESA = :EMPRESA", "SPED_CONFIG", "FK_EMPRESA");
    prepara(qryEntregador, "SELECT * FROM ENTREGADOR ORDER BY NOME", "ENTREGADOR");
    prepara(qryTelas, "SELECT * FROM TELAS ORDER BY TELA", "TELAS", "TELA");

    // The details are read again whenever their master moves or posts.
    qryCPPagamento.setMasterSource(&qryCP);
    // Each detail's parameter bears the name of a master column: CODIGO here, PLACA for the
    // trailers. Renaming one side means renaming the other.
    qryEtq_Campos.setMasterSource(&qryEtiqueta);
    qryEtq_impressao.setMasterSource(&qryEtiqueta);
    qrySabores.setMasterSource(&qryGrupo);
    qryMotorista.setMasterSource(&qryTransp);
    qryVeiculos_Reboque.setMasterSource(&qryVeiculos);
}

void DadosRetaguarda::instalaRegras()
{
    // The lambdas capture this local reference by reference, which binds them to the TDados object
    // itself, so they remain valid after the method returns.
    TDados &dados = m_dados;

    // Payables: their payments follow the payable the cursor is on.
    qryCP.afterOpen = [this](DatasetBase &) {
        // Closing first makes the payments be read afresh even when they were already open.
        qryCPPagamento.close();
        qryCPPagamento.open();
    };
    confirmaRetaguarda(dados, qryCP, false);

    // Labels and their fields, at most five on one label.
    qryEtiqueta.onNewRecord = [&dados](DatasetBase &ds) {
        // Labels draw their key as soon as the row is created, unlike groups and carriers, which
        // wait for the post.
        campoRetaguarda(ds, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("ETIQUETAS")));
    };
    confirmaRetaguarda(dados, qryEtiqueta, false);
    const DatasetBase::Event antesDeCampo = [this, &dados](DatasetBase &) {
        // A label still being typed is posted first, so the count below and the new field refer to
        // a stored label.
        postaSeEditando(qryEtiqueta);
        Query contagem(dados.Conexao, QStringLiteral("SELECT COUNT(*) FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = :E"));
        contagem.setParam(QStringLiteral("E"), codigoAtual(qryEtiqueta));
        // The count is taken before the new row exists: with four stored fields the fifth is let
        // through, with five the insert is aborted. Counting in the table rather than in a dataset
        // applies one cap to both field datasets.
        if (FieldValue::toInt64(contagem.openScalar()) >= camposPorEtiqueta)
            throw Abort();
    };
    // The new field belongs to the dataset it is inserted in, whichever of the two that is.
    const DatasetBase::Event novoCampo = [this, &dados](DatasetBase &ds) {
        // The handler works on the dataset it is given, so one copy serves both; only the label's
        // code is read from qryEtiqueta.
        campoRetaguarda(ds, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("ETIQUETA_CAMPOS")));
        campoRetaguarda(ds, "FK_ETIQUETAS").setValue(codigoAtual(qryEtiqueta));
    };
    for (Dataset *campos : {&qryEtq_Campos, &qryEtq_impressao}) {
        campos->beforeInsert = antesDeCampo;
        campos->onNewRecord = novoCampo;
        confirmaRetaguarda(dados, *campos, false);
    }
    // CAMPO is derived again at each post, so it follows a changed DESCRICAO. A description
    // outside the list of campoEtiqueta() stores an empty text.
    qryEtq_Campos.beforePost = [](DatasetBase &ds) {
        campoRetaguarda(ds, "CAMPO").setValue(campoEtiqueta(campoRetaguarda(ds, "DESCRICAO").asString()));
    };

    // Groups and their flavours: a flavour added while its new group is being typed posts the
    // group first (its key, its commit), before the flavour's row exists, so that no committed
    // flavour ever points at a group that a cancel or a stop left unstored.
    qryGrupo.beforePost = [&dados](DatasetBase &ds) { chaveRetaguarda(dados, ds, QStringLiteral("GRUPO")); };
    qrySabores.beforeInsert = [this](DatasetBase &) { postaSeEditando(qryGrupo); };
    qrySabores.onNewRecord = [this](DatasetBase &ds) {
        // The beforeInsert above has already posted a group being typed, so its key exists by now.
        // With no group open or the list empty, the code is 0.
        campoRetaguarda(ds, "FK_GRUPO").setValue(codigoAtual(qryGrupo));
    };
    qrySabores.beforePost = [&dados](DatasetBase &ds) { chaveRetaguarda(dados, ds, QStringLiteral("SABORES")); };
    confirmaRetaguarda(dados, qryGrupo, false);
    confirmaRetaguarda(dados, qrySabores, false);

    // Budget items: the product list is the current company's, read again with them.
    qryItensO.beforeOpen = [this, &dados](DatasetBase &) {
        // Only the product list gets its company here; FK_ORCAMENTO has to be set by whoever opens
        // the items.
        qryProd.close();
        qryProd.setParam(QStringLiteral("EMPRESA"), dados.codigoEmpresa());
        qryProd.open();
    };

    // Products: their look-up lists read again with them.
    qryProdutos.beforeOpen = [this, &dados](DatasetBase &) {
        // Set at each opening rather than once, so a change of company takes effect the next time
        // the products are opened.
        qryProdutos.setParam(QStringLiteral("EMPRESA"), dados.codigoEmpresa());
        for (Dataset *lista : {&qryGrupo, &qryUnidade, &qryFornecedor}) {
            lista->close();
            lista->open();
        }
    };

    // Calculated texts.
    qryMesas.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), FieldType::String);
    qryMesas.addCalculatedField(QStringLiteral("VIRTUAL_MESA"), FieldType::String);
    qryMesas.onCalcFields = [](DatasetBase &ds) {
        // Trimmed because a fixed-width CHAR column comes back padded with blanks. A situation
        // other than L or O gets no text.
        const QString situacao = campoRetaguarda(ds, "SITUACAO").asString().trimmed();
        if (situacao == u"L")
            campoRetaguarda(ds, "VIRTUAL_SITUACAO").setValue(QStringLiteral("LIVRE"));
        else if (situacao == u"O")
            campoRetaguarda(ds, "VIRTUAL_SITUACAO").setValue(QStringLiteral("OCUPADA"));
        // The number is padded with zeros to at least three digits: 7 gives "MESA 007", while 1234
        // stays "MESA 1234".
        campoRetaguarda(ds, "VIRTUAL_MESA")
            .setValue(QStringLiteral("MESA %1").arg(campoRetaguarda(ds, "CODIGO").asInteger(), 3, 10, QLatin1Char('0')));
    };
    qryOrcamento.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), FieldType::String);
    qryOrcamento.onCalcFields = [](DatasetBase &ds) {
        const QString situacao = campoRetaguarda(ds, "SITUACAO").asString().trimmed();
        if (situacao == u"A")
            campoRetaguarda(ds, "VIRTUAL_SITUACAO").setValue(QStringLiteral("ABERTO"));
        else if (situacao == u"F")
            campoRetaguarda(ds, "VIRTUAL_SITUACAO").setValue(QStringLiteral("FECHADO"));
        else if (situacao == u"C")
            campoRetaguarda(ds, "VIRTUAL_SITUACAO").setValue(QStringLiteral("CANCELADO"));
    };

    // Carriers and their drivers: a driver added while the carrier is being typed posts the
    // carrier first, so the driver belongs to a stored carrier.
    qryTransp.beforePost = [&dados](DatasetBase &ds) { chaveRetaguarda(dados, ds, QStringLiteral("TRANSPORTADORA")); };
    confirmaRetaguarda(dados, qryTransp, false);
    qryMotorista.beforeInsert = [this](DatasetBase &) { postaSeEditando(qryTransp); };
    qryMotorista.onNewRecord = [this](DatasetBase &ds) {
        // Read after the carrier has been posted, for the same reason as with the flavours.
        campoRetaguarda(ds, "FK_TRANSPORTADORA").setValue(codigoAtual(qryTransp));
    };
    qryMotorista.beforePost = [&dados](DatasetBase &ds) {
        chaveRetaguarda(dados, ds, QStringLiteral("TRANSPORTADORA_MOTORISTA"));
    };
    // True here and for qryTelas: deleting a row is committed at once too, not only posting one.
    confirmaRetaguarda(dados, qryMotorista, true);

    // Trailers of a tractor.
    qryVeiculos_Reboque.onNewRecord = [this, &dados](DatasetBase &ds) {
        // The link to the tractor is its plate, not a code, so codigoAtual() does not serve here.
        // Without a current tractor PLACA_CAVALO is left unset.
        campoRetaguarda(ds, "CODIGO").setValue(dados.chaves().proxima(QStringLiteral("VEICULOS_REBOQUE")));
        if (qryVeiculos.isActive() && !qryVeiculos.isEmpty())
            campoRetaguarda(ds, "PLACA_CAVALO").setValue(campoRetaguarda(qryVeiculos, "PLACA").value());
    };

    // The company's SPED settings.
    qrySped_Config.beforeOpen = [this, &dados](DatasetBase &) {
        qrySped_Config.setParam(QStringLiteral("EMPRESA"), dados.codigoEmpresa());
    };
    qrySped_Config.onNewRecord = [this, &dados](DatasetBase &ds) {
        // The company is also the update key, so a new row must have it before its post. The user
        // is read from the session when the row is created, not when the rules are installed.
        campoRetaguarda(ds, "FK_EMPRESA").setValue(dados.codigoEmpresa());
        campoRetaguarda(ds, "FK_USUARIO").setValue(m_sessao.idUsuario);
    };

    confirmaRetaguarda(dados, qryEntregador, false);
    confirmaRetaguarda(dados, qryTelas, true);
}

}  // namespace kivo
