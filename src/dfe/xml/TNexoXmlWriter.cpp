/*
 * Builds the fields of a fiscal message as unattached elements of one document tree, collecting
 * layout problems as text lines instead of failing. CriarElementoCampo formats a value, checks its
 * size, logs what it finds and only then decides whether an element comes back. CriarNoCNPJCPF
 * relies on it to write one of two tags, and CriarNoAssinatura lays out a signature from values
 * already computed. All of them work on the shared document, while the field methods also share
 * the options and the alert list. The caller owns each returned element and must expect null from
 * the field methods.
 */
#include "dfe/xml/TNexoXmlWriter.h"

#include "dfe/assinatura/TSignature.h"
#include "dfe/texto/TTipoCampo.h"
#include "dfe/texto/ValorCampo.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Doubles as a marker: CriarElementoCampo compares its alert with this text to decide whether to
// quote the value.
const QString msgNenhumValorXml = u"Nenhum valor informado"_s;
const QString msgInvalidoXml = u"Conteúdo inválido"_s;

// The text writer's type that formats each kind; none for the kinds written without a value.
std::optional<TTipoCampo> tipoDoTexto(TTipoConteudoNo tipo)
{
    // Pairs the two enumerations by name, so neither depends on the other's numbering.
    switch (tipo) {
    case TTipoConteudoNo::tcStr: return TTipoCampo::tcStr;
    case TTipoConteudoNo::tcInt: return TTipoCampo::tcInt;
    case TTipoConteudoNo::tcInt64: return TTipoCampo::tcInt64;
    case TTipoConteudoNo::tcDat: return TTipoCampo::tcDat;
    case TTipoConteudoNo::tcDatHor: return TTipoCampo::tcDatHor;
    case TTipoConteudoNo::tcEsp: return TTipoCampo::tcEsp;
    case TTipoConteudoNo::tcDe2: return TTipoCampo::tcDe2;
    case TTipoConteudoNo::tcDe3: return TTipoCampo::tcDe3;
    case TTipoConteudoNo::tcDe4: return TTipoCampo::tcDe4;
    case TTipoConteudoNo::tcDe5: return TTipoCampo::tcDe5;
    case TTipoConteudoNo::tcDe6: return TTipoCampo::tcDe6;
    case TTipoConteudoNo::tcDe7: return TTipoCampo::tcDe7;
    case TTipoConteudoNo::tcDe8: return TTipoCampo::tcDe8;
    case TTipoConteudoNo::tcDe10: return TTipoCampo::tcDe10;
    case TTipoConteudoNo::tcHor: return TTipoCampo::tcHor;
    case TTipoConteudoNo::tcDatCFe: return TTipoCampo::tcDatCFe;
    case TTipoConteudoNo::tcHorCFe: return TTipoCampo::tcHorCFe;
    case TTipoConteudoNo::tcDatVcto: return TTipoCampo::tcDatVcto;
    case TTipoConteudoNo::tcStrOrig: return TTipoCampo::tcStrOrig;
    case TTipoConteudoNo::tcNumStr: return TTipoCampo::tcNumStr;
    // tcBoolStr falls here too, but the caller handles it before asking. tcDatGeral and tcDatUSA
    // leave the caller with an empty text that is not flagged as empty, so the rule that drops an
    // optional empty field does not apply to them.
    default: return std::nullopt;
    }
}

}  // namespace

TNexoXmlWriter::TNexoXmlWriter() : m_documento(std::make_unique<TNexoXmlDocument>())
{
    m_documento->SaveOptions = xsoNoDecl | xsoNoEmpty;
}

// Defined here because the header only forward-declares TNexoXmlDocument, and unique_ptr needs the
// complete type to delete it.
TNexoXmlWriter::~TNexoXmlWriter() = default;

TNexoXmlWriterOptions &TNexoXmlWriter::Opcoes()
{
    // Made on first use: a constructor cannot reach the concrete writer's factory.
    if (!m_opcoes)
        m_opcoes = CriarOpcoes();
    return *m_opcoes;
}

std::unique_ptr<TNexoXmlNode> TNexoXmlWriter::CriarElemento(const QString &AName, const QString &ANamespace,
                                                            const QString &APrefix)
{
    // With PrefixoPadrao "ns" and AName "CNPJ" the name becomes "ns:CNPJ". APrefix is handed on
    // separately.
    const QString nome = PrefixoPadrao.isEmpty() ? AName : PrefixoPadrao + u':' + AName;
    return m_documento->CreateElement(nome, ANamespace, APrefix);
}

std::unique_ptr<TNexoXmlNode> TNexoXmlWriter::CriarElementoCampo(TTipoConteudoNo Tipo, const QString &ID,
                                                                 const QString &TAG, int Min, int Max, int Ocorrencia,
                                                                 const QVariant &Valor, const QString &Descricao,
                                                                 bool ParseTexto, const QString &Atributo)
{
    // The count is narrowed to 16 bits before the test, so 65535 reads as -1 and gives neither
    // element nor alert.
    if (qint16(Ocorrencia) < 0)
        return nullptr;
    const QString id = ID.trimmed();
    const QString tag = TAG.trimmed();
    const QString atributo = Atributo.trimmed();
    TNexoXmlWriterOptions &opcoes = Opcoes();

    QString conteudo;
    bool vazio = false;
    if (Tipo == TTipoConteudoNo::tcBoolStr) {
        conteudo = Valor.toBool() ? u"true"_s : u"false"_s;
    } else if (const std::optional<TTipoCampo> tipo = tipoDoTexto(Tipo)) {
        const ValorCampo::CampoFormatado campo = ValorCampo::formatar(*tipo, Valor, Min, Max, Ocorrencia,
                                                                      opcoes.SuprimirDecimais, opcoes.DecimalChar);
        conteudo = campo.conteudo;
        vazio = campo.vazio;
        // The size checks below must use the limits the formatter returns, which need not be the
        // caller's.
        Min = campo.min;
        Max = campo.max;
        // Logged on its own line, so one field can produce this alert and a size alert as well.
        if (campo.digitosInvalidos)
            RegistrarAlerta(id, tag, msgInvalidoXml, Descricao);
    }

    const bool obrigatorio = Ocorrencia == 1;
    QString alerta;
    if (obrigatorio && vazio && Min > 0)
        alerta = msgNenhumValorXml;
    else if (conteudo.size() < Min && conteudo.size() > 1)
        alerta = u"Tamanho menor que o mínimo permitido"_s;
    // Runs after the minimum check and overwrites its message, so a field yields at most one size
    // alert.
    if (conteudo.size() > Max)
        alerta = u"Tamanho maior que o máximo permitido"_s;
    // Size alerts quote the value as the caller gave it, not as formatted; the missing-value alert
    // has nothing to quote.
    if (!alerta.isEmpty() && alerta != msgNenhumValorXml && !vazio)
        alerta += u" ["_s + ValorCampo::texto(Valor) + u']';
    RegistrarAlerta(id, tag, alerta, Descricao);

    // Tested after the alerts are logged, so validation alone still fills ListaDeAlertas. A
    // required empty field passes this test and becomes an element without text.
    if (opcoes.SomenteValidar || (vazio && !obrigatorio))
        return nullptr;
    std::unique_ptr<TNexoXmlNode> elemento = CriarElemento(tag);
    if (!vazio) {
        elemento->AdicionarTexto(ParseTexto ? ProcessarConteudoXml(opcoes.RetirarEspacos, conteudo,
                                                                   opcoes.RetirarAcentos, opcoes.QuebraLinha, true)
                                            : conteudo);
    }
    if (!atributo.isEmpty()) {
        const qsizetype igual = atributo.indexOf(u'=');
        // "Id = 5" gives the name "Id" and the value "5". Without an equals sign indexOf returns
        // -1, left(-1) keeps the whole text as the name, and the value is a null string.
        elemento->SetAttribute(atributo.left(igual).trimmed(), igual < 0 ? QString() : atributo.mid(igual + 1).trimmed());
    }
    return elemento;
}

void TNexoXmlWriter::RegistrarAlerta(const QString &ID, const QString &TAG, const QString &Msg, const QString &Descricao)
{
    if (Msg.trimmed().isEmpty())
        return;
    // With the default format, ID "E02", TAG "CNPJ" and description "CNPJ", the line reads
    // "TAG:%TAGNIVEL% ID:E02/CNPJ(CNPJ) - Conteúdo inválido."
    QString linha = Opcoes().FormatoAlerta;
    linha.replace(u"%TAG%"_s, TAG);
    linha.replace(u"%ID%"_s, ID);
    linha.replace(u"%MSG%"_s, Msg);
    linha.replace(u"%DESCRICAO%"_s, Descricao.trimmed());
    ListaDeAlertas.append(linha);
}

std::unique_ptr<TNexoXmlNode> TNexoXmlWriter::CriarNoCNPJCPF(const QString &IDCNPJ, const QString &IDCPF,
                                                             const QString &Numero, bool Obrigatorio, bool Preencher)
{
    QString digitos = SomenteNumerosELetras(Numero.trimmed());
    const int ocorrencia = Obrigatorio ? 1 : 0;
    std::unique_ptr<TNexoXmlNode> elemento;
    // An empty number is treated as a CNPJ, so a required one without padding still gets an empty
    // CNPJ element.
    if (digitos.isEmpty() || DocumentoECNPJ(digitos)) {
        // Zeros go on the left. The last argument also cuts a longer number to its first 14
        // characters, so with Preencher the length alert at the end is not reached by an overlong
        // CNPJ.
        if (Preencher && (Obrigatorio || !digitos.isEmpty()) && digitos.size() != 14)
            digitos = digitos.rightJustified(14, u'0', true);
        elemento = CriarElementoCampo(TTipoConteudoNo::tcStr, IDCNPJ, u"CNPJ"_s, 0, 14, ocorrencia, digitos);
        if (!digitos.isEmpty() && !CNPJValido(digitos))
            RegistrarAlerta(IDCNPJ, u"CNPJ"_s, msgInvalidoXml, u"CNPJ"_s);
    } else {
        // "191" becomes "00000000191", so the check digits are tested on the padded number.
        if (Preencher && digitos.size() != 11)
            digitos = digitos.rightJustified(11, u'0');
        elemento = CriarElementoCampo(TTipoConteudoNo::tcStr, IDCPF, u"CPF"_s, 0, 11, ocorrencia, digitos);
        if (!CPFValido(digitos))
            RegistrarAlerta(IDCPF, u"CPF"_s, msgInvalidoXml, u"CPF"_s);
    }
    if (digitos.size() != 0 && digitos.size() != 11 && digitos.size() != 14)
        RegistrarAlerta(IDCNPJ + u'-' + IDCPF, u"CNPJ-CPF"_s, msgInvalidoXml, u"CNPJ/CPF"_s);
    return elemento;
}

std::unique_ptr<TNexoXmlNode> TNexoXmlWriter::CriarNoAssinatura(const TSignature &ASignature)
{
    const QString c14n = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"_s;
    TNexoXmlDocument &doc = *m_documento;
    // Created on the document directly, not through CriarElemento, so PrefixoPadrao is not put in
    // front of Signature.
    std::unique_ptr<TNexoXmlNode> assinatura = doc.CreateElement(u"Signature"_s, u"http://www.w3.org/2000/09/xmldsig#"_s);
    // The pointers from AddChild point into the tree owned by assinatura. The order of the calls
    // sets the order of the children, which XML-Signature fixes as SignedInfo, SignatureValue,
    // KeyInfo.
    TNexoXmlNode *info = assinatura->AddChild(u"SignedInfo"_s);
    info->AddChild(u"CanonicalizationMethod"_s)->SetAttribute(u"Algorithm"_s, c14n);
    info->AddChild(u"SignatureMethod"_s)
        ->SetAttribute(u"Algorithm"_s, u"http://www.w3.org/2000/09/xmldsig#rsa-sha1"_s);
    TNexoXmlNode *referencia = info->AddChild(u"Reference"_s);
    referencia->SetAttribute(u"URI"_s, ASignature.URI);
    TNexoXmlNode *transformacoes = referencia->AddChild(u"Transforms"_s);
    // A verifier applies transforms in document order: the signature is removed first, then the
    // rest is canonicalized.
    transformacoes->AddChild(u"Transform"_s)
        ->SetAttribute(u"Algorithm"_s, u"http://www.w3.org/2000/09/xmldsig#enveloped-signature"_s);
    transformacoes->AddChild(u"Transform"_s)->SetAttribute(u"Algorithm"_s, c14n);
    referencia->AddChild(u"DigestMethod"_s)->SetAttribute(u"Algorithm"_s, u"http://www.w3.org/2000/09/xmldsig#sha1"_s);
    referencia->AddChild(u"DigestValue"_s)->AdicionarTexto(ASignature.DigestValue);
    assinatura->AddChild(u"SignatureValue"_s)->AdicionarTexto(ASignature.SignatureValue);
    assinatura->AddChild(u"KeyInfo"_s)
        ->AddChild(u"X509Data"_s)
        ->AddChild(u"X509Certificate"_s)
        ->AdicionarTexto(ASignature.X509Certificate);
    return assinatura;
}

}  // namespace kivo
