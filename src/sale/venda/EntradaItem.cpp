/*
 * Turns what the operator types in the code and quantity fields into a line of the sale. Leaving
 * the code field drives the main path: the code is taken out of the text, the product looked up,
 * the weight read, the description, price and total shown, and then variant and serial steps
 * follow. In fast checkout the line is added at once; in confirm mode it waits for ConfirmaItem.
 * The steps pass data through the state of the sale object, chiefly its entry area, the product
 * query, FGrade and vSerie, so their order matters. prepara has to run before any look-up.
 */
#include "sale/venda/EntradaItem.h"

#include "app/ConfiguracoesLoja.h"
#include "app/ParametrosVenda.h"
#include "app/FuncoesForm.h"
#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/ConversionError.h"
#include "platform/money/NumberFormat.h"
#include "platform/sound/SoundPlayer.h"
#include "sale/balanca/BalancaPDV.h"
#include "sale/balanca/EtiquetaBalanca.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TelaVenda.h"
#include "sale/venda/VendaPDV.h"

#include <QDir>

namespace kivo {

EntradaItem::EntradaItem(VendaPDV &venda) : m_venda(venda) {}

// With no current product the result is an empty string, so a flag column then equals neither "S"
// nor "N" and the callers' tests for both fail.
QString EntradaItem::campoProduto(const QString &coluna) const
{
    const ConsultaProduto &consulta = m_venda.consulta;
    return consulta.temProduto() ? consulta.qryPesqProd.field(coluna).asString() : QString();
}

// An empty or unreadable quantity counts as 1 here; no error is raised.
Decimal EntradaItem::quantidadeDaEntrada() const
{
    return NumberFormat::parse(m_venda.entrada.quantidade).value_or(Decimal(1));
}

void EntradaItem::prepara()
{
    // The look-ups all start from the statement built here. The fast-checkout switch is copied
    // from the company's setting because DefineCaixaRapido leaves it alone unless that setting is
    // "S".
    m_venda.consulta.MontaSqlProduto();
    m_venda.consulta.ehCaixaRapido = m_venda.configuracoes().empresa().caixaRapido;
    PesquisaProduto = true;
}

// ---- look-up and what the entry area shows

void EntradaItem::BuscaProduto(const QString &T, const QString &R)
{
    ConsultaProduto &consulta = m_venda.consulta;
    const int empresa = m_venda.empresaVenda();
    const ParametrosVenda &parametros = m_venda.parametros();
    const QString prefixo = parametros.prefixoBalanca;
    bool achou;
    // R is the whole text typed and T the code taken from it. The scale look-up needs a text that
    // starts with the first character of the configured prefix, a code of at least 13 characters
    // and no "*"; with prefix "2", a 13-digit code starting with 2 goes there, but "3*" before it
    // sends it to the ordinary look-up. The two isEmpty tests must stay first, since at(0) needs a
    // character.
    if (R.isEmpty() || prefixo.isEmpty() || R.at(0) != prefixo.at(0) || T.size() < 13 || R.contains(u'*'))
        achou = consulta.BuscaProdutoCodigo(empresa, T);
    else
        achou = consulta.BuscaProdutoBalanca(empresa, T, parametros.modeloBalanca);
    if (achou)
        SelecionaProduto(m_venda.entrada.codigo);
}

void EntradaItem::SelecionaProduto(const QString &texto)
{
    const ConsultaProduto &consulta = m_venda.consulta;
    if (!consulta.temProduto())
        return;
    const Dataset &produto = consulta.qryPesqProd;
    ProdutoSelecionado selecionado;
    selecionado.descricao = produto.field(QStringLiteral("DESCRICAO")).asString();
    selecionado.unidade = produto.field(QStringLiteral("UNIDADE")).asString();
    selecionado.prefixoBalanca = produto.field(QStringLiteral("PREFIXO_BALANCA")).asString();
    const Field &virtualPreco = produto.field(QStringLiteral("VIRTUAL_PRECO"));
    selecionado.preco = virtualPreco.isNull() ? Decimal() : virtualPreco.asDecimal();
    const ParametrosVenda &parametros = m_venda.parametros();
    ParametrosEtiqueta etiqueta;
    // Without stored sale parameters the label settings keep their defaults, and the test below
    // works with those.
    if (parametros.existe) {
        etiqueta.prefixo = parametros.prefixoBalanca;
        etiqueta.modelo = parametros.modeloBalanca;
    }
    const bool ehEtiqueta = EtiquetaBalanca::EhEtiqueta(texto, selecionado.prefixoBalanca, etiqueta.prefixo);
    // A label the scanner misread is refused, as the scanner itself would.
    if (ehEtiqueta && !texto.contains(u'*') && !EtiquetaBalanca::DigitoConfere(texto))
        throw ErroVenda(QStringLiteral("ETIQUETA DE BALANÇA INVÁLIDA!"));
    // A variant's own price is fetched only for a label typed with "*" after a variant was chosen.
    // If no row is found the variant price becomes zero, which differs from leaving precoGrade
    // untouched.
    if (ehEtiqueta && texto.contains(u'*') && produto.field(QStringLiteral("GRADE")).asString() == u"S" && m_venda.FGrade > 0) {
        Query grade(m_venda.dados().Conexao, QStringLiteral("select PRECO from PRODUTO_GRADE where CODIGO=:CODIGO"));
        grade.setParam(QStringLiteral("CODIGO"), m_venda.FGrade);
        const QVariant preco = grade.openScalar();
        selecionado.precoGrade = preco.isValid() ? FieldValue::toDecimal(preco) : Decimal();
    }

    EntradaProduto resultado;
    // A conversion failure on a scale label goes on to the caller as it is; on any other text it
    // becomes the sale's own error message.
    try {
        resultado = EtiquetaBalanca::SelecionaProduto(texto, selecionado, etiqueta);
    } catch (const ConversionError &) {
        if (ehEtiqueta)
            throw;
        throw ErroVenda(QStringLiteral("NÃO FOI POSSÍVEL SELECIONAR PRODUTO!"));
    }
    // The entry area is written only from here on, so a refusal above leaves it as it was. Price
    // and quantity are replaced only when the result carries them.
    AreaEntrada &entrada = m_venda.entrada;
    entrada.descricao = resultado.descricao;
    if (resultado.preco)
        entrada.preco = *resultado.preco;
    if (resultado.quantidade)
        entrada.quantidade = *resultado.quantidade;
    // The total is computed after both fields are settled, so it uses the quantity a label may
    // just have set: "4,99" times "0,350" is 1.7465, shown as 1,75.
    const Decimal preco = NumberFormat::parse(entrada.preco).value_or(Decimal());
    entrada.total = NumberFormat::money((preco * quantidadeDaEntrada()).roundAbnt(2));
}

void EntradaItem::ProdutoNaoCadastrado()
{
    ConsultaProduto &consulta = m_venda.consulta;
    // The mode is set before the test, so it is refreshed for a product that was found too. In
    // that case nothing else changes; otherwise the code is cleared and the focus goes back to it.
    consulta.DefineCaixaRapido();
    if (consulta.temProduto() && !consulta.qryPesqProd.field(QStringLiteral("CODIGO")).isNull())
        return;
    m_venda.entrada.descricao = QStringLiteral("PRODUTO NÃO CADASTRADO");
    if (m_venda.configuracoes().empresa().somPdv)
        SoundPlayer::instance().play(QDir(m_venda.dados().pastaPrograma()).filePath(QStringLiteral("NAOCADASTRADO.WAV")));
    m_venda.entrada.codigo.clear();
    m_venda.tela().focaCodigo();
}

// ---- the fields' handlers

void EntradaItem::edt_codigo_barrasEnter()
{
    AreaEntrada &entrada = m_venda.entrada;
    if (!PesquisaProduto || entrada.codigo.trimmed().isEmpty())
        return;
    ConsultaProduto &consulta = m_venda.consulta;
    vPesquisa = entrada.codigo.trimmed();
    // When the company searches by barcode only, the description search below is not reached, and
    // a code that finds nothing leaves the entry area unchanged.
    if (m_venda.configuracoes().empresa().pesquisaPorCodbarra) {
        if (consulta.BuscaProdutoCodigo(m_venda.empresaVenda(), vPesquisa))
            SelecionaProduto(entrada.codigo);
        return;
    }
    if (consulta.BuscaProdutoDescricao(m_venda.empresaVenda(), vPesquisa)) {
        consulta.DefineCaixaRapido();
        SelecionaProduto(entrada.codigo);
        ProdutoNaoCadastrado();
    }
}

void EntradaItem::edt_codigo_barrasExit()
{
    AreaEntrada &entrada = m_venda.entrada;
    ConsultaProduto &consulta = m_venda.consulta;
    // The text is copied because entrada.codigo may be replaced by the description or cleared
    // below, while later steps still need what was typed.
    const QString R = entrada.codigo;
    // Also after a refusal: in fast checkout the entry is ready for the next code.
    auto prontaParaOProximo = [&] {
        // A product with variants is left alone here, since EscolheGrade resets the entry itself.
        // With no product GRADE is empty, so nothing is cleared either.
        if (campoProduto(QStringLiteral("GRADE")) == u"N" && consulta.ehCaixaRapido == u"S") {
            entrada.codigo.clear();
            entrada.quantidade = m_venda.textoQuantidade(Decimal(1));
            m_venda.MostraUltimoItem();
        }
    };
    if (!R.isEmpty()) {
        try {
            // The result is dropped: the call is there to stop an unreadable quantity before any
            // look-up, where quantidadeDaEntrada would take it as 1.
            NumberFormat::toDecimal(entrada.quantidade);
            vPesquisa = EtiquetaBalanca::Codigo(R);
            BuscaProduto(vPesquisa, R);
            if (!TDados::EhNumero(vPesquisa) && consulta.ehCaixaRapido != u"S") {
                // The flag is down while the description replaces the code, so that entering the
                // field during the change does not start a search for that description.
                PesquisaProduto = false;
                entrada.codigo = campoProduto(QStringLiteral("DESCRICAO"));
                PesquisaProduto = true;
            }
            // The weight is read before the product is shown, so that a scale label or the
            // quantity*code form still decides the quantity.
            if (consulta.temProduto()) {
                LerPesoBalanca();
                SelecionaProduto(entrada.codigo);
            }

            // A blank field finishes the sale, and nothing else is done with it.
            if (entrada.codigo.trimmed().isEmpty()) {
                m_venda.LimpaEntrada();
                entrada.descricao = QStringLiteral("CAIXA LIVRE");
                m_venda.tela().finalizaVenda();
            } else {
                consulta.DefineCaixaRapido();
                // DefineCaixaRapido has just run, so a product with a variable price is already on
                // the confirm path. EscolheGrade and LeSerial add the line themselves in fast
                // checkout, which is why only the last branch calls insereDaEntrada. A text
                // starting with "*" adds no line here and just resets the fields.
                if (consulta.ehCaixaRapido == u"S") {
                    if (campoProduto(QStringLiteral("GRADE")) == u"S") {
                        EscolheGrade();
                    } else if (campoProduto(QStringLiteral("SERIAL")) == u"S") {
                        LeSerial();
                    } else if (R.startsWith(u'*')) {
                        entrada.codigo.clear();
                        m_venda.tela().focaCodigo();
                        entrada.quantidade = m_venda.textoQuantidade(Decimal(1));
                    } else {
                        m_venda.tela().focaCodigo();
                        ProdutoNaoCadastrado();
                        insereDaEntrada();
                    }
                } else if (!R.trimmed().isEmpty()) {
                    // Confirm mode: the dialogs only; ConfirmaItem adds the line.
                    if (EscolheGrade())
                        LeSerial();
                } else {
                    m_venda.tela().focaCodigo();
                }
            }
        } catch (...) {
            prontaParaOProximo();
            throw;
        }
        prontaParaOProximo();
    }
    entrada.cartaoItens = m_venda.qryItem.isActive() && !m_venda.qryItem.isEmpty();
}

bool EntradaItem::edt_QtdeExit()
{
    AreaEntrada &entrada = m_venda.entrada;
    if (entrada.quantidade.isEmpty())
        entrada.quantidade = QStringLiteral("1,000");
    // Each character is checked, not the value: "2,5" passes, while "-2", "1.5" and "2 " all bring
    // the same warning and put the quantity back to "1,000". An empty field has already become
    // "1,000" above.
    for (QChar c : entrada.quantidade) {
        if ((c >= u'0' && c <= u'9') || c == u',')
            continue;
        DialogService::instance().criarMensagem(QStringLiteral("AVISO"), QStringLiteral("NÚMERO NEGATIVO NÃO PERMITIDO."),
                                                FuncoesForm::CaminhoIcone(QStringLiteral("aviso.png")),
                                                QStringLiteral("AVISO"));
        entrada.quantidade = QStringLiteral("1,000");
        m_venda.tela().focaQuantidade();
        return false;
    }
    m_venda.tela().focaCodigo();
    return true;
}

bool EntradaItem::ConfirmaItem(const QString &precoTexto)
{
    AreaEntrada &entrada = m_venda.entrada;
    if (!m_venda.consulta.temProduto())
        return false;
    // The typed price is converted before anything is inserted, so a conversion error adds no line
    // and keeps the shown price. The entry is reset only after a successful insertion; after a
    // refusal it stays for another try.
    if (!precoTexto.trimmed().isEmpty()) {
        const Decimal preco = NumberFormat::toDecimal(precoTexto);
        entrada.preco = NumberFormat::format(u"0.00", preco);
    }
    const bool inseriu = insereDaEntrada();
    if (inseriu) {
        entrada.codigo.clear();
        entrada.quantidade = m_venda.textoQuantidade(Decimal(1));
        m_venda.MostraUltimoItem();
    }
    entrada.cartaoItens = m_venda.qryItem.isActive() && !m_venda.qryItem.isEmpty();
    return inseriu;
}

bool EntradaItem::insereDaEntrada()
{
    const AreaEntrada &entrada = m_venda.entrada;
    // Fast checkout, the variant and serial steps and ConfirmaItem all add their line through
    // here. Price and quantity are read back from the texts, so whatever was last written to the
    // entry area is what gets sold; an unreadable price counts as zero.
    return m_venda.InsereItemVenda(entrada.codigo, QString(), NumberFormat::parse(entrada.preco).value_or(Decimal()),
                                   quantidadeDaEntrada());
}

// ---- scale, variants and serial numbers

void EntradaItem::LerPesoBalanca()
{
    // A scale label already says how much: the scale is not asked for it.
    const ParametrosVenda &parametros = m_venda.parametros();
    if (parametros.existe
        && EtiquetaBalanca::EhEtiqueta(m_venda.entrada.codigo, campoProduto(QStringLiteral("PREFIXO_BALANCA")),
                                       parametros.prefixoBalanca))
        return;
    const QString pesado = campoProduto(QStringLiteral("PRODUTO_PESADO"));
    BalancaPDV *balanca = m_venda.balanca();
    // With a scale in use the method ends here even when no weight comes back: the quantity then
    // stays as it was and the operator is not asked to type one.
    if (balanca && balanca->usaBalanca()) {
        if (const std::optional<QString> quantidade = balanca->LerPesoBalanca(pesado))
            m_venda.entrada.quantidade = *quantidade;
        return;
    }
    // No scale on this terminal: a weighed product is not rung up as 1 kg unasked. A quantity
    // typed before the code (F8 or "qtd*code") is the weight already.
    if (pesado != u"S" || m_venda.entrada.codigo.contains(u'*') || quantidadeDaEntrada() != Decimal(1))
        return;
    const std::optional<QString> digitado = m_venda.tela().informaPeso();
    if (!digitado)
        return;
    const std::optional<Decimal> peso = NumberFormat::parse(*digitado);
    // The blank test comes before the range test so that an empty answer gets its own message.
    // Zero, negative and unreadable weights are refused; leaving the dialog returned above with
    // the quantity still 1.
    if (digitado->trimmed().isEmpty())
        throw ErroVenda(QStringLiteral("PESO NÃO INFORMADO!"));
    if (!peso || peso->sign() <= 0)
        throw ErroVenda(QStringLiteral("PESO INVÁLIDO!"));
    m_venda.entrada.quantidade = NumberFormat::format(u"0.0000", *peso);
}

bool EntradaItem::EscolheGrade()
{
    if (campoProduto(QStringLiteral("GRADE")) != u"S")
        return true;
    // The old choice is wiped before the dialog opens, so an error there cannot leave the previous
    // product's variant selected. Zero or less afterwards means no choice.
    m_venda.FGrade = -1;
    m_venda.FGrade = m_venda.tela().escolheGrade(m_venda.consulta.qryPesqProd.field(QStringLiteral("CODIGO")).asInteger());
    if (m_venda.FGrade <= 0) {
        // Leaving the variant dialog without a choice adds nothing, and nothing of the product
        // stays in the entry area: it shows what it showed before the code.
        const bool itens = m_venda.qryItem.isActive() && !m_venda.qryItem.isEmpty();
        m_venda.LimpaEntrada();
        m_venda.entrada.descricao = itens ? QStringLiteral("CAIXA OCUPADO") : QStringLiteral("CAIXA LIVRE");
        m_venda.MostraUltimoItem();
        return false;
    }
    // The variant's price has to be in the entry area before insereDaEntrada, which reads it from
    // there.
    MostraPrecoGrade(quantidadeDaEntrada());
    // Fast checkout adds the line now and shows it in the entry area, as after any other code.
    if (m_venda.consulta.ehCaixaRapido == u"S" && insereDaEntrada()) {
        m_venda.entrada.codigo.clear();
        m_venda.entrada.quantidade = m_venda.textoQuantidade(Decimal(1));
        m_venda.MostraUltimoItem();
    }
    return true;
}

void EntradaItem::MostraPrecoGrade(const Decimal &qtd)
{
    Query grade(m_venda.dados().Conexao, QStringLiteral("select PRECO from PRODUTO_GRADE where CODIGO=:CODIGO"));
    grade.setParam(QStringLiteral("CODIGO"), m_venda.FGrade);
    const QVariant valor = grade.openScalar();
    const Decimal preco = valor.isValid() ? FieldValue::toDecimal(valor) : Decimal();
    // A variant without a positive price of its own keeps the product's price and total already
    // shown. Otherwise both are replaced: 3 units at 12.50 give a total of 37.50.
    if (preco.sign() <= 0)
        return;
    m_venda.entrada.preco = NumberFormat::format(u"0.00", preco);
    m_venda.entrada.total = NumberFormat::format(u"0.00", (qtd * preco).roundAbnt(2));
}

void EntradaItem::LeSerial()
{
    // "0" stands for no serial and is set first, so the previous item's serial does not carry over
    // if the product has none, the dialog is left or BuscaSerial refuses the number.
    m_venda.vSerie = QStringLiteral("0");
    if (campoProduto(QStringLiteral("SERIAL")) != u"S")
        return;
    const std::optional<QString> serie = m_venda.tela().informaSerial();
    // Leaving the serial dialog without a number adds nothing.
    if (!serie)
        return;
    const int codigo = BuscaSerial(m_venda.consulta.qryPesqProd.field(QStringLiteral("CODIGO")).asInteger(),
                                   m_venda.codigoVenda(), *serie, NumberFormat::parse(m_venda.entrada.preco).value_or(Decimal()));
    // What is kept is the code of the PRODUTO_SERIAL row, not the number typed.
    m_venda.vSerie = QString::number(codigo);
    if (m_venda.consulta.ehCaixaRapido == u"S")
        insereDaEntrada();
}

int EntradaItem::BuscaSerial(int produto, int venda, const QString &serie, const Decimal &)
{
    // NUMERO_SERIE holds 60 characters: a longer text is no serial of ours.
    if (serie.size() > 60)
        throw ErroVenda(QStringLiteral("SERIAL NÃO FOI ENCONTRADO!"));
    // The serial is searched within the given product only, so a number that belongs to another
    // product is reported as not found.
    Query query(m_venda.dados().Conexao, QStringLiteral(
        " select codigo from produto_serial where id_produto=:id and numero_serie=:serie"));
    query.setParam(QStringLiteral("id"), produto);
    query.setParam(QStringLiteral("serie"), serie);
    const QVariant codigo = query.openScalar();
    if (!codigo.isValid())
        throw ErroVenda(QStringLiteral("SERIAL NÃO FOI ENCONTRADO!"));
    // One unit carries one serial: the same number twice in a sale would sell it twice.
    Query naVenda(m_venda.dados().Conexao, QStringLiteral(
        "select count(*) from vendas_detalhe where fkvenda=:venda and id_serial=:serial"));
    // The check covers the lines of this sale alone and compares the serial's row code, the value
    // this method returns.
    naVenda.setParam(QStringLiteral("venda"), venda);
    naVenda.setParam(QStringLiteral("serial"), FieldValue::toInt(codigo));
    if (FieldValue::toInt64(naVenda.openScalar()) > 0)
        throw ErroVenda(QStringLiteral("SERIAL JÁ LANÇADO NESTA VENDA!"));
    return FieldValue::toInt(codigo);
}

}  // namespace kivo
