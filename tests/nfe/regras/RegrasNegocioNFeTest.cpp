// The business rules over the valid NFC-e and NF-e and over mutations of them: each mutation must
// fail exactly the rules listed, with their texts, in the order they ran.
#include "ImpressaoQt.h"
#include "NotasValidas.h"

#include "FixturesNFe.h"

#include "dfe/validacao/Validacoes.h"
#include "nfe/regras/RegrasNegocioNFe.h"
#include "platform/Clock.h"

#include <QHash>
#include <QTimeZone>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// The texts as the authority's manual words them, by code ("769e": the NF-e's text of 769).
const QHash<QString, QString> &textos()
{
    // The table is built on the first call and then shared by reference. Comparison is on the
    // whole line, so trailing blanks, repeated words and accents belong to the expected text and
    // must not be tidied. Item rules end in an open "[nItem: ", which linhas() completes; note
    // rules are whole as they stand. The key "769e" exists because two models share code 769 with
    // different wording.
    static const QHash<QString, QString> tabela{
        {u"701"_s, u"701-Rejeição: Versão inválida"_s},
        {u"502"_s, u"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"_s},
        {u"897"_s, u"897-Rejeição: Código numérico em formato inválido "_s},
        {u"226"_s, u"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"_s},
        {u"703"_s, u"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"_s},
        {u"228"_s, u"228-Rejeição: Data de Emissão muito atrasada"_s},
        {u"253"_s, u"253-Rejeição: Digito Verificador da chave de acesso composta inválida"_s},
        {u"270"_s, u"270-Rejeição: Código Município do Fato Gerador: dígito inválido"_s},
        {u"271"_s, u"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"_s},
        {u"570"_s, u"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"_s},
        {u"571"_s, u"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN"_s},
        {u"713"_s, u"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada"_s},
        {u"252"_s, u"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do ambiente do Web Service)"_s},
        {u"370"_s, u"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"_s},
        {u"556"_s, u"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"_s},
        {u"557"_s, u"557-A Justificativa de entrada em contingência deve ser informada"_s},
        {u"558"_s, u"558-Rejeição: Data de entrada em contingência posterior a data de recebimento"_s},
        {u"569"_s, u"569-Rejeição: Data de entrada em contingência muito atrasada"_s},
        {u"207"_s, u"207-Rejeição: CNPJ do emitente inválido"_s},
        {u"272"_s, u"272-Rejeição: Código Município do Emitente: dígito inválido"_s},
        {u"273"_s, u"273-Rejeição: Código Município do Emitente: difere da UF do emitente"_s},
        {u"229"_s, u"229-Rejeição: IE do emitente não informada"_s},
        {u"209"_s, u"209-Rejeição: IE do emitente inválida "_s},
        {u"208"_s, u"208-Rejeição: CNPJ do destinatário inválido"_s},
        {u"513"_s, u"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\""_s},
        {u"276"_s, u"276-Rejeição: Código Município do Local de Retirada: dígito inválido"_s},
        {u"277"_s, u"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"_s},
        {u"515"_s, u"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\""_s},
        {u"278"_s, u"278-Rejeição: Código Município do Local de Entrega: dígito inválido"_s},
        {u"279"_s, u"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega"_s},
        {u"542"_s, u"542-Rejeição: CNPJ do Transportador inválido"_s},
        {u"543"_s, u"543-Rejeição: CPF do Transportador inválido"_s},
        {u"559"_s, u"559-Rejeição: UF do Transportador não informada"_s},
        {u"544"_s, u"544-Rejeição: IE do Transportador inválida"_s},
        {u"704"_s, u"704-Rejeição: NFC-e com Data-Hora de emissão atrasada"_s},
        {u"705"_s, u"705-Rejeição: NFC-e com data de entrada/saída"_s},
        {u"706"_s, u"706-Rejeição: NFC-e para operação de entrada"_s},
        {u"707"_s, u"707-NFC-e para operação interestadual ou com o exterior"_s},
        {u"709"_s, u"709-Rejeição: NFC-e com formato de DANFE inválido"_s},
        {u"782"_s, u"782-Rejeição: NFC-e não é autorizada pelo SCAN"_s},
        {u"783"_s, u"783-Rejeição: NFC-e não é autorizada pela SVC"_s},
        {u"715"_s, u"715-Rejeição: Rejeição: NFC-e com finalidade inválida"_s},
        {u"716"_s, u"716-Rejeição: NFC-e em operação não destinada a consumidor final"_s},
        {u"717"_s, u"717-Rejeição: NFC-e em operação não presencial"_s},
        {u"785"_s, u"785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF"_s},
        {u"708"_s, u"708-Rejeição: NFC-e não pode referenciar documento fiscal"_s},
        {u"718"_s, u"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário"_s},
        {u"787"_s, u"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"_s},
        {u"789"_s, u"789-Rejeição: NFC-e para destinatário contribuinte de ICMS"_s},
        {u"729"_s, u"729-Rejeição: NFC-e com informação da IE do destinatário"_s},
        {u"730"_s, u"730-Rejeição: NFC-e com Inscrição Suframa"_s},
        {u"753"_s, u"753-Rejeição: NFC-e com Frete"_s},
        {u"754"_s, u"754-Rejeição: NFC-e com dados do Transportador"_s},
        {u"786"_s, u"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador"_s},
        {u"755"_s, u"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte"_s},
        {u"756"_s, u"756-Rejeição: NFC-e com dados do veículo de Transporte"_s},
        {u"757"_s, u"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte"_s},
        {u"758"_s, u"758-Rejeição: NFC-e com dados do Vagão de Transporte"_s},
        {u"759"_s, u"759-Rejeição: NFC-e com dados da Balsa de Transporte"_s},
        {u"760"_s, u"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)"_s},
        {u"769"_s, u"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento"_s},
        {u"762"_s, u"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"_s},
        {u"763"_s, u"763-Rejeição: NFC-e com dados de aquisição de Cana"_s},
        {u"504"_s, u"504-Rejeição: Data de Entrada/Saída posterior ao permitido"_s},
        {u"505"_s, u"505-Rejeição: Data de Entrada/Saída anterior ao permitido"_s},
        {u"506"_s, u"506-Rejeição: Data de Saída menor que a Data de Emissão"_s},
        {u"710"_s, u"710-Rejeição: NF-e com formato de DANFE inválido"_s},
        {u"711"_s, u"711-Rejeição: NF-e com contingência off-line"_s},
        {u"254"_s, u"254-Rejeição: NF-e complementar não possui NF referenciada"_s},
        {u"255"_s, u"255-Rejeição: NF-e complementar possui mais de uma NF referenciada"_s},
        {u"269"_s, u"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"_s},
        {u"678"_s, u"678-Rejeição: NF referenciada com UF diferente da NF-e complementar"_s},
        {u"321"_s, u"321-Rejeição: NF-e devolução não possui NF referenciada"_s},
        {u"794"_s, u"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"_s},
        {u"237"_s, u"237-Rejeição: CPF do destinatário inválido"_s},
        {u"721"_s, u"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"_s},
        {u"723"_s, u"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"_s},
        {u"724"_s, u"724-Rejeição: NF-e sem o nome do destinatário"_s},
        {u"726"_s, u"726-Rejeição: NF-e sem a informação de endereço do destinatário"_s},
        {u"509"_s, u"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior"_s},
        {u"727"_s, u"727-Rejeição: Operação com Exterior e UF diferente de EX"_s},
        {u"771"_s, u"771-Rejeição: Operação Interestadual e UF de destino com EX"_s},
        {u"773"_s, u"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"_s},
        {u"790"_s, u"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"_s},
        {u"768"_s, u"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"_s},
        {u"769e"_s, u"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"_s},
        {u"864"_s, u"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF referenciada"_s},
        {u"868"_s, u"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"_s},
        {u"895"_s, u"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura"_s},
        {u"896"_s, u"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"_s},
        {u"857"_s, u"857-Rejeição: Número da parcela inválido ou não informado"_s},
        {u"894"_s, u"894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"_s},
        {u"867"_s, u"867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela anterior"_s},
        {u"872"_s, u"872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"_s},
        {u"325"_s, u"325-Rejeição: CPF autorizado para download inválido"_s},
        {u"323"_s, u"323-Rejeição: CNPJ autorizado para download inválido"_s},
        {u"777"_s, u"777-Rejeição: Obrigatória a informação do NCM completo [nItem: "_s},
        {u"383"_s, u"383-Rejeição: NFC-e Item com CSOSN indevido [nItem: "_s},
        {u"766"_s, u"766-Rejeição: NFC-e Item com CST indevido [nItem: "_s},
        {u"725"_s, u"725-Rejeição: NFC-e com CFOP inválido [nItem: "_s},
        {u"774"_s, u"774-Rejeição: NFC-e com indicador de item não participante do total [nItem: "_s},
        {u"736"_s, u"736-Rejeição: NFC-e com grupo de Veículos novos [nItem: "_s},
        {u"737"_s, u"737-Rejeição: NFC-e com grupo de Medicamentos [nItem: "_s},
        {u"738"_s, u"738-Rejeição: NFC-e com grupo de Armamentos [nItem: "_s},
        {u"348"_s, u"348-Rejeição: NFC-e com grupo RECOPI [nItem: "_s},
        {u"740"_s, u"740-Rejeição: NFC-e com CST 51-Diferimento [nItem: "_s},
        {u"741"_s, u"741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: "_s},
        {u"742"_s, u"742-Rejeição: NFC-e com grupo do IPI [nItem: "_s},
        {u"743"_s, u"743-Rejeição: NFC-e com grupo do II [nItem: "_s},
        {u"746"_s, u"746-Rejeição: NFC-e com grupo do PIS-ST [nItem: "_s},
        {u"749"_s, u"749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: "_s},
        {u"856"_s, u"856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: "_s},
        {u"629"_s, u"629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial [nItem: "_s},
        {u"630"_s, u"630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável [nItem: "_s},
        {u"528"_s, u"528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: "_s},
        {u"625"_s, u"625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: "_s},
        {u"530"_s, u"530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: "_s},
        {u"287"_s, u"287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: "_s},
        {u"611"_s, u"611-Rejeição: GTIN (cEAN) inválido [nItem: "_s},
        {u"882"_s, u"882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: "_s},
        {u"885"_s, u"885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: "_s},
        {u"612"_s, u"612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: "_s},
        {u"884"_s, u"884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: "_s},
        {u"886"_s, u"886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: "_s},
        {u"889"_s, u"889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: "_s},
        {u"879"_s, u"879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: "_s},
        {u"489"_s, u"489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: "_s},
        {u"854"_s, u"854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: "_s},
        {u"877"_s, u"877-Rejeição: Data de fabricação maior que a data de processamento [nItem: "_s},
        {u"870"_s, u"870-Rejeição: Data de validade incompatível com data de fabricação [nItem: "_s},
        {u"873"_s, u"873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: "_s},
        {u"461"_s, u"461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP [nItem: "_s},
        {u"855"_s, u"855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: "_s},
        {u"772"_s, u"772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"_s},
        {u"531"_s, u"531-Rejeição: Total da BC ICMS difere do somatório dos itens"_s},
        {u"532"_s, u"532-Rejeição: Total do ICMS difere do somatório dos itens"_s},
        {u"795"_s, u"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens"_s},
        {u"533"_s, u"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"_s},
        {u"534"_s, u"534-Rejeição: Total do ICMS-ST difere do somatório dos itens"_s},
        {u"564"_s, u"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"_s},
        {u"535"_s, u"535-Rejeição: Total do Frete difere do somatório dos itens"_s},
        {u"536"_s, u"536-Rejeição: Total do Seguro difere do somatório dos itens"_s},
        {u"537"_s, u"537-Rejeição: Total do Desconto difere do somatório dos itens"_s},
        {u"601"_s, u"601-Rejeição: Total do II difere do somatório dos itens"_s},
        {u"538"_s, u"538-Rejeição: Total do IPI difere do somatório dos itens"_s},
        {u"602"_s, u"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"_s},
        {u"603"_s, u"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"_s},
        {u"604"_s, u"604-Rejeição: Total do vOutro difere do somatório dos itens"_s},
        {u"608"_s, u"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"_s},
        {u"609"_s, u"609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"_s},
        {u"861"_s, u"861-Rejeição: Total do FCP difere do somatório dos itens"_s},
        {u"862"_s, u"862-Rejeição: Total do FCP ST difere do somatório dos itens"_s},
        {u"859"_s, u"859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens"_s},
        {u"863"_s, u"863-Rejeição: Total do IPI devolvido difere do somatório dos itens"_s},
        {u"610"_s, u"610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."_s},
        {u"685"_s, u"685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"_s},
        {u"767"_s, u"767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"_s},
        {u"899"_s, u"899-Rejeição: Informado incorretamente o campo meio de pagamento"_s},
        {u"865"_s, u"865-Rejeição: Total dos pagamentos menor que o total da nota"_s},
        {u"866"_s, u"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"_s},
        {u"869"_s, u"869-Rejeição: Valor do troco incorreto"_s},
        {u"871"_s, u"871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"_s},
    };
    return tabela;
}

// "704" is a note rule, "383@2" the rule on item 2.
QStringList linhas(const QStringList &codigos)
{
    // An empty list stands for a passing note and becomes the single line that Falhas() is
    // expected to give for one, so a passing case and a failing case go through the same
    // comparison.
    if (codigos.isEmpty())
        return {u"<sem erros>"_s};
    QStringList resultado;
    for (const QString &codigo : codigos) {
        // The code is split at the first '@': "383@2" gives rule "383" and item "2", while "704"
        // gives rule "704" and an empty item, which marks a note rule.
        const QString regra = codigo.section(u'@', 0, 0);
        const QString item = codigo.section(u'@', 1);
        const QString texto = textos().value(regra);
        // A code absent from the table would turn into an empty line and a confusing mismatch
        // later, so it is reported here by its own name.
        EXPECT_FALSE(texto.isEmpty()) << regra.toStdString();
        // For "383@2" the table text ending in "[nItem: " gets "2" and the closing bracket, giving
        // "[nItem: 2]". An item rule listed without '@' would keep the open bracket and fail the
        // comparison.
        resultado.append(item.isEmpty() ? texto : texto + item + u']');
    }
    return resultado;
}

using Mudanca = std::function<void(TNFe &, AmbienteRegras &)>;

// One mutation of a valid note and the findings it must give. The cases are written as brace lists
// in this field order, so a new field has to go at the end with a default, or the existing lists
// would shift. The order of codes in `esperado` matters, and a code is repeated when its rule
// reports more than once.
struct Caso {
    const char *nome;
    int modelo;  // 65: the valid NFC-e, 55: the valid NF-e
    // Receives both the note and the environment, since some rules depend on the clock, the
    // service's state or its contingency mode and not on the note alone.
    Mudanca mudar;
    QStringList esperado;  // empty: the note passes
    bool rechavear = true;  // the key follows the changed fields
};

void verificar(const std::vector<Caso> &casos)
{
    for (const Caso &caso : casos) {
        // The cases of a test share one loop, so the trace is what ties a failed comparison to its
        // case.
        SCOPED_TRACE(caso.nome);
        // A fresh note for each case keeps mutations from adding up.
        TNFe nfe;
        if (caso.modelo == 65)
            NFCeValida(nfe);
        else
            NFeValida(nfe);
        // The environment is made from the note before it is changed. Cases that move only the
        // emission date, such as "emitted 31 days ago", rely on that: the date must drift away
        // from the clock instead of carrying it along.
        AmbienteRegras ambiente(nfe);
        caso.mudar(nfe, ambiente);
        // Rekeying comes after the mutation because the access key repeats fields such as series,
        // number, issuer and emission type. Without it, a case changing one of them would report
        // 502 as well as its own rule. Cases about the key itself switch it off, otherwise the
        // damage they do would be repaired here.
        if (caso.rechavear)
            Rechavear(nfe);
        // Whole lists are compared, so an extra finding, a lost one or a changed order fails the
        // case, not just the absence of the expected code.
        EXPECT_EQ(Falhas(nfe, ambiente), linhas(caso.esperado));
    }
}

// The widening to qint64 comes before the multiplication, so the product is not computed in int.
// Negative counts go back in time.
QDateTime minutos(const QDateTime &base, int n) { return base.addSecs(qint64(n) * 60); }
QDateTime dias(const QDateTime &base, int n) { return base.addDays(n); }

// Sets type, justification and entry time together because the rules judge them together: a
// security-form note without them gives 557, and a normal note carrying either one gives 556. SCAN
// and SVC cases set only the type and still expect no 557.
void contingencia(TNFe &nfe, TTipoEmissao tipo, const QDateTime &entrada)
{
    nfe.Ide.tpEmis = tipo;
    nfe.Ide.xJust = u"Sem comunicação com a SEFAZ autorizadora"_s;
    nfe.Ide.dhCont = entrada;
}

// Serves both pick-up and delivery. State and city are independent arguments so that a case can
// make them disagree: the first two digits of a city code are its state (35 for SP, 31 for MG),
// and the last is a check digit, so 3550309 is 3550308 with a wrong digit.
void entregaEm(TLocal &local, const QString &uf, int cMun, const QString &xMun)
{
    local.xLgr = u"Rua do Porto"_s;
    local.nro = u"10"_s;
    local.UF = uf;
    local.cMun = cMun;
    local.xMun = xMun;
}

// An NFC-e delivered at home with everything the rules ask for.
void entregaADomicilio(TNFe &nfe)
{
    // Freight and a carrier are refused on other NFC-e (753 and 754), but home delivery needs
    // them. The cases below call this first and then take one part away, so a part added here must
    // keep the plain "home delivery" case passing.
    nfe.Ide.indPres = TPresencaComprador::pcEntregaDomicilio;
    entregaEm(nfe.Entrega, u"SP"_s, 3550308, u"São Paulo"_s);
    nfe.Transp.modFrete = TModalidadeFrete::mfContaEmitente;
    nfe.Transp.Transporta.CNPJCPF = u"99.988.877/0001-08"_s;
    nfe.Transp.Transporta.xNome = u"Entregas Ligeiras Ltda"_s;
}

// Appends a reference, so calling it twice gives two. The key carries state 35 and the CNPJ
// 06157250000116, which the complementary cases treat as the issuer's own. Cases also use it just
// to keep the rules on absent references (254 and 321) quiet.
TNFrefCollectionItem &referenciaNFe(TNFe &nfe)
{
    TNFrefCollectionItem &ref = nfe.Ide.NFref.New();
    ref.refNFe = u"35240506157250000116550020000045001202405101"_s;
    return ref;
}

// The NFC-e's payments replaced by one in cash.
void pagoEmDinheiro(TNFe &nfe, const char *valor, const char *troco)
{
    // Existing payments are cleared first so that the sum paid is exactly `valor`. The change is a
    // field of the group and not of a payment, so it is set separately; a stale one would disturb
    // the checks on change.
    nfe.pag.Clear();
    TpagCollectionItem &dinheiro = nfe.pag.New();
    dinheiro.tPag = TFormaPagamento::fpDinheiro;
    dinheiro.vPag = moeda(valor);
    nfe.pag.vTroco = moeda(troco);
}

// The baseline for the other tests: both fixtures must pass untouched. When this fails, the lists
// of the mutated cases are likely to be off as well, so look here first.
TEST(RegrasNotasValidas, PassamSemErro)
{
    verificar({
        {"NFC-e", 65, [](TNFe &, AmbienteRegras &) {}, {}},
        {"NF-e", 55, [](TNFe &, AmbienteRegras &) {}, {}},
    });
}

// Pairs of cases pin the limits: five minutes ahead passes and six fails. Some mutations reach two
// rules. A city of another state in the issuer's address gives 226 besides 273, so the issuer's
// state is judged by its city code. A CNPJ with a wrong digit is rekeyed into the key, which gives
// 253 besides 207 but no 502, as key and field still agree.
TEST(RegrasCabecalho, ChaveDatasAmbienteEEmitente)
{
    // Layout 3.00 gives 767 besides 701 because the older layout wants payments equal to the
    // total, with no allowance for change: the NFC-e pays 100.00 for a total of 89.00 and gives
    // 11.00 back.
    verificar({
        {"layout 3.00 runs every other rule", 65, [](TNFe &n, AmbienteRegras &) { n.infNFe.Versao = 3.0; },
         {"701", "767"}},
        {"key of another series", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.serie = 2; }, {"502"}, false},
        {"key with a wrong check digit", 65,
         [](TNFe &n, AmbienteRegras &) {
             // The last digit moves up by one, and the modulo turns 9 into 0, so the result is
             // still a digit and certainly a different one. The case is not rekeyed, as that would
             // compute the right digit again.
             QString &id = n.infNFe.ID;
             id[id.size() - 1] = QChar(u'0' + (id.back().digitValue() + 1) % 10);
         },
         {"253"}, false},
        {"numeric code equal to the number", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.cNF = n.Ide.nNF; }, {"897"}},
        {"numeric code of a rising run", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.cNF = 12345678; }, {"897"}},
        {"issuer of another authorising state", 65, [](TNFe &, AmbienteRegras &a) { a.ufCodigo = 31; }, {"226"}},
        {"emitted more than five minutes ahead", 65,
         [](TNFe &n, AmbienteRegras &a) { a.agora = minutos(n.Ide.dEmi, -6); }, {"703"}},
        {"emitted exactly five minutes ahead", 65,
         [](TNFe &n, AmbienteRegras &a) { a.agora = minutos(n.Ide.dEmi, -5); }, {}},
        {"emitted 31 days ago", 55, [](TNFe &n, AmbienteRegras &) { n.Ide.dEmi = dias(n.Ide.dEmi, -31); }, {"228"}},
        {"taxable-event city with a wrong digit", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.cMunFG = 3550309; },
         {"270"}},
        {"taxable-event city of another state", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.cMunFG = 3106200; },
         {"271"}},
        {"SCAN note outside contingency", 55, [](TNFe &n, AmbienteRegras &) { n.Ide.tpEmis = TTipoEmissao::teSCAN; },
         {"570"}},
        {"normal note in SCAN contingency", 55,
         [](TNFe &, AmbienteRegras &a) { a.formaEmissao = TTipoEmissao::teSCAN; }, {"571"}},
        {"normal note in SVC contingency", 55,
         [](TNFe &, AmbienteRegras &a) { a.formaEmissao = TTipoEmissao::teSVCAN; }, {"713"}},
        {"SVC-RS note in SVC-AN contingency", 55,
         [](TNFe &n, AmbienteRegras &a) {
             // The service runs as one SVC and the note names the other. Rule 713 takes either SVC
             // type, so the two need not be equal.
             a.formaEmissao = TTipoEmissao::teSVCAN;
             n.Ide.tpEmis = TTipoEmissao::teSVCRS;
         },
         {}},
        {"production note to the test service", 65,
         [](TNFe &, AmbienteRegras &a) { a.ambiente = TTipoAmbiente::taProducao; }, {"252"}},
        {"tax-office note in contingency", 55,
         [](TNFe &n, AmbienteRegras &) {
             // Justification and entry time are filled in and the entry lies an hour before the
             // emission, so the contingency rules 557, 558 and 569 have nothing to report and 370
             // stands alone.
             n.Ide.procEmi = TProcessoEmissao::peAvulsaFisco;
             contingencia(n, TTipoEmissao::teContingencia, minutos(n.Ide.dEmi, -60));
         },
         {"370"}},
        {"normal note with a justification", 65,
         [](TNFe &n, AmbienteRegras &) { n.Ide.xJust = u"Sem internet"_s; }, {"556"}},
        {"normal note with a contingency date", 65,
         [](TNFe &n, AmbienteRegras &) { n.Ide.dhCont = minutos(n.Ide.dEmi, -60); }, {"556"}},
        {"security-form note without justification", 55,
         [](TNFe &n, AmbienteRegras &) { n.Ide.tpEmis = TTipoEmissao::teFSDA; }, {"557"}},
        {"contingency entered in the future", 55,
         [](TNFe &n, AmbienteRegras &) { contingencia(n, TTipoEmissao::teFSDA, minutos(n.Ide.dEmi, 10)); },
         {"558"}},
        {"contingency entered 31 days ago", 55,
         [](TNFe &n, AmbienteRegras &) { contingencia(n, TTipoEmissao::teFSDA, dias(n.Ide.dEmi, -31)); }, {"569"}},
        {"issuer CNPJ with a wrong digit, in the key too", 65,
         [](TNFe &n, AmbienteRegras &) { n.Emit.CNPJCPF = u"06.157.250/0001-17"_s; }, {"253", "207"}},
        {"issuer city with a wrong digit", 65, [](TNFe &n, AmbienteRegras &) { n.Emit.EnderEmit.cMun = 3550309; },
         {"272"}},
        {"issuer city of another state", 65, [](TNFe &n, AmbienteRegras &) { n.Emit.EnderEmit.cMun = 3106200; },
         {"226", "273"}},
        {"issuer without registration", 65, [](TNFe &n, AmbienteRegras &) { n.Emit.IE.clear(); }, {"229", "209"}},
        {"issuer registration with a wrong digit", 65,
         [](TNFe &n, AmbienteRegras &) { n.Emit.IE = u"110.042.490.115"_s; }, {"209"}},
        {"recipient CNPJ with a wrong digit", 55,
         [](TNFe &n, AmbienteRegras &) { n.Dest.CNPJCPF = u"12.345.678/0001-96"_s; }, {"208"}},
    });
}

// A place abroad with a Brazilian city breaks two rules at once: the code is not 9999999, and its
// state prefix does not belong to "EX". With 9999999 both are satisfied. A wrong check digit gives
// only the digit rule, since the prefix still matches the state. For the carrier, a blank state
// counts as not informed.
TEST(RegrasCabecalho, LocaisETransportador)
{
    verificar({
        {"pick-up abroad with a Brazilian city", 55,
         [](TNFe &n, AmbienteRegras &) { entregaEm(n.Retirada, u"EX"_s, 3550308, u"Buenos Aires"_s); },
         {"513", "277"}},
        {"pick-up abroad", 55,
         [](TNFe &n, AmbienteRegras &) { entregaEm(n.Retirada, u"EX"_s, 9999999, u"EXTERIOR"_s); }, {}},
        {"pick-up city with a wrong digit", 55,
         [](TNFe &n, AmbienteRegras &) { entregaEm(n.Retirada, u"SP"_s, 3550309, u"São Paulo"_s); }, {"276"}},
        {"pick-up city of another state", 55,
         [](TNFe &n, AmbienteRegras &) { entregaEm(n.Retirada, u"SP"_s, 3106200, u"Belo Horizonte"_s); }, {"277"}},
        {"delivery abroad with a Brazilian city", 55,
         [](TNFe &n, AmbienteRegras &) { entregaEm(n.Entrega, u"EX"_s, 3106200, u"Montevidéu"_s); },
         {"515", "279"}},
        {"delivery city with a wrong digit", 55,
         [](TNFe &n, AmbienteRegras &) { entregaEm(n.Entrega, u"MG"_s, 3106201, u"Belo Horizonte"_s); }, {"278"}},
        {"delivery city of another state", 55,
         [](TNFe &n, AmbienteRegras &) { entregaEm(n.Entrega, u"MG"_s, 3550308, u"São Paulo"_s); }, {"279"}},
        {"carrier CNPJ with a wrong digit", 55,
         [](TNFe &n, AmbienteRegras &) { n.Transp.Transporta.CNPJCPF = u"99.988.877/0001-09"_s; }, {"542"}},
        {"carrier CPF with a wrong digit", 55,
         [](TNFe &n, AmbienteRegras &) { n.Transp.Transporta.CNPJCPF = u"123.456.789-00"_s; }, {"543"}},
        {"carrier exempt without state", 55,
         [](TNFe &n, AmbienteRegras &) { n.Transp.Transporta.UF = u" "_s; }, {"559"}},
        {"carrier registration with a wrong digit", 55,
         [](TNFe &n, AmbienteRegras &) { n.Transp.Transporta.IE = u"110.042.490.115"_s; }, {"544"}},
    });
}

// The return case lists 871 twice, which is deliberate: repeated lines count in the comparison.
// Where a case touches several fields of one group (carrier, vehicle or billing), one line is
// expected for the whole group.
TEST(RegrasNFCe, CabecalhoDestinatarioTransporteECobranca)
{
    verificar({
        {"emitted six minutes ago", 65, [](TNFe &n, AmbienteRegras &a) { a.agora = minutos(n.Ide.dEmi, 6); },
         {"704"}},
        {"emitted five minutes ago", 65, [](TNFe &n, AmbienteRegras &a) { a.agora = minutos(n.Ide.dEmi, 5); }, {}},
        {"offline contingency six minutes ago", 65,
         [](TNFe &n, AmbienteRegras &a) {
             // The clock is six minutes past the emission, which gives 704 on a normal note. An
             // offline note is let through, and its contingency starts one minute before the
             // emission so that it is neither in the future nor too old.
             contingencia(n, TTipoEmissao::teOffLine, minutos(n.Ide.dEmi, -1));
             a.agora = minutos(n.Ide.dEmi, 6);
         },
         {}},
        {"with an exit date", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.dSaiEnt = n.Ide.dEmi; }, {"705"}},
        {"an entry", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.tpNF = TTipoNFe::tnEntrada; }, {"706"}},
        {"interstate", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.idDest = TDestinoOperacao::doInterestadual; },
         {"707"}},
        {"printed as an NF-e", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.tpImp = TTipoImpressao::tiRetrato; },
         {"709"}},
        {"sent as an e-mail message", 65,
         [](TNFe &n, AmbienteRegras &) { n.Ide.tpImp = TTipoImpressao::tiMsgEletronica; }, {}},
        {"SCAN contingency", 65,
         [](TNFe &n, AmbienteRegras &a) {
             // Note and service are both put in SCAN. If only one were, 570 or 571 would report
             // the disagreement; with both, just the ban on NFC-e through SCAN is left.
             n.Ide.tpEmis = TTipoEmissao::teSCAN;
             a.formaEmissao = TTipoEmissao::teSCAN;
         },
         {"782"}},
        {"SVC contingency", 65,
         [](TNFe &n, AmbienteRegras &a) {
             // As with SCAN, both sides change together, so that 570 and 713 stay quiet and 783 is
             // seen alone.
             n.Ide.tpEmis = TTipoEmissao::teSVCAN;
             a.formaEmissao = TTipoEmissao::teSVCAN;
         },
         {"783"}},
        {"a return", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.finNFe = TFinalidadeNFe::fnDevolucao; },
         {"715", "871", "871"}},
        {"not for a final consumer", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.indFinal = TConsumidorFinal::cfNao; },
         {"716"}},
        {"sold on the internet", 65, [](TNFe &n, AmbienteRegras &) { n.Ide.indPres = TPresencaComprador::pcInternet; },
         {"717"}},
        {"home delivery", 65, [](TNFe &n, AmbienteRegras &) { entregaADomicilio(n); }, {}},
        {"home delivery in a state that refuses it", 65,
         [](TNFe &n, AmbienteRegras &a) {
             // The delivery is otherwise complete, so the list of refusing states decides the
             // outcome. SP is placed second to show that the whole list is searched; the next case
             // leaves it out and passes.
             entregaADomicilio(n);
             a.ufsSemEntrega = {u"RJ"_s, u"SP"_s};
         },
         {"785"}},
        {"home delivery when only another state refuses it", 65,
         [](TNFe &n, AmbienteRegras &a) {
             entregaADomicilio(n);
             a.ufsSemEntrega = {u"RJ"_s};
         },
         {}},
        {"home delivery without an address", 65,
         [](TNFe &n, AmbienteRegras &) {
             // The address is emptied after the helper has filled it; in the other order the
             // helper would put it back. Freight and carrier remain, so 787 is the only finding.
             entregaADomicilio(n);
             n.Entrega = TEntrega();
         },
         {"787"}},
        {"home delivery without a carrier", 65,
         [](TNFe &n, AmbienteRegras &) {
             entregaADomicilio(n);
             // Only blanks are left in the name while the carrier's CNPJ stays, so a document
             // alone does not count as an identified carrier, and blanks count as no name.
             n.Transp.Transporta.xNome = u"  "_s;
         },
         {"786"}},
        {"referencing a document", 65, [](TNFe &n, AmbienteRegras &) { referenciaNFe(n); }, {"708"}},
        {"issuer with a substitute registration", 65,
         [](TNFe &n, AmbienteRegras &) { n.Emit.IEST = u"123456789"_s; }, {"718"}},
        {"recipient contributor", 65,
         [](TNFe &n, AmbienteRegras &) { n.Dest.indIEDest = TindIEDest::inContribuinte; }, {"789"}},
        {"recipient registration", 65, [](TNFe &n, AmbienteRegras &) { n.Dest.IE = u"110042490114"_s; }, {"729"}},
        {"recipient SUFRAMA registration", 65, [](TNFe &n, AmbienteRegras &) { n.Dest.ISUF = u"200106023"_s; },
         {"730"}},
        {"with freight", 65,
         [](TNFe &n, AmbienteRegras &) { n.Transp.modFrete = TModalidadeFrete::mfContaEmitente; }, {"753"}},
        {"with a carrier, one line for many fields", 65,
         [](TNFe &n, AmbienteRegras &) {
             // Two carrier fields are filled and one 754 is expected, so the rule reports the
             // group and not each field.
             n.Transp.Transporta.xNome = u"Transportes"_s;
             n.Transp.Transporta.UF = u"SP"_s;
         },
         {"754"}},
        {"with transport withholding", 65, [](TNFe &n, AmbienteRegras &) { n.Transp.retTransp.CFOP = u"5352"_s; },
         {"755"}},
        {"with a vehicle", 65,
         [](TNFe &n, AmbienteRegras &) {
             n.Transp.veicTransp.placa = u"ABC1D23"_s;
             n.Transp.veicTransp.UF = u"SP"_s;
         },
         {"756"}},
        {"with a trailer", 65, [](TNFe &n, AmbienteRegras &) { n.Transp.Reboque.New().placa = u"XYZ9K87"_s; },
         {"757"}},
        {"with a wagon", 65, [](TNFe &n, AmbienteRegras &) { n.Transp.vagao = u"V-12"_s; }, {"758"}},
        {"with a ferry", 65, [](TNFe &n, AmbienteRegras &) { n.Transp.balsa = u"B-3"_s; }, {"759"}},
        {"with billing", 65,
         [](TNFe &n, AmbienteRegras &) {
             // Invoice and instalment are both filled, and still a single 760 is expected.
             n.Cobr.Fat.nFat = u"1"_s;
             n.Cobr.Dup.New().vDup = moeda("89");
         },
         {"760"}},
        {"without payments", 65,
         [](TNFe &n, AmbienteRegras &) {
             // The change is reset along with the payments; clearing the list alone would leave
             // 11.00 of change standing against nothing paid. Two findings remain: the group is
             // absent (769), and zero paid is less than the total (865).
             n.pag.Clear();
             n.pag.vTroco = Currency();
         },
         {"769", "865"}},
        {"with a purchase order", 65, [](TNFe &n, AmbienteRegras &) { n.compra.xPed = u"PED-1"_s; }, {"762"}},
        {"with blank purchase fields", 65,
         [](TNFe &n, AmbienteRegras &) {
             // A space and a tab are used to show that whitespace does not count as purchase data.
             n.compra.xPed = u" "_s;
             n.compra.xNEmp = u"\t"_s;
         },
         {}},
        {"with sugar cane", 65, [](TNFe &n, AmbienteRegras &) { n.cana.safra = u"2023/2024"_s; }, {"763"}},
    });
}

// Rules here look at combinations of destination, recipient state, presence and purpose, so many
// cases change several fields just to silence neighbouring rules. An exit 31 days back breaks both
// the 30-day limit and the order with the emission (505 and 506); one an hour back breaks only the
// order. Emptying the payments of an NF-e gives its own text of 769.
TEST(RegrasNFe, DatasReferenciasDestinatarioECobranca)
{
    // A complementary note of a paper invoice 77 of SP by the issuer given.
    const auto complementarDe = [](const char *cnpj) {
        // Returns a mutation for the CNPJ given. The lambda copies the pointer and not the
        // characters, so the argument must outlive the case list; string literals do.
        return [=](TNFe &n, AmbienteRegras &) {
            n.Ide.finNFe = TFinalidadeNFe::fnComplementar;
            TRefNF &ref = n.Ide.NFref.New().RefNF;
            // State 35 agrees with the issuer's state, which keeps 678 quiet and leaves the CNPJ
            // as the only difference between the two cases that use this.
            ref.cUF = 35;
            ref.CNPJ = QString::fromLatin1(cnpj);
            ref.nNF = 77;
        };
    };
    verificar({
        {"exit 31 days ahead", 55, [](TNFe &n, AmbienteRegras &) { n.Ide.dSaiEnt = dias(n.Ide.dEmi, 31); }, {"504"}},
        {"exit 31 days ago", 55, [](TNFe &n, AmbienteRegras &) { n.Ide.dSaiEnt = dias(n.Ide.dEmi, -31); },
         {"505", "506"}},
        {"exit before the emission", 55,
         [](TNFe &n, AmbienteRegras &) { n.Ide.dSaiEnt = minutos(n.Ide.dEmi, -60); }, {"506"}},
        {"printed as an NFC-e", 55, [](TNFe &n, AmbienteRegras &) { n.Ide.tpImp = TTipoImpressao::tiNFCe; }, {"710"}},
        {"offline contingency", 55,
         [](TNFe &n, AmbienteRegras &) { contingencia(n, TTipoEmissao::teOffLine, minutos(n.Ide.dEmi, -1)); },
         {"711"}},
        {"complementary without reference", 55,
         [](TNFe &n, AmbienteRegras &) { n.Ide.finNFe = TFinalidadeNFe::fnComplementar; }, {"254"}},
        {"complementary with two references", 55,
         [](TNFe &n, AmbienteRegras &) {
             // Two references give just 255; the rules that compare the referenced issuer and
             // state are not expected to add anything.
             n.Ide.finNFe = TFinalidadeNFe::fnComplementar;
             referenciaNFe(n);
             referenciaNFe(n);
         },
         {"255"}},
        {"complementary of another issuer's invoice", 55, complementarDe("12345678000195"), {"269"}},
        {"complementary of the issuer's invoice, its CNPJ masked", 55, complementarDe("06.157.250/0001-16"), {}},
        {"complementary of an invoice of another state", 55,
         [](TNFe &n, AmbienteRegras &) {
             n.Ide.finNFe = TFinalidadeNFe::fnComplementar;
             // The reference goes into the other paper group, RefNFP, and not RefNF, so the state
             // comparison is covered for that group too. The CNPJ is left empty and no 269 is
             // expected.
             TRefNFP &ref = n.Ide.NFref.New().RefNFP;
             ref.cUF = 31;
             ref.nNF = 77;
         },
         {"678"}},
        {"return without reference", 55,
         [](TNFe &n, AmbienteRegras &) { n.Ide.finNFe = TFinalidadeNFe::fnDevolucao; }, {"321", "871"}},
        {"home delivery", 55,
         [](TNFe &n, AmbienteRegras &) { n.Ide.indPres = TPresencaComprador::pcEntregaDomicilio; }, {"794"}},
        {"recipient CPF with a wrong digit", 55,
         [](TNFe &n, AmbienteRegras &) { n.Dest.CNPJCPF = u"123.456.789-00"_s; }, {"237"}},
        {"recipient CPF", 55, [](TNFe &n, AmbienteRegras &) { n.Dest.CNPJCPF = u"123.456.789-09"_s; }, {}},
        {"recipient alphanumeric CNPJ", 55,
         [](TNFe &n, AmbienteRegras &) { n.Dest.CNPJCPF = u"12.ABC.345/01DE-35"_s; }, {}},
        {"interstate without recipient document", 55, [](TNFe &n, AmbienteRegras &) { n.Dest.CNPJCPF.clear(); },
         {"721"}},
        {"internal to a foreigner not final consumer", 55,
         [](TNFe &n, AmbienteRegras &) {
             // The fixture's recipient is in another state. Making the operation internal without
             // moving the recipient to SP would bring in 773, as a later case shows.
             n.Ide.idDest = TDestinoOperacao::doInterna;
             n.Dest.EnderDest.UF = u"SP"_s;
             n.Dest.idEstrangeiro = u"AR2233"_s;
         },
         {"723"}},
        {"recipient without name", 55, [](TNFe &n, AmbienteRegras &) { n.Dest.xNome = u" "_s; }, {"724"}},
        {"recipient without street", 55, [](TNFe &n, AmbienteRegras &) { n.Dest.EnderDest.xLgr.clear(); }, {"726"}},
        {"export with a Brazilian city", 55,
         [](TNFe &n, AmbienteRegras &) {
             // The state becomes "EX" while the fixture's city code stays, which is the mismatch
             // under test. The recipient also stops being a contributor, since an export to a
             // contributor gives 790.
             n.Ide.idDest = TDestinoOperacao::doExterior;
             n.Dest.EnderDest.UF = u"EX"_s;
             n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
         },
         {"509"}},
        {"export to a state", 55,
         [](TNFe &n, AmbienteRegras &) {
             // The state stays Brazilian, and so does the city, yet only 727 is expected. So 509
             // depends on the state being "EX" and not on the operation being an export.
             n.Ide.idDest = TDestinoOperacao::doExterior;
             n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
         },
         {"727"}},
        {"interstate abroad", 55,
         [](TNFe &n, AmbienteRegras &) {
             // State and city both say abroad, so they agree with each other and only clash with
             // the interstate destination.
             n.Dest.EnderDest.UF = u"EX"_s;
             n.Dest.EnderDest.cMun = 9999999;
         },
         {"771"}},
        {"internal to another state, not in person", 55,
         [](TNFe &n, AmbienteRegras &) { n.Ide.idDest = TDestinoOperacao::doInterna; }, {"773"}},
        {"internal to another state, in person", 55,
         [](TNFe &n, AmbienteRegras &) {
             // The recipient's state still differs from the issuer's, but a sale in person may be
             // internal all the same. The case just before has the same mismatch without presence
             // and gives 773.
             n.Ide.idDest = TDestinoOperacao::doInterna;
             n.Ide.indPres = TPresencaComprador::pcPresencial;
         },
         {}},
        {"export to a contributor", 55,
         [](TNFe &n, AmbienteRegras &) {
             // State and city are both right for an export; what remains wrong is the fixture's
             // recipient, still marked as a contributor.
             n.Ide.idDest = TDestinoOperacao::doExterior;
             n.Dest.EnderDest.UF = u"EX"_s;
             n.Dest.EnderDest.cMun = 9999999;
         },
         {"790"}},
        {"layout 3.10 with payments", 55, [](TNFe &n, AmbienteRegras &) { n.infNFe.Versao = 3.10; }, {"768"}},
        {"without payments", 55, [](TNFe &n, AmbienteRegras &) { n.pag.Clear(); }, {"769e"}},
        {"in person outside the shop without reference", 55,
         [](TNFe &n, AmbienteRegras &) { n.Ide.indPres = TPresencaComprador::pcPresencialForaEstabelecimento; },
         {"864"}},
        {"interstate with a vehicle", 55, [](TNFe &n, AmbienteRegras &) { n.Transp.veicTransp.placa = u"ABC1D23"_s; },
         {"868"}},
        {"interstate with a trailer", 55,
         [](TNFe &n, AmbienteRegras &) { n.Transp.Reboque.New().placa = u"XYZ9K87"_s; }, {"868"}},
        {"billing discount above the original", 55,
         [](TNFe &n, AmbienteRegras &) { n.Cobr.Fat.vDesc = moeda("400"); }, {"895", "896"}},
        {"billing net value wrong", 55, [](TNFe &n, AmbienteRegras &) { n.Cobr.Fat.vLiq = moeda("300"); }, {"896"}},
        {"instalments without number and out of date order", 55,
         [](TNFe &n, AmbienteRegras &) {
             // Two changes give three findings. The first instalment loses its number (857). The
             // second falls due the day before the emission (894) and thereby also before the
             // first one (867). The amounts are untouched, so the sum still agrees with the net
             // value and 872 stays quiet.
             n.Cobr.Dup[0].nDup.clear();
             n.Cobr.Dup[1].dVenc = n.Ide.dEmi.date().addDays(-1);
         },
         {"857", "894", "867"}},
        {"instalment due on the emission day", 55,
         [](TNFe &n, AmbienteRegras &) { n.Cobr.Dup[0].dVenc = n.Ide.dEmi.date(); }, {}},
        {"instalments short of the net value", 55,
         [](TNFe &n, AmbienteRegras &) { n.Cobr.Dup[2].vDup = moeda("100"); }, {"872"}},
        {"a return is not checked for billing", 55,
         [](TNFe &n, AmbienteRegras &) {
             // A discount of 400 gives 895 and 896 on an ordinary note. On a return neither is
             // expected, and only the payment means is reported (871). The reference is there to
             // avoid 321.
             n.Ide.finNFe = TFinalidadeNFe::fnDevolucao;
             referenciaNFe(n);
             n.Cobr.Fat.vDesc = moeda("400");
         },
         {"871"}},
    });
}

TEST(RegrasNFe, AutorizadosAoDownload)
{
    // Builds a mutation that authorises two documents, the second being the one under test. The
    // case titled "empty" shows which rule takes a blank document: the CPF one (325), not the CNPJ
    // one (323).
    const auto autorizado = [](const char *documento) {
        return [documento](TNFe &n, AmbienteRegras &) {
            // A valid CNPJ goes in first, so a check that stopped at the first entry would pass
            // the wrong documents that follow.
            n.autXML.New().CNPJCPF = u"11222333000181"_s;
            n.autXML.New().CNPJCPF = QString::fromUtf8(documento);
        };
    };
    verificar({
        {"CPF", 55, autorizado("123.456.789-09"), {}},
        {"CPF with a wrong digit", 55, autorizado("123.456.789-00"), {"325"}},
        {"CNPJ with a wrong digit", 55, autorizado("11.222.333/0001-82"), {"323"}},
        {"alphanumeric CNPJ", 55, autorizado("12ABC34501DE35"), {}},
        {"empty", 55, autorizado(""), {"325"}},
    });
}

// The CFOP cases guard against matching by substring. In a joined list such as "5101,5102", both
// "510" and "1,51" can be found although neither is a code, so both must give 725. A point inside
// "5.102" is accepted. CST 51 and the import CFOP 3102 each break two rules.
TEST(RegrasItens, GruposEImpostosDaNFCe)
{
    verificar({
        {"incomplete NCM", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.NCM = u"0901"_s; }, {"777@1"}},
        {"CSOSN 101 on two items", 65,
         [](TNFe &n, AmbienteRegras &) {
             // Det counts from zero and the messages from one, so Det[0] and Det[2] are expected
             // as "@1" and "@3". The untouched item between them shows that findings are tied to
             // their own item.
             n.Det[0].Imposto.ICMS.CSOSN = TCSOSNIcms::csosn101;
             n.Det[2].Imposto.ICMS.CSOSN = TCSOSNIcms::csosn101;
         },
         {"383@1", "383@3"}},
        {"CST 10", 65, [](TNFe &n, AmbienteRegras &) { n.Det[1].Imposto.ICMS.CST = TCSTIcms::cst10; }, {"766@2"}},
        {"CST 51", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Imposto.ICMS.CST = TCSTIcms::cst51; },
         {"766@1", "740@1"}},
        {"CFOP with a point", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.CFOP = u"5.102"_s; }, {}},
        {"CFOP cut short", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.CFOP = u"510"_s; }, {"725@1"}},
        {"CFOP straddling two codes", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.CFOP = u"1,51"_s; },
         {"725@1"}},
        {"interstate CFOP", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.CFOP = u"6102"_s; }, {"725@1"}},
        {"no CFOP", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.CFOP.clear(); }, {"725@1"}},
        {"item outside the total", 65,
         [](TNFe &n, AmbienteRegras &) { n.Det[2].Prod.IndTot = TIndicadorTotal::itNaoSomaTotalNFe; },
         {"774@3", "564", "610"}},
        {"new vehicle", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.veicProd.chassi = u"9BWZZZ377VT004251"_s; },
         {"736@1"}},
        {"medicine", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.med.New(); }, {"737@1"}},
        {"weapon", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.arma.New(); }, {"738@1"}},
        {"RECOPI", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.nRECOPI = u"20130601101900000147"_s; },
         {"348@1"}},
        {"ICMS shared between states", 65,
         [](TNFe &n, AmbienteRegras &) { n.Det[0].Imposto.ICMS.CST = TCSTIcms::cstPart10; }, {"741@1"}},
        {"IPI", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Imposto.IPI.cEnq = u"999"_s; }, {"742@1"}},
        {"import tax", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Imposto.II.vIOF = moeda("1"); }, {"743@1"}},
        {"import CFOP", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.CFOP = u"3102"_s; }, {"725@1", "743@1"}},
        {"PIS-ST", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Imposto.PISST.vPIS = moeda("1"); }, {"746@1"}},
        {"COFINS-ST", 65, [](TNFe &n, AmbienteRegras &) { n.Det[0].Imposto.COFINSST.vCOFINS = moeda("1"); },
         {"749@1"}},
        {"SUFRAMA relief without registration", 65,
         [](TNFe &n, AmbienteRegras &) {
             // Only the reason for the relief is set. The recipient's SUFRAMA registration stays
             // empty, and that is the pair rule 625 looks for.
             n.Det[0].Imposto.ICMS.motDesICMS = TMotivoDesoneracaoICMS::mdiSuframa;
         },
         {"625@1"}},
        {"ISSQN without the municipal registration", 65,
         [](TNFe &n, AmbienteRegras &) { n.Det[0].Imposto.ISSQN.vBC = moeda("10"); }, {"530@1"}},
        {"ISSQN with the municipal registration", 65,
         [](TNFe &n, AmbienteRegras &) {
             // With the municipal registration filled in, the same ISSQN base that gave 530 in the
             // case before passes.
             n.Emit.IM = u"1234567"_s;
             n.Det[0].Imposto.ISSQN.vBC = moeda("10");
         },
         {}},
        {"ISSQN city with a wrong digit", 65,
         [](TNFe &n, AmbienteRegras &) {
             // The registration is filled so that 530 cannot join in and the check digit of the
             // city is judged alone.
             n.Emit.IM = u"1234567"_s;
             n.Det[0].Imposto.ISSQN.cMunFG = 3550309;
         },
         {"287@1"}},
    });
}

TEST(RegrasItens, ValoresDoItem)
{
    // Item 3 of the NFC-e as 3 x 0.333 for `vProd`, the totals and the change following it.
    const auto terco = [](const char *vProd, const char *totalProd, const char *vNF, const char *troco) {
        // Unit values, item value, products total, note total and change move together, so only
        // the multiplication can fail. For 1.00 the product is 0.999, a gap of 0.001, which
        // passes. For 1.02 the gap is 0.021 and fails twice, because the commercial and the
        // taxable unit values were both set. The note total is the products total less 1.00 of
        // discount, and total plus change remains 100.00.
        return [=](TNFe &n, AmbienteRegras &) {
            TProd &prod = n.Det[2].Prod;
            prod.vUnCom = decimal("0.333");
            prod.vUnTrib = decimal("0.333");
            prod.vProd = moeda(vProd);
            n.Total.ICMSTot.vProd = moeda(totalProd);
            n.Total.ICMSTot.vNF = moeda(vNF);
            n.pag.vTroco = moeda(troco);
        };
    };
    verificar({
        {"3 x 0.333 for 1.00", 65, terco("1", "67", "66", "34"), {}},
        {"3 x 0.333 for 1.02", 65, terco("1.02", "67.02", "66.02", "33.98"), {"629@3", "630@3"}},
        {"taxable unit value", 55, [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.vUnTrib = decimal("99"); },
         {"630@1"}},
        {"values of a complementary note are not multiplied", 55,
         [](TNFe &n, AmbienteRegras &) {
             // A unit value of 99 would not match the item on an ordinary note. The complementary
             // purpose lifts that check, and the reference is added so that 254 does not appear.
             n.Ide.finNFe = TFinalidadeNFe::fnComplementar;
             referenciaNFe(n);
             n.Det[0].Prod.vUnCom = decimal("99");
         },
         {}},
        {"ICMS apart from base and rate", 55,
         [](TNFe &n, AmbienteRegras &) {
             // The total moves with the item (30.02 holds 12.02 and 18.00 from the rest), so 532
             // stays quiet and the item's own arithmetic is what fails.
             n.Det[0].Imposto.ICMS.vICMS = moeda("12.02");
             n.Total.ICMSTot.vICMS = moeda("30.02");
         },
         {"528@1"}},
        {"ICMS within a cent of base and rate", 55,
         [](TNFe &n, AmbienteRegras &) {
             // One cent less than in the previous case brings the value within the tolerance. The
             // two cases together fix the limit, so a change to either amount has to keep them on
             // opposite sides of it.
             n.Det[0].Imposto.ICMS.vICMS = moeda("12.01");
             n.Total.ICMSTot.vICMS = moeda("30.01");
         },
         {}},
    });
}

TEST(RegrasItens, GTINFabricanteCombustivelERastro)
{
    // `item` counts from one, as the messages do. The number 1500000000004 has a correct check
    // digit: 1 + 3 x 5 is 16, and 4 completes 20. It therefore gets past the digit rule and fails
    // on its prefix alone. A blank and "SEM GTIN" both count as no GTIN, as the "no GTIN at all"
    // case shows.
    const auto gtin = [](int item, const char *cEAN, const char *cEANTrib) {
        return [=](TNFe &n, AmbienteRegras &) {
            n.Det[item - 1].Prod.cEAN = QString::fromUtf8(cEAN);
            n.Det[item - 1].Prod.cEANTrib = QString::fromUtf8(cEANTrib);
        };
    };
    const auto glp = [](const char *uTrib, const char *vPart, const char *pGLP) {
        return [=](TNFe &n, AmbienteRegras &) {
            // The product code makes item 1 LPG, and the arguments vary unit, starting value and
            // percentage one at a time. Lower-case "kg" is accepted, so letter case does not
            // matter. Only pGLP is filled, so it must reach 100 by itself; 60 gives 855.
            TProd &prod = n.Det[0].Prod;
            prod.uTrib = QString::fromUtf8(uTrib);
            prod.comb.cProdANP = 210203001;
            prod.comb.vPart = moeda(vPart);
            prod.comb.pGLP = moeda(pGLP);
        };
    };
    const auto lote = [](QDate dFab, QDate dVal) {
        return [=](TNFe &n, AmbienteRegras &) {
            // Adds one batch to item 1 with the dates given. Number and quantity are filled so
            // that only the dates differ between cases.
            TRastroCollectionItem &r = n.Det[0].Prod.rastro.New();
            r.nLote = u"L1"_s;
            r.qLote = moeda("1");
            r.dFab = dFab;
            r.dVal = dVal;
        };
    };
    // Makes item 1 a medicine under the CFOP given, with or without a batch. Under 6102 the
    // absence of a batch gives 873; under 5922 it is accepted, so the CFOP decides whether tracing
    // is demanded.
    const auto medicamento = [](const char *cfop, bool comLote) {
        return [=](TNFe &n, AmbienteRegras &) {
            TProd &prod = n.Det[0].Prod;
            prod.CFOP = QString::fromUtf8(cfop);
            prod.med.New().cProdANVISA = u"1234567890123"_s;
            if (comLote) {
                TRastroCollectionItem &r = prod.rastro.New();
                // Made before the emission of 10/05/2024 and expiring after it, so neither date
                // rule (877 or 870) is involved.
                r.dFab = QDate(2024, 1, 10);
                r.dVal = QDate(2026, 1, 10);
            }
        };
    };
    // The emission day of the fixture. Fabrication on this day passes and on the day after gives
    // 877, so the comparison is strict.
    const QDate maio(2024, 5, 10);
    verificar({
        {"GTIN with a wrong digit", 65, gtin(2, "7891000315508", "7891000315507"), {"611@2"}},
        {"GTIN of an unassigned prefix", 65, gtin(2, "1500000000004", "7891000315507"), {"882@2"}},
        {"GTIN without the taxable unit's", 65, gtin(2, "7891000315507", "SEM GTIN"), {"885@2"}},
        {"taxable GTIN with a wrong digit", 65, gtin(2, "7891000315507", "7891000315508"), {"612@2"}},
        {"taxable GTIN of an unassigned prefix", 65, gtin(2, "7891000315507", "1500000000004"), {"884@2"}},
        {"taxable GTIN alone", 65, gtin(2, "SEM GTIN", "7891000315507"), {"886@2"}},
        {"no GTIN at all", 65, gtin(1, " ", "SEM GTIN"), {"889@1"}},
        {"small-scale item without manufacturer", 65,
         [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.indEscala = TIndEscala::ieNaoRelevante; }, {"879@1"}},
        {"small-scale item with its manufacturer", 65,
         [](TNFe &n, AmbienteRegras &) {
             // The case before sets the same scale without a manufacturer and gives 879. Here a
             // CNPJ with correct digits satisfies both that rule and 489.
             n.Det[0].Prod.indEscala = TIndEscala::ieNaoRelevante;
             n.Det[0].Prod.CNPJFab = u"11222333000181"_s;
         },
         {}},
        {"manufacturer CNPJ with a wrong digit", 65,
         [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.CNPJFab = u"11222333000182"_s; }, {"489@1"}},
        {"LPG by the kilo", 55, glp("kg", "1", "100"), {}},
        {"LPG without starting value", 55, glp("KG", "0", "100"), {"856@1"}},
        {"LPG by the unit", 55, glp("UN", "1", "100"), {"854@1"}},
        {"LPG percentages short of 100", 55, glp("KG", "1", "60"), {"855@1"}},
        {"LPG percentages on diesel", 55,
         [](TNFe &n, AmbienteRegras &) {
             // Another product code with an LPG percentage. The percentage is far from 100, but
             // 855 is not expected: the sum is checked for LPG only.
             n.Det[0].Prod.comb.cProdANP = 820101001;
             n.Det[0].Prod.comb.pGLP = moeda("10");
         },
         {"461@1"}},
        {"batch made after the emission", 55, lote(maio.addDays(1), maio.addYears(1)), {"877@1"}},
        {"batch made on the emission day", 55, lote(maio, maio.addYears(1)), {}},
        {"batch expiring before it was made", 55, lote(QDate(2024, 1, 1), QDate(2023, 12, 31)), {"870@1"}},
        {"medicine without batch", 55, medicamento("6102", false), {"873@1"}},
        {"medicine with batch", 55, medicamento("6102", true), {}},
        {"medicine as a free sample", 55, medicamento("5922", false), {}},
    });
}

// An NCM of "00" turns an item into a service, and its values then count towards the ISSQN totals.
// Leaving the totals as they were breaks both sides: goods are too high (564, 602 and 603),
// services too low (608 and 609), and the note total no longer agrees (610).
TEST(RegrasItens, ServicoEOutraUFDeConsumo)
{
    verificar({
        {"a service item's values kept in the goods totals", 55,
         [](TNFe &n, AmbienteRegras &) { n.Det[0].Prod.NCM = u"00"_s; }, {"564", "602", "603", "608", "609", "610"}},
        {"a service item's values in the service totals", 55,
         [](TNFe &n, AmbienteRegras &) {
             // Item 1 is worth 100.00, with 1.65 of PIS and 7.60 of COFINS. These amounts move
             // from the goods totals to the service totals: products fall from 300.00 to 200.00
             // and services rise to 100.00. The note's total is left alone because services still
             // count in it.
             n.Det[0].Prod.NCM = u"00"_s;
             n.Total.ICMSTot.vProd = moeda("200");
             n.Total.ICMSTot.vPIS = Currency();
             n.Total.ICMSTot.vCOFINS = Currency();
             n.Total.ISSQNtot.vServ = moeda("100");
             n.Total.ISSQNtot.vPIS = moeda("1.65");
             n.Total.ISSQNtot.vCOFINS = moeda("7.6");
         },
         {}},
        {"interstate to the issuer's own state", 55,
         [](TNFe &n, AmbienteRegras &) {
             // Both the recipient and the delivery place are moved to SP, so neither address
             // leaves the issuer's state and the interstate destination has nothing to support it.
             n.Dest.EnderDest.UF = u"SP"_s;
             entregaEm(n.Entrega, u"SP"_s, 3550308, u"São Paulo"_s);
         },
         {"772"}},
        {"interstate to the issuer's own state, fuel consumed in another", 55,
         [](TNFe &n, AmbienteRegras &) {
             n.Dest.EnderDest.UF = u"SP"_s;
             entregaEm(n.Entrega, u"SP"_s, 3550308, u"São Paulo"_s);
             // Fuel consumed in another state justifies an interstate note even with both
             // addresses in SP. It is set on item 2, so the rule has to look beyond the first
             // item.
             n.Det[1].Prod.comb.UFcons = u"RJ"_s;
         },
         {}},
    });
}

TEST(RegrasTotais, TotaisContraAsSomasDosItens)
{
    // Pairs a rule with the total it checks. The pointer to member lets one mutation serve the
    // whole table, so covering a further total takes one more row.
    struct Total {
        const char *codigo;
        Currency TICMSTot::*campo;
    };
    const Total totais[] = {
        {"531", &TICMSTot::vBC},     {"532", &TICMSTot::vICMS},     {"795", &TICMSTot::vICMSDeson},
        {"533", &TICMSTot::vBCST},   {"534", &TICMSTot::vST},       {"564", &TICMSTot::vProd},
        {"535", &TICMSTot::vFrete},  {"536", &TICMSTot::vSeg},      {"537", &TICMSTot::vDesc},
        {"601", &TICMSTot::vII},     {"538", &TICMSTot::vIPI},      {"602", &TICMSTot::vPIS},
        {"603", &TICMSTot::vCOFINS}, {"604", &TICMSTot::vOutro},    {"861", &TICMSTot::vFCP},
        {"862", &TICMSTot::vFCPST},  {"859", &TICMSTot::vFCPSTRet}, {"863", &TICMSTot::vIPIDevol},
        {"610", &TICMSTot::vNF},     {"685", &TICMSTot::vTotTrib},
    };
    std::vector<Caso> casos;
    for (const Total &total : totais) {
        // The code serves as both the case's name and its only expected finding. Since raising a
        // single total is not expected to bring 610 with it, the note total must be checked
        // against the items and not against the other totals.
        casos.push_back({total.codigo, 55,
                         [total](TNFe &n, AmbienteRegras &) {
                             Currency &valor = n.Total.ICMSTot.*total.campo;
                             // One cent is the smallest amount a total may not be off by; 0.009
                             // passes, as the tolerance case below shows. Adding to the value
                             // instead of replacing it works for totals that are zero and for
                             // those that are not.
                             valor += moeda("0.01");
                         },
                         {QString::fromLatin1(total.codigo)}});
    }
    // The service totals live in another group than ICMSTot, so the member pointers above cannot
    // reach them and they get cases of their own.
    casos.push_back({"service PIS", 55,
                     [](TNFe &n, AmbienteRegras &) { n.Total.ISSQNtot.vPIS = moeda("0.01"); }, {"608"}});
    casos.push_back({"service COFINS", 55,
                     [](TNFe &n, AmbienteRegras &) { n.Total.ISSQNtot.vCOFINS = moeda("0.01"); }, {"609"}});
    casos.push_back({"products within the tolerance", 55,
                     [](TNFe &n, AmbienteRegras &) { n.Total.ICMSTot.vProd += moeda("0.009"); }, {}});
    // The same 0.01 in FCP-ST gives 862 on the NF-e but nothing on the NFC-e, so that comparison
    // depends on the model.
    casos.push_back({"NFC-e FCP-ST is not compared", 65,
                     [](TNFe &n, AmbienteRegras &) { n.Total.ICMSTot.vFCPST = moeda("0.01"); }, {}});
    verificar(casos);
}

TEST(RegrasTotais, TotalDaNota)
{
    // 5.00 of relief on item 1 of the NFC-e, the note's total and its change as given.
    const auto desonerado = [](const char *vNF, const char *troco) {
        // The NFC-e totals 89.00 before the relief. Both 89.00 and 84.00 are accepted, that is,
        // the 5.00 ignored or wholly deducted, while 86.00 matches neither and gives 610. The
        // change follows each total so that the two add up to the 100.00 paid, and the relief
        // total equals the item's so that 795 stays quiet.
        return [=](TNFe &n, AmbienteRegras &) {
            n.Det[0].Imposto.ICMS.vICMSDeson = moeda("5");
            n.Total.ICMSTot.vICMSDeson = moeda("5");
            n.Total.ICMSTot.vNF = moeda(vNF);
            n.pag.vTroco = moeda(troco);
        };
    };
    verificar({
        {"relief not deducted", 65, desonerado("89", "11"), {}},
        {"relief deducted", 65, desonerado("84", "16"), {}},
        {"relief partly deducted", 65, desonerado("86", "14"), {"610"}},
        {"total within the tolerance", 55,
         [](TNFe &n, AmbienteRegras &) {
             // The payment rises by the same 0.009, so the case is about the tolerance on the
             // total and not about a payment that falls short.
             n.Total.ICMSTot.vNF += moeda("0.009");
             n.pag[0].vPag += moeda("0.009");
         },
         {}},
        {"an import is not summed", 55,
         [](TNFe &n, AmbienteRegras &) {
             // A CFOP beginning with 3 marks an import, whose total is not compared with the
             // items. The payment is set to the same 338.45 to keep the payment rules out of it.
             n.Det[0].Prod.CFOP = u"3102"_s;
             n.Total.ICMSTot.vNF = moeda("338.45");
             n.pag[0].vPag = moeda("338.45");
         },
         {}},
        {"direct billing leaves the ICMS-ST out", 55,
         [](TNFe &n, AmbienteRegras &) {
             // Under direct billing the ICMS-ST is left out of the expected total. The note's
             // total is unchanged and still includes it, hence 610.
             n.Det[0].Prod.veicProd.tpOP = TTipoOperacao::toFaturamentoDireto;
         },
         {"610"}},
    });
}

TEST(RegrasPagamentos, PagamentosETroco)
{
    const auto pago = [](const char *valor, const char *troco) {
        // The NFC-e totals 89.00, so 99 paid calls for 10 back. No change at all gives 866, a
        // wrong amount gives 869, and 80 paid falls short and gives 865. One cash payment replaces
        // the fixture's so that these sums are exact.
        return [=](TNFe &n, AmbienteRegras &) { pagoEmDinheiro(n, valor, troco); };
    };
    verificar({
        {"99 paid, 10 back", 65, pago("99", "10"), {}},
        {"99 paid, nothing back", 65, pago("99", "0"), {"866"}},
        {"99 paid, 5 back", 65, pago("99", "5"), {"869"}},
        {"80 paid", 65, pago("80", "0"), {"865"}},
        {"without-payment means, one line for two", 65,
         [](TNFe &n, AmbienteRegras &) {
             // The entries are added beside the real payments and carry no value, so the sums do
             // not move. Two of them still give one line.
             n.pag.New().tPag = TFormaPagamento::fpSemPagamento;
             n.pag.New().tPag = TFormaPagamento::fpSemPagamento;
         },
         {"899"}},
        {"layout 3.10 paid exactly", 65,
         [](TNFe &n, AmbienteRegras &) {
             // Payments of exactly 89 satisfy the older layout, which does not take change into
             // account. The default 100.00 with change would give 767, as in the layout 3.00 case.
             n.infNFe.Versao = 3.10;
             pagoEmDinheiro(n, "89", "0");
         },
         {}},
        {"NF-e return without payment", 55,
         [](TNFe &n, AmbienteRegras &) {
             // A return has to declare that there is no payment, and a zero value is then accepted
             // although the note has a total. With the fixture's payment means kept, the same note
             // gives 871.
             n.Ide.finNFe = TFinalidadeNFe::fnDevolucao;
             referenciaNFe(n);
             n.pag[0].tPag = TFormaPagamento::fpSemPagamento;
             n.pag[0].vPag = Currency();
         },
         {}},
        {"NF-e adjustment is not checked for payments", 55,
         [](TNFe &n, AmbienteRegras &) {
             // A payment of 1 is far below the total, and yet 865 is not expected: the adjustment
             // purpose takes the note out of the payment checks.
             n.Ide.finNFe = TFinalidadeNFe::fnAjuste;
             n.pag[0].vPag = moeda("1");
         },
         {}},
    });
}

// Notes missing whole groups give the rules' findings and never fail to run.
TEST(RegrasEntradaIncompleta, GruposAusentes)
{
    // Without an issuer the key is deliberately kept, so it no longer agrees with the fields and
    // 502 comes first. Without items the totals stand against sums of zero, and only the totals
    // that are not zero in the fixture are reported: products, discount, note and approximate
    // taxes.
    verificar({
        {"NFC-e without issuer", 65, [](TNFe &n, AmbienteRegras &) { n.Emit = TEmit(); },
         {"502", "226", "271", "207", "272", "229", "209"}, false},
        {"NFC-e without items", 65, [](TNFe &n, AmbienteRegras &) { n.Det.Clear(); },
         {"564", "537", "610", "685"}},
        {"NFC-e without payments", 65,
         [](TNFe &n, AmbienteRegras &) {
             // Payments and change are emptied together, so that no change is left over from
             // payments that are gone.
             n.pag.Clear();
             n.pag.vTroco = Currency();
         },
         {"769", "865"}},
        {"NF-e without recipient", 55, [](TNFe &n, AmbienteRegras &) { n.Dest = TDest(); },
         {"721", "724", "726"}},
    });

    // A default note has no key, dates, parties or items. The rules must run to the end on it and
    // report, not stop half-way. Only selected codes are checked, as the full list is not what
    // matters here.
    TNFe vazia;
    RegrasNegocioNFe regras(vazia, TTipoAmbiente::taProducao, 35, TTipoEmissao::teNormal);
    // The validation has to run before the text is read, because it is the run that fills it in.
    EXPECT_FALSE(regras.ValidarRegrasdeNegocios());
    const QString texto = regras.ErroRegrasdeNegocios();
    // The heading carries the note's number, which is 0 in a default note.
    EXPECT_TRUE(texto.startsWith(u"Erro(s) nas Regras de negócios da nota: 0\r\n"_s)) << texto.toStdString();
    // Each code is searched for with the line break before it and the dash after it, so digits
    // elsewhere in the text cannot match by accident.
    for (const char *codigo : {"701", "502", "253", "207", "229", "209"})
        EXPECT_TRUE(texto.contains(u"\r\n"_s + QString::fromLatin1(codigo) + u'-')) << codigo;
}

// The note's dhEmi and the machine's clock are compared as instants: a machine whose zone is not the
// shop's judges the note as the authority does.
TEST(RegrasRelogio, InstantesEmQualquerFuso)
{
    TNFe nfce;
    NFCeValida(nfce);  // emitted 10/05/2024 14:30 in SP
    const QDateTime emissao = nfce.Ide.dEmi;
    // Hours from UTC for the machine's clock: UTC itself, the shop's zone, one west of it and one
    // far to the east.
    for (const int horas : {0, -3, -5, 9}) {
        SCOPED_TRACE(horas);
        // The instant is one minute after the emission; only its wall-clock reading changes. The
        // emission at 14:30 in SP is 17:30 UTC, so at +9 the machine shows 02:31 on the next day.
        // Comparing local readings would wrongly put the note hours away from the clock.
        QDateTime maquina = emissao.addSecs(60).toOffsetFromUtc(horas * 3600);
        // The clock function captures `maquina` by reference, so the assignments below reach the
        // rules object already built. A copy would freeze the time at the first value.
        RegrasNegocioNFe regras(nfce, TTipoAmbiente::taHomologacao, 35, TTipoEmissao::teNormal,
                                [&maquina] { return maquina; });
        EXPECT_TRUE(regras.ValidarRegrasdeNegocios()) << regras.ErroRegrasdeNegocios().toStdString();
        // Each run reads the clock again and replaces the text.
        maquina = maquina.addSecs(6 * 60);
        EXPECT_FALSE(regras.ValidarRegrasdeNegocios());
        // The clock now stands seven minutes after the emission, past the five allowed to an
        // NFC-e. Equality with the whole text shows that 704 is the only finding and that nothing
        // of an earlier run is left in it.
        EXPECT_EQ(regras.ErroRegrasdeNegocios(),
                  u"Erro(s) nas Regras de negócios da nota: 123\r\n"_s + textos().value(u"704"_s) + u"\r\n"_s);
        // Six minutes before the emission, so the note appears to come from the future. It is
        // computed from the emission again and not from the clock's last value.
        maquina = emissao.addSecs(-6 * 60).toOffsetFromUtc(horas * 3600);
        EXPECT_FALSE(regras.ValidarRegrasdeNegocios());
        EXPECT_TRUE(regras.ErroRegrasdeNegocios().contains(u"703-"_s)) << regras.ErroRegrasdeNegocios().toStdString();
    }
}

TEST(RegrasRelogio, RelogioDoPrograma)
{
    TNFe nfce;
    NFCeValida(nfce);
    // No clock function is passed here, so the rules must take the time from Clock. The object is
    // built before the time is fixed, which also shows that the time is read at each run and not
    // at construction.
    RegrasNegocioNFe regras(nfce, TTipoAmbiente::taHomologacao, 35, TTipoEmissao::teNormal);
    Clock::setFixed(nfce.Ide.dEmi.addSecs(60));
    EXPECT_TRUE(regras.ValidarRegrasdeNegocios()) << regras.ErroRegrasdeNegocios().toStdString();
    Clock::setFixed(nfce.Ide.dEmi.addSecs(6 * 60));
    EXPECT_FALSE(regras.ValidarRegrasdeNegocios());
    // The fixed time is global and would leak into later tests. The checks above are EXPECT and
    // not ASSERT, so a failure does not return early and skip this line.
    Clock::reset();
}

TEST(RegrasChave, CamposDaChave)
{
    // One change for each field held in the key, applied without rekeying, so each must be
    // noticed. Year and month are separate because the key holds both. The last entry guards
    // against cutting a number to fit: 1000000123 reduced to nine digits would be 000000123, the
    // fixture's own number, and would seem to agree.
    const std::vector<std::pair<const char *, std::function<void(TNFe &)>>> mudancas{
        {"state", [](TNFe &n) { n.Ide.cUF = 31; }},
        {"year", [](TNFe &n) { n.Ide.dEmi = n.Ide.dEmi.addYears(1); }},
        {"month", [](TNFe &n) { n.Ide.dEmi = n.Ide.dEmi.addMonths(1); }},
        {"issuer", [](TNFe &n) { n.Emit.CNPJCPF = u"11222333000181"_s; }},
        {"model", [](TNFe &n) { n.Ide.modelo = 55; }},
        {"series", [](TNFe &n) { n.Ide.serie = 11; }},
        {"number", [](TNFe &n) { n.Ide.nNF = 124; }},
        {"emission type", [](TNFe &n) { n.Ide.tpEmis = TTipoEmissao::teOffLine; }},
        {"numeric code", [](TNFe &n) { n.Ide.cNF = 12345671; }},
        {"number too wide for its field", [](TNFe &n) { n.Ide.nNF = 1000000123; }},
    };
    // Only the comparison of key and fields is run, not the full validation, so neither the clock
    // nor the other rules have a say in the result.
    const auto confere = [](const TNFe &n) {
        return RegrasNegocioNFe(n, TTipoAmbiente::taHomologacao, 35, TTipoEmissao::teNormal)
            .ChaveConfereComCampos();
    };
    TNFe base;
    NFCeValida(base);
    // This has to stop the test: if the untouched note did not agree with its key, each
    // EXPECT_FALSE below would pass without proving anything.
    ASSERT_TRUE(confere(base));
    for (const auto &[nome, mudar] : mudancas) {
        // Each change starts from a copy of the valid note, so a mismatch can come only from the
        // field named.
        TNFe nfe = base;
        mudar(nfe);
        EXPECT_FALSE(confere(nfe)) << nome;
    }

    // The check digit is rejection 253's, not this check's.
    TNFe digito = base;
    QString &id = digito.infNFe.ID;
    // Same step as in the 253 case: the digit goes up by one and 9 wraps to 0, so it is surely
    // wrong while the rest of the key is intact.
    id[id.size() - 1] = QChar(u'0' + (id.back().digitValue() + 1) % 10);
    EXPECT_TRUE(confere(digito));

    // An alphanumeric CNPJ goes into the key as it is.
    TNFe alfanumerico = base;
    // In the check digits a letter counts as its ASCII code less 48, so A is 17. The weighted sum
    // of the first twelve characters is 459, which leaves 8 when divided by 11, and 11 - 8 gives
    // the 3; with that 3 included the sum is 424, the remainder 6 and the second digit 5.
    alfanumerico.Emit.CNPJCPF = u"12.ABC.345/01DE-35"_s;
    // Confirms the sample itself first, so that a failure further down points to the key and not
    // to a badly chosen CNPJ.
    ASSERT_TRUE(CNPJValido(alfanumerico.Emit.CNPJCPF));
    Rechavear(alfanumerico);
    EXPECT_TRUE(confere(alfanumerico)) << alfanumerico.infNFe.ID.toStdString();
}

}  // namespace
