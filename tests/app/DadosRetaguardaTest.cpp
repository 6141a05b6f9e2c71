/*
 * Drives the queries of DadosRetaguarda on a copy of the demo database and checks what they do
 * beyond a plain insert, post or open: filling in keys and links, storing a master before its
 * detail, computing texts and re-reading look-up lists. The edits go through the connection of
 * dados, while the seeding and most of the checks on stored rows use the test's own attachment. A
 * row found there has therefore been committed. Masters have to be open and positioned before a
 * detail is inserted, because the detail takes its link from the current master row.
 */
#include "DadosTeste.h"

#include "app/DadosRetaguarda.h"
#include "platform/data/Abort.h"

namespace kivo::test {
namespace {

// The constructor body runs after retaguarda has been built, so the user number 4 is not yet in
// the session when retaguarda receives it. The check of FK_USUARIO further down thus also needs
// the session to be read at the time of the insert.
class DadosRetaguardaTest : public DadosTest {
protected:
    DadosRetaguardaTest() { sessao.idUsuario = 4; }
    // A member of the derived class is destroyed before ~DadosTest resets dados, so these queries
    // never outlive the connection they use.
    DadosRetaguarda retaguarda{*dados, sessao};
};

TEST_F(DadosRetaguardaTest, ALabelTakesAtMostFiveFieldsEachMappedToItsColumn)
{
    // The order matters: the first five rows are typed again below as the fields of one label. The
    // last row is a text with no column, for which the answer is an empty string.
    const char *escolhas[][2] = {
        {"CÓDIGO", "FK_PRODUTO"},  {"DESCRIÇÃO", "DESCRICAO"}, {"CÓDIGO DE BARRA", "CODBARRA"},
        {"REFERÊNCIA", "REFERENCIA"}, {"PREÇO", "PR_VENDA"}, {"PREÇO ATACADO", "PRECO_ATACADO"},
        {"UNIDADE", "UNIDADE"},    {"GRUPO", "GRUPO"},         {"LOCALIZAÇÃO", "LOCALIZACAO"},
        {"OUTRA COISA", ""},
    };
    // The texts carry accents and need fromUtf8; the column names are plain ASCII, so fromLatin1
    // is enough.
    for (const auto &e : escolhas)
        EXPECT_EQ(DadosRetaguarda::campoEtiqueta(QString::fromUtf8(e[0])), QString::fromLatin1(e[1])) << e[0];

    Dataset &etiqueta = retaguarda.qryEtiqueta;
    Dataset &campos = retaguarda.qryEtq_Campos;
    etiqueta.open();
    campos.open();
    etiqueta.insert();
    etiqueta.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("GÔNDOLA"));
    // The first field posts the label being typed, and belongs to it.
    for (int i = 0; i < 5; ++i) {
        // On the first pass the label is still being inserted, and this call has to post it. The
        // four later passes find it in Browse and must leave it there.
        campos.insert();
        EXPECT_EQ(etiqueta.state(), DatasetState::Browse);
        campos.field(QStringLiteral("DESCRICAO")).setValue(QString::fromUtf8(escolhas[i][0]));
        campos.post();
    }
    // The test never sets CODIGO, so the key has to be given on the way to the post.
    const int codigo = etiqueta.field(QStringLiteral("CODIGO")).asInteger();
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM ETIQUETAS WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}}),
              QStringLiteral("GÔNDOLA"));
    // CAMPO was not set by the test either: it must follow from the DESCRICAO typed. Sorting by
    // key gives back the order of typing, so row i can be compared with escolhas[i].
    Query gravados(db.connection(), QStringLiteral("SELECT DESCRICAO, CAMPO FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = :C ORDER BY CODIGO"));
    gravados.setParam(QStringLiteral("C"), codigo);
    gravados.open();
    // An ASSERT, because at(i) in the loop below would run past the end of a shorter list.
    ASSERT_EQ(gravados.recordCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FieldValue::toString(gravados.rows().at(i).at(1)), QString::fromLatin1(escolhas[i][1])) << escolhas[i][0];

    // A sixth field, through either query, is not inserted and nothing is said.
    for (Dataset *q : {&campos, &retaguarda.qryEtq_impressao}) {
        if (!q->isActive())
            q->open();
        // Abort ends the insert without a message. The query must be back in Browse, not left with
        // a half-made row that a later post would try to store.
        EXPECT_THROW(q->insert(), Abort);
        EXPECT_EQ(q->state(), DatasetState::Browse);
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ETIQUETA_CAMPOS")), 5);
}

TEST_F(DadosRetaguardaTest, AFieldInsertedForThePrintoutIsKeyedAndLinkedItself)
{
    // This label is the row the cursor stands on once qryEtiqueta is open, so its key 3 is the
    // link expected in the new field.
    executa(QStringLiteral("INSERT INTO ETIQUETAS (CODIGO, DESCRICAO) VALUES (3, 'PRATELEIRA')"));
    retaguarda.qryEtiqueta.open();
    Dataset &impressao = retaguarda.qryEtq_impressao;
    impressao.open();
    impressao.insert();
    EXPECT_EQ(impressao.field(QStringLiteral("FK_ETIQUETAS")).asInteger(), 3);
    EXPECT_GT(impressao.field(QStringLiteral("CODIGO")).asInteger(), 0);
    // With the other field query still closed, the key and the link can only have been set for
    // qryEtq_impressao itself.
    EXPECT_FALSE(retaguarda.qryEtq_Campos.isActive());
    impressao.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("PREÇO"));
    impressao.post();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = 3")), 1);
}

TEST_F(DadosRetaguardaTest, DetailsPostedWhileTheirMasterIsNewMakeTheMasterStoredFirst)
{
    // A flavour of a group being typed: the group is posted first, the flavour belongs to it.
    Dataset &grupo = retaguarda.qryGrupo;
    grupo.open();
    retaguarda.qrySabores.open();
    grupo.insert();
    grupo.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("PIZZAS"));
    Dataset &sabores = retaguarda.qrySabores;
    sabores.insert();
    EXPECT_EQ(grupo.state(), DatasetState::Browse);  // stored before any flavour of it can be
    sabores.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("CALABRESA"));
    sabores.post();
    const int codigoGrupo = grupo.field(QStringLiteral("CODIGO")).asInteger();
    EXPECT_GT(codigoGrupo, 0);
    // The group was already stored by sabores.insert(). Posting again, as a form's save button
    // would, must neither fail nor change the row, which the two look-ups below confirm.
    grupo.post();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT FK_GRUPO FROM SABORES WHERE DESCRICAO = 'CALABRESA'")), codigoGrupo);
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE CODIGO = :C"), {{QStringLiteral("C"), codigoGrupo}}),
              QStringLiteral("PIZZAS"));

    // A driver added while the carrier is being typed: the carrier is posted first.
    Dataset &transp = retaguarda.qryTransp;
    transp.open();
    retaguarda.qryMotorista.open();
    transp.insert();
    transp.field(QStringLiteral("RAZAO")).setValue(QStringLiteral("TRANSPORTES RÁPIDOS LTDA"));
    Dataset &motorista = retaguarda.qryMotorista;
    motorista.insert();
    EXPECT_EQ(transp.state(), DatasetState::Browse);
    const int codigoTransp = transp.field(QStringLiteral("CODIGO")).asInteger();
    // The link is already in the new driver before anything is typed, which is possible only
    // because the carrier has its key by then. The SELECT below repeats the check on the stored
    // row.
    EXPECT_EQ(motorista.field(QStringLiteral("FK_TRANSPORTADORA")).asInteger(), codigoTransp);
    motorista.field(QStringLiteral("NOME")).setValue(QStringLiteral("JOÃO"));
    motorista.post();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT FK_TRANSPORTADORA FROM TRANSPORTADORA_MOTORISTA WHERE NOME = 'JOÃO'")), codigoTransp);
    motorista.deleteRecord();
    // The count is read on the other attachment, so 0 means that the deletion has been committed
    // too.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM TRANSPORTADORA_MOTORISTA")), 0);

    // A trailer of the current tractor.
    executa(QStringLiteral("INSERT INTO VEICULOS (CODIGO, PLACA) VALUES (1, 'ABC1D23')"));
    retaguarda.qryVeiculos.open();
    Dataset &reboque = retaguarda.qryVeiculos_Reboque;
    reboque.open();
    reboque.insert();
    EXPECT_GT(reboque.field(QStringLiteral("CODIGO")).asInteger(), 0);
    // A trailer is linked by the plate of the tractor under the cursor, not by its CODIGO.
    EXPECT_EQ(reboque.field(QStringLiteral("PLACA_CAVALO")).asString(), QStringLiteral("ABC1D23"));
}

TEST_F(DadosRetaguardaTest, CalculatedTexts)
{
    // Code, stored letter and expected text. The letter X has no text and must give an empty one.
    const char *mesas[][3] = {{"7", "L", "LIVRE"}, {"12", "O", "OCUPADA"}, {"120", "X", ""}};
    for (const auto &m : mesas)
        executa(QStringLiteral("INSERT INTO MESAS (CODIGO, SITUACAO) VALUES (:C, :S)"),
                {{QStringLiteral("C"), QString::fromLatin1(m[0])}, {QStringLiteral("S"), QString::fromLatin1(m[1])}});
    Dataset &q = retaguarda.qryMesas;
    q.open();
    for (const auto &m : mesas) {
        // If the row were not found, the text of some other row would be compared, so the test
        // stops here.
        ASSERT_TRUE(q.locate(QStringLiteral("CODIGO"), QString::fromLatin1(m[0]).toInt()));
        EXPECT_EQ(q.field(QStringLiteral("VIRTUAL_SITUACAO")).asString(), QString::fromLatin1(m[2])) << m[0];
    }
    // The number is padded to three digits: 7 becomes 007, while 120 stays as it is. The two
    // checks need 7 first and 120 last; sorted as text, 12 would come first.
    q.first();
    EXPECT_EQ(q.field(QStringLiteral("VIRTUAL_MESA")).asString(), QStringLiteral("MESA 007"));
    q.last();
    EXPECT_EQ(q.field(QStringLiteral("VIRTUAL_MESA")).asString(), QStringLiteral("MESA 120"));

    const char *orcamentos[][3] = {{"1", "A", "ABERTO"}, {"2", "F", "FECHADO"}, {"3", "C", "CANCELADO"}};
    for (const auto &o : orcamentos)
        executa(QStringLiteral("INSERT INTO ORCAMENTO (CODIGO, SITUACAO) VALUES (:C, :S)"),
                {{QStringLiteral("C"), QString::fromLatin1(o[0])}, {QStringLiteral("S"), QString::fromLatin1(o[1])}});
    Dataset &orc = retaguarda.qryOrcamento;
    orc.open();
    for (const auto &o : orcamentos) {
        ASSERT_TRUE(orc.locate(QStringLiteral("CODIGO"), QString::fromLatin1(o[0]).toInt()));
        EXPECT_EQ(orc.field(QStringLiteral("VIRTUAL_SITUACAO")).asString(), QString::fromLatin1(o[2])) << o[0];
    }
}

TEST_F(DadosRetaguardaTest, ListsReadAgainWithTheQueriesThatUseThem)
{
    // The payments follow the payable the cursor is on.
    executa(QStringLiteral("INSERT INTO CPAGAR (CODIGO, FKFORNECE, FLAG) VALUES (1, 3, 'N')"));
    executa(QStringLiteral("INSERT INTO CPAGAR (CODIGO, FKFORNECE, FLAG) VALUES (2, 3, 'N')"));
    // Payments 1 and 2 go to payable 1 and payment 3 to payable 2, so the two payables differ in
    // their number of payments.
    for (int p = 1; p <= 3; ++p)
        executa(QStringLiteral("INSERT INTO CPPAGAMENTO (CODIGO, FKPAGAR) VALUES (:C, :P)"),
                {{QStringLiteral("C"), p}, {QStringLiteral("P"), p == 3 ? 2 : 1}});
    // Only the payables are opened and moved by hand; the payments query has to open and re-read
    // along with them.
    retaguarda.qryCP.open();
    EXPECT_EQ(retaguarda.qryCPPagamento.recordCount(), 2);
    retaguarda.qryCP.next();
    EXPECT_EQ(retaguarda.qryCPPagamento.recordCount(), 1);

    // Opening the products reads their groups, units and suppliers as they are now.
    retaguarda.qryProdutos.open();
    // Proves that the groups were already read once while empty, so the count of 1 further down
    // cannot come from a first read.
    EXPECT_TRUE(retaguarda.qryGrupo.isEmpty());
    executa(QStringLiteral("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'BEBIDAS')"));
    executa(QStringLiteral("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('CX', 'CAIXA')"));
    executa(QStringLiteral("UPDATE PESSOA SET FORN = 'S' WHERE CODIGO = 3"));
    retaguarda.qryProdutos.close();
    retaguarda.qryProdutos.open();
    EXPECT_FALSE(retaguarda.qryProdutos.isEmpty());
    EXPECT_EQ(retaguarda.qryGrupo.recordCount(), 1);
    EXPECT_EQ(retaguarda.qryUnidade.recordCount(), 1);
    EXPECT_EQ(retaguarda.qryFornecedor.recordCount(), 1);

    // Budget items read the company's products again.
    EXPECT_FALSE(retaguarda.qryProd.isActive());
    retaguarda.qryItensO.setParam(QStringLiteral("FK_ORCAMENTO"), 1);
    retaguarda.qryItensO.open();
    EXPECT_EQ(retaguarda.qryProd.recordCount(), inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = 1")));
}

TEST_F(DadosRetaguardaTest, NewRowsOfTheCompanyAndStoredAtOnce)
{
    Dataset &sped = retaguarda.qrySped_Config;
    sped.open();
    sped.insert();
    EXPECT_EQ(sped.field(QStringLiteral("FK_EMPRESA")).asInteger(), 1);
    EXPECT_EQ(sped.field(QStringLiteral("FK_USUARIO")).asInteger(), 4);
    sped.post();

    // Posts and deletes through these queries are stored at once: another terminal sees them.
    Dataset &telas = retaguarda.qryTelas;
    telas.open();
    telas.insert();
    telas.field(QStringLiteral("TELA")).setValue(QStringLiteral("FormCompras"));
    telas.field(QStringLiteral("GRUPO")).setValue(QStringLiteral("ESTOQUE"));
    telas.post();
    auto outro = db.openAnother();
    // One number covers both tables: 1 screen + 1 configuration = 2, and 0 + 1 = 1 once the screen
    // is deleted. RDB$DATABASE is Firebird's system table with a single row, used here to select
    // plain expressions.
    Query visto(*outro, QStringLiteral("SELECT (SELECT COUNT(*) FROM TELAS WHERE TELA = 'FormCompras') + "
                                       "(SELECT COUNT(*) FROM SPED_CONFIG WHERE FK_EMPRESA = 1) FROM RDB$DATABASE"));
    EXPECT_EQ(FieldValue::toInt(visto.openScalar()), 2);
    telas.deleteRecord();
    EXPECT_EQ(FieldValue::toInt(visto.openScalar()), 1);
    // Storing at once must not leave a transaction open behind the last deletion.
    EXPECT_FALSE(dados->Conexao.inTransaction());
}

}  // namespace
}  // namespace kivo::test
