/*
 * Loads a company's collection settings into the slip object NexoBoleto1, then renders that
 * object's titles to PDF, preview or mail. ConfigurarBoleta has to run first, because it selects
 * the bank that every barcode depends on; the caller then fills the titles, and the output methods
 * read whatever NexoBoleto1 holds at that moment. The mail path builds its own PDF, attaches it
 * and deletes it, while a direct call of gerarPdf leaves the file in place.
 */
#include "receivables/TdtmCBR.h"

#include "app/TDados.h"
#include "app/TEmail.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/mail/MailError.h"
#include "platform/mail/SmtpMail.h"
#include "platform/system/PastaPrivada.h"
#include "receivables/ErroContasReceber.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace kivo {

TdtmCBR::TdtmCBR(TDados &dados, QObject *parent) : QObject(parent), m_dados(dados)
{
    setObjectName(u"dtmCBR"_s);
}

void TdtmCBR::aplicaCnab(CobrancaBancaria &c, const QString &cnab)
{
    // The comparison neither trims nor folds case, so "cnab 400" ends up with 240 columns and 7
    // digits.
    const bool cnab400 = cnab == u"CNAB 400";
    c.layoutRemessa = cnab400 ? 400 : 240;
    c.tamanhoMaximoNossoNumero = cnab400 ? 11 : 7;
}

Cedente::Pessoa TdtmCBR::tipoInscricao(const QString &cnpjCpf)
{
    const QString texto = cnpjCpf.trimmed();
    static const QRegularExpression soDigitos(u"^\\d+$"_s);
    // This test must come before the length test below: a bare CNPJ and a masked CPF
    // (000.000.000-00) both have 14 characters, and only the punctuation tells them apart. Empty
    // text has no digits to match and ends as Juridica.
    if (soDigitos.match(texto).hasMatch())
        return texto.size() == 11 ? Cedente::Pessoa::Fisica : Cedente::Pessoa::Juridica;
    return texto.size() == 14 ? Cedente::Pessoa::Fisica : Cedente::Pessoa::Juridica;
}

// Each call replaces m_config, the bank, the payee and the folders, but leaves the titles alone.
// The steps are not atomic: an unsupported collection type throws after m_config has changed and
// before the payee is touched, and a missing folder throws when everything else is already set.
void TdtmCBR::ConfigurarBoleta()
{
    const int empresa = m_dados.codigoEmpresa();
    Query q(m_dados.Conexao, u"SELECT C.*, E.RAZAO AS EMP_RAZAOSOCIAL, E.CNPJ AS EMP_CNPJ, "
                             "E.ENDERECO || ', ' || E.NUMERO AS EMP_ENDERECO, E.COMPLEMENTO AS EMP_COMPLEMENTO, "
                             "E.BAIRRO AS EMP_BAIRRO, E.CIDADE, E.UF AS EMP_UF, E.CEP AS EMP_CEP, E.FONE AS EMP_TELEFONE "
                             "FROM CBR_CONFIG C JOIN EMPRESA E ON E.CODIGO = C.ID_EMPRESA WHERE C.ID_EMPRESA = :EMPRESA"_s);
    q.setParam(u"EMPRESA"_s, empresa);
    q.open();
    if (q.isEmpty())
        throw ErroContasReceber(u"Configuração da cobrança não foi efetuada, favor corrigir."_s);
    q.first();
    auto texto = [&q](const char *coluna) { return FieldValue::toString(q.value(QString::fromLatin1(coluna))); };

    m_config.especieDoc = texto("ESPECIEDOC");
    m_config.cobMoeda = texto("COBMOEDA");
    m_config.carteira = texto("CARTEIRA").trimmed();
    m_config.percentualJuros = FieldValue::toDecimal(q.value(u"PERCENTUAL_JUROS"_s));
    m_config.percentualMulta = FieldValue::toDecimal(q.value(u"PERCENTUAL_MULTA"_s));
    m_config.localPagto = texto("LOCALPAGTO");
    m_config.instrucao1 = texto("INSTRUCAO1");
    m_config.cnab = texto("CNAB");

    CobrancaBancaria &c = NexoBoleto1;
    aplicaCnab(c, m_config.cnab);
    c.setTipoCobranca(texto("TIPOCOBRANCA"));
    // The name is stamped to the minute: on 5 March at 14:07 it is COBN05031407.rem, and a second
    // call within that minute gives the same name. Other banks get an empty name, which also wipes
    // one left by an earlier Bradesco configuration.
    if (c.tipoCobranca() == u"cobBradesco")
        c.nomeArquivoRemessa = u"COBN"_s + Clock::now().toString(u"ddMMHHmm"_s) + u".rem"_s;
    else
        c.nomeArquivoRemessa.clear();

    Cedente &p = c.cedente;
    // Starting from a blank payee matters because agenciaContaDigito is skipped for CECRED below;
    // without the reset it would keep the value of the previous configuration.
    p = Cedente();
    p.nome = texto("EMP_RAZAOSOCIAL");
    p.cnpjCpf = texto("EMP_CNPJ");
    p.tipoInscricao = tipoInscricao(p.cnpjCpf);
    p.codigoCedente = texto("CODCEDENTE").trimmed();
    p.digitoCedente = texto("CODCEDENTEDIG").trimmed();
    p.convenio = texto("CONVENIO");
    p.modalidade = texto("MODALIDADE").trimmed();
    p.agencia = texto("AGENCIA").trimmed();
    p.agenciaDigito = texto("AGENCIAD");
    if (c.tipoCobranca() != u"cobBancoCECRED")
        p.agenciaContaDigito = texto("AGENCIAD");
    p.conta = texto("CONTA").trimmed();
    p.contaDigito = texto("CONTADIG").trimmed();
    p.logradouro = texto("EMP_ENDERECO");
    p.complemento = texto("EMP_COMPLEMENTO");
    p.bairro = texto("EMP_BAIRRO");
    p.cidade = texto("CIDADE");
    p.cep = texto("EMP_CEP");
    p.uf = texto("EMP_UF");
    p.telefone = texto("EMP_TELEFONE");

    c.diretorioRetorno = texto("DIRRECEBE");
    c.diretorioRemessa = texto("DIRENVIA");
    c.pastaLogos = QDir(m_dados.pastaPrograma()).filePath(u"Arquivo Boleto/Logos"_s);
    // The blank test is needed as well as exists(), since QDir treats an empty path as the current
    // directory, which does exist.
    if (!QDir(c.diretorioRetorno).exists() || c.diretorioRetorno.trimmed().isEmpty())
        throw ErroContasReceber(u"Diretório de Retorno não existe, favor verificar!\r\n\r\n"_s + c.diretorioRetorno);
    if (!QDir(c.diretorioRemessa).exists() || c.diretorioRemessa.trimmed().isEmpty())
        throw ErroContasReceber(u"Diretório de Remessa não existe, favor verificar!\r\n\r\n"_s + c.diretorioRemessa);
}

CobrancaBancaria::Layout TdtmCBR::layoutBoletos() const
{
    // No title or one gives the single slip; the booklet starts at two.
    return NexoBoleto1.titulos.size() < 2 ? CobrancaBancaria::Layout::Unico : CobrancaBancaria::Layout::Carne;
}

QString TdtmCBR::gerarPdf()
{
    // Where the operator can find them again; they hold the customer's data: this user only.
    const QString pasta = PastaPrivada::garante(QDir(m_dados.pastaPrograma()).filePath(u"Boletos"_s));
    // Milliseconds in the name keep slips produced in quick succession from overwriting each
    // other.
    const QString arquivo = QDir(pasta).filePath(u"Boleto-%1.pdf"_s.arg(Clock::now().toString(u"yyyyMMddHHmmsszzz"_s)));
    NexoBoleto1.gerarPdf(arquivo, layoutBoletos());
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return arquivo;
}

void TdtmCBR::ImprimirBoletos(const QString &arquivoPdf, QWidget *pai)
{
    NexoBoleto1.previsualizar(layoutBoletos(), pai, u"Boletos - "_s + QDir::toNativeSeparators(arquivoPdf));
}

void TdtmCBR::EnviarEmal(const QString &email, const QString &Cliente)
{
    m_dados.codigoEmpresa();
    const QString emailEmpresa = m_dados.qryEmpresa.field(u"EMAIL"_s).asString().trimmed();
    const QString fantasia = m_dados.qryEmpresa.field(u"FANTASIA"_s).asString();
    // A blank address falls back to the company's own, and the error below is raised when both are
    // blank.
    const QString destino = (email.trimmed().isEmpty() ? emailEmpresa : email.trimmed()).toLower();
    if (destino.isEmpty())
        throw ErroContasReceber(u"Informe o e-mail do destinatário do boleto!"_s);

    SmtpMail contaEmpresa;
    // With an account set through setContaEmail the reference binds to that object and the
    // company's settings are not loaded; the local object is then unused. The message fields below
    // are written into the caller's object in that case, so it must outlive this call.
    SmtpMail &mail = m_conta ? *m_conta : contaEmpresa;
    if (!m_conta) {
        TEmail conta;
        m_dados.CarregaConfigEmail(conta);
        mail.host = conta.servidor.trimmed();
        mail.port = conta.porta.trimmed().toInt();
        mail.username = conta.usuario.toLower();
        mail.password = conta.Senha;
        mail.from = conta.usuario.toLower();
        mail.ssl = conta.SSL;
        mail.tls = conta.TLS;
    }
    if (mail.host.isEmpty() || mail.from.isEmpty())
        throw ErroContasReceber(u"Configure a conta de e-mail nos parâmetros de venda!"_s);
    // Refused before any PDF is made or connection attempted. The company's account uses one value
    // for user name and sender, so once past the check above it needs encryption; an account from
    // setContaEmail with an empty user name may go without.
    if (!mail.username.isEmpty() && !mail.ssl && !mail.tls)
        throw ErroContasReceber(u"A conta de e-mail precisa de SSL ou TLS: a senha não é enviada sem criptografia."_s);

    mail.clear();
    mail.fromName = Cliente;
    mail.isHtml = false;
    mail.readReceipt = true;
    mail.subject = u"Boleto -"_s + Cliente;
    mail.body = u"OLÁ! TUDO BEM? SEGUE EM ANEXO BOLETO DE COBRANÇA.\r\nESSE BOLETO É DA EMPRESA "_s + fantasia;
    // Blank pieces, such as those left by a trailing separator or by "; ;", are dropped instead of
    // being added as recipients.
    for (const QString &endereco : destino.split(QRegularExpression(u"[;,]"_s), Qt::SkipEmptyParts))
        if (!endereco.trimmed().isEmpty())
            mail.addAddress(endereco.trimmed());
    const QString pdf = gerarPdf();
    mail.addAttachmentFile(pdf);
    // The file is gone before the first attempt to send, so the attachment's content must already
    // be in the message when addAttachmentFile returns. Delaying that read would break every try.
    QFile::remove(pdf);
    // The same message is sent up to three times with no pause between tries. The first two
    // MailErrors are swallowed and the third is passed on; any other exception leaves at once.
    for (int tentativa = 1;; ++tentativa) {
        try {
            mail.send();
            return;
        } catch (const MailError &) {
            if (tentativa == 3)
                throw;
        }
    }
}

}  // namespace kivo
